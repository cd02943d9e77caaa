/*
 * Counts finished files and, at most once per kFrame, updates the windows, runs events and may
 * open the progress window.
 */
#include "main_window/batch_run.h"

#include <QCoreApplication>

BatchRun::BatchRun(forms::Services& services, int selected, std::function<void()> frame)
    : m_services(services)
    , m_selected(selected)
    , m_frame(std::move(frame))
    , m_start(services.Now())
    , m_lastFrame(m_start)
{
}

bool BatchRun::FileDone()
{
    ++m_done;
    const auto now = m_services.Now();
    if (now - m_lastFrame >= kFrame) {
        m_lastFrame = now;
        // The window shows up only for a batch still running after a second.
        if (!m_progress && now - m_start >= kProgressAfter && m_done < m_selected)
            m_progress = m_services.ShowProgress(m_selected);
        Frame();
    }
    // Read after Frame has processed events, so a Cancel clicked during them stops the batch at
    // this file; without a progress window the answer is true.
    return !(m_progress && m_progress->Cancelled());
}

void BatchRun::Frame()
{
    if (m_progress)
        m_progress->SetDone(m_done);
    m_frame();
    QCoreApplication::processEvents();
}

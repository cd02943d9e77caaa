#include "forms/progress_window.h"

namespace forms {

QtProgressWindow::QtProgressWindow(QWidget* parent, int total)
    : m_dialog(parent)
    , m_total(total)
{
    m_dialog.setWindowTitle(QString::fromLatin1(kTitle));
    m_dialog.setWindowModality(Qt::WindowModal);
    // Shown when the caller says so, and open until it is released.
    m_dialog.setMinimumDuration(0);
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog.setRange(0, total);
    QtProgressWindow::SetDone(0);
    m_dialog.show();
}

void QtProgressWindow::SetDone(int done)
{
    m_dialog.setLabelText(QStringLiteral("%1 of %2 files done").arg(done).arg(m_total));
    m_dialog.setValue(done);
}

} // namespace forms

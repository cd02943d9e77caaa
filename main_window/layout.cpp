// The main window arranges its controls itself on every size change, from
// the window's present size and its start size only.

#include "fade/fade.h"
#include "forms/screen.h"
#include "main_window/main_app.h"
#include "scaling/apply_layout.h"

void MainApp::FixStart(QSize designOuter, forms::ScaleFactors screen)
{
    const forms::ScreenMetrics metrics = forms::CurrentScreen();
    const QSize outer = frameGeometry().size();
    const StartUpScaling scaling(designOuter, screen, outer, metrics.twipsPerPixelX, metrics.twipsPerPixelY);
    m_start = MainStartOf(scaling, size(), outer.height(), metrics.twipsPerPixelX, metrics.twipsPerPixelY);
    setMinimumSize(size());
    OnResize();
}

void MainApp::OnResize()
{
    if (State() == forms::WindowState::Minimized)
        return;

    Fade(canvas(), false, false, true, true, false, true);
    // Until the load has fixed the start there is nothing to scale from.
    if (m_start)
        ApplyLayout(*this, MainLayout(size(), *m_start));
}

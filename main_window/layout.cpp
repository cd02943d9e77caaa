// The main window arranges its controls itself on every size change: fixed
// gaps and neighbours' sizes place them, then everything is rescaled by the
// change of the window's outer size.

#include "engine/rounding.h"
#include "forms/twips.h"
#include "main_window/fade.h"
#include "main_window/main_app.h"


#include <cmath>

void MainApp::OnResize()
{
    if (State() == forms::WindowState::Minimized)
        return;

    Fade(canvas(), false, false, true, true, false, true);

    const double gapX = RoundHalfToEven(forms::TwipsFromPixelsX(8));
    const double gapY = RoundHalfToEven(forms::TwipsFromPixelsY(3));
    forms::Control picture(Picture1);
    picture.SetWidth(RoundHalfToEven(forms::TwipsFromPixelsX(256)));
    picture.SetHeight(RoundHalfToEven(forms::TwipsFromPixelsY(256)));

    const double H = Height();
    auto c = [](QWidget* w) { return forms::Control(w); };
    auto right = [&](QWidget* w) { return *c(w).Left() + *c(w).Width(); };
    auto bottom = [&](QWidget* w) { return *c(w).Top() + *c(w).Height(); };

    c(File1).SetLeft(gapX);
    c(File2).SetLeft(right(File1) + gapX);
    c(File1).SetHeight(H / 3);
    c(File2).SetHeight(*c(File1).Height());
    c(Dir1).SetTop(bottom(File1) + gapY);
    c(Dir1).SetLeft(gapX);
    c(Dir1).SetHeight(H / 3);
    c(Dir2).SetLeft(*c(Dir1).Left() + *c(Dir2).Width() + gapX);
    c(Dir2).SetTop(bottom(File2) + gapY);
    c(Dir2).SetHeight(*c(Dir1).Height());
    c(Drive1).SetTop(bottom(Dir1) + gapY);
    c(Drive1).SetLeft(gapX);
    c(Drive1).SetWidth(*c(Dir1).Width());
    c(Drive2).SetTop(bottom(Dir2) + gapY);
    c(Drive2).SetLeft(*c(Dir2).Left());
    c(Drive2).SetWidth(*c(Dir2).Width());
    c(Picture1).SetLeft(right(File2) + 4 * gapX);
    c(Picture1).SetTop(*c(File2).Top());
    c(Label1).SetLeft(*c(Drive1).Left() + *c(Drive1).Width() / 2 - *c(Label1).Width() / 2);
    c(Label1).SetTop(bottom(Drive1) + 2 * gapY);
    c(Label2).SetTop(bottom(Drive2) + 2 * gapY);
    c(Label2).SetLeft(*c(Drive2).Left() + *c(Drive2).Width() / 2 - *c(Label2).Width() / 2);
    c(Check1).SetLeft((*c(Drive1).Left() + *c(Drive1).Width()) / 2);
    c(Check1).SetTop(bottom(Label1) + 4 * gapY);
    c(btnBMP).SetTop(bottom(Picture1) + 10 * gapY);
    c(btnBMP).SetLeft(right(Dir2) + 4 * gapX);
    c(btnAbout).SetTop(*c(btnBMP).Top());
    c(btnAbout).SetLeft(right(btnBMP) + gapX);
    c(btnAF).SetTop(bottom(btnBMP) + gapY);
    c(btnAF).SetLeft(*c(btnBMP).Left());
    c(btnView).SetTop(bottom(btnAbout) + gapY);
    c(btnView).SetLeft(*c(btnAbout).Left());
    c(btnExit).SetLeft(right(btnView) + gapX);
    c(btnExit).SetTop(*c(btnAbout).Top());
    c(btnExit).SetHeight(2 * *c(btnAbout).Height() + gapY);

    m_scaling.RescaleAfterLayout(*this);
}

#pragma once

// The About window: the artwork alone in a thin frame, 476 x 176 pixels on
// any screen. It serves as the about box and as the first run's splash; a
// click anywhere closes it, and so do Escape and Enter, so that a keyboard
// alone can get past it while it holds the rest of the program.

#include "forms/form.h"

#include <QImage>
#include <functional>

class About : public forms::Form {
    Q_OBJECT

public:
    // `repaintQuickView` shows the main window's quick view again once this
    // window no longer covers it.
    About(QWidget* owner, std::function<void()> repaintQuickView);

    // The load handler: run before every showing.
    void Load();

protected:
    void OnClick() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_artwork;
    std::function<void()> m_repaintQuickView;
};

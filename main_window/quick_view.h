#pragma once

// The quick view: a picture box whose pictures are drawn at their natural
// size (the box's size at the window's start) and shown stretched to the
// box's size, so that a quick view grows and shrinks with the box without
// being drawn again.

#include "forms/picture_box.h"

class QuickView : public forms::PictureBox {
    Q_OBJECT

public:
    QuickView(QWidget* parent, QSize natural);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_natural;
    QImage m_shown; // the stretched copy last painted, reused from paint to paint
};

#include "about/about.h"

#include "forms/twips.h"
#include "quillmarsh/version.h"
#include "scaling/window_scaling.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kFramePixels = 3;
constexpr int kWidthPixels = 476;
constexpr int kHeightPixels = 176;

// The version line under the tag line, drawn at run time so that the artwork
// never needs redrawing for a release: its left edge and baseline in the
// artwork, its cap height and colour matching the artwork's lettering.
constexpr QPoint kVersionBaseline(22, 145);
constexpr int kVersionPixelSize = 19;
constexpr QColor kVersionColour(18, 30, 66);

} // namespace

About::About(QWidget* owner, std::function<void()> repaintQuickView)
    : forms::Form(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_artwork(QStringLiteral(":/about.png"))
    , m_repaintQuickView(std::move(repaintQuickView))
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QString());
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
}

void About::Load()
{
    setCursor(QCursor(QPixmap(QStringLiteral(":/icon.png"))));

    WindowScaling().ScaleToScreen(*this);

    // Whatever the scaling did, the artwork decides the size.
    SetWidth(forms::TwipsFromPixelsX(kWidthPixels));
    SetHeight(forms::TwipsFromPixelsY(kHeightPixels));

    if (QWidget* owner = parentWidget()) {
        QRect placed = frameGeometry();
        placed.moveCenter(owner->frameGeometry().center());
        move(placed.topLeft());
    }
}

void About::OnClick()
{
    Unload();
    if (m_repaintQuickView)
        m_repaintQuickView();
}

void About::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnClick();
        return;
    default:
        forms::Form::keyPressEvent(event);
    }
}

void About::showEvent(QShowEvent* event)
{
    forms::Form::showEvent(event);
    // Keys must reach this window even where nothing gives a new window the focus.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void About::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawImage(kFramePixels, kFramePixels, m_artwork);
    QFont font = painter.font();
    font.setPixelSize(kVersionPixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kVersionColour);
    painter.drawText(kVersionBaseline + QPoint(kFramePixels, kFramePixels),
        QStringLiteral("Version ") + QString::fromLatin1(kQuillmarshVersion));
    // The thin fixed frame around the client area.
    QPen pen(palette().color(QPalette::Mid), kFramePixels);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(kFramePixels / 2.0, kFramePixels / 2.0, -kFramePixels / 2.0, -kFramePixels / 2.0));
}

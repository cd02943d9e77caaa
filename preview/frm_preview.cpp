#include "preview/frm_preview.h"

#include "engine/draw_texture.h"
#include "engine/formats.h"
#include "fade/fade.h"
#include "forms/critical_errors.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "forms/twips.h"
#include "scaling/apply_layout.h"
#include "scaling/stretch.h"
#include "scaling/window_scaling.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

constexpr int kColumns = kPreviewColumns;
constexpr int kMaxBoxes = 12;

QString BoxName(int column, int row)
{
    return PreviewBoxName(column, row);
}

// A picture as DrawTexture's target: it draws straight into the picture's
// own pixels, every one of them.
class PictureTarget final : public DrawTarget {
public:
    explicit PictureTarget(QImage& picture)
        : m_picture(picture)
    {
    }
    platform::DeviceContext hDC() override
    {
        return {reinterpret_cast<std::uint32_t*>(m_picture.bits()), m_picture.width(), m_picture.height(),
            static_cast<int>(m_picture.bytesPerLine() / 4)};
    }
    int WidthPixels() override { return m_picture.width(); }
    int HeightPixels() override { return m_picture.height(); }

private:
    QImage& m_picture;
};

// A texture drawn at its own size, kept to be shown at any size.
QImage DrawnTexture(const std::string& path, const std::string& palette, ErrorReporter& reporter)
{
    QImage picture(kTextureSide, kTextureSide, QImage::Format_RGB32);
    PictureTarget target(picture);
    DrawTexture(path, target, palette, reporter);
    return picture;
}

} // namespace

frmPreview::frmPreview(const PreviewPanes& panes, forms::Services& services)
    : forms::Form(panes.mainWindow)
    , m_panes(panes)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview Aircraft Textures"));
    resize(forms::PixelsFromTwipsX(kPreviewDesignClientWidth), forms::PixelsFromTwipsY(kPreviewDesignClientHeight));
    btnRoger = AddControl(new forms::CommandButton(QStringLiteral("Back to Converter"), this), "btnRoger");
    forms::Control(btnRoger).Move(kRogerDesignLeft, kRogerDesignTop, kRogerDesignWidth, kRogerDesignHeight);
    m_designFontPoints = btnRoger->font().pointSizeF();
    // Moving over the button is the button's affair, not a reason to draw.
    btnRoger->setAttribute(Qt::WA_NoMousePropagation);
    connect(btnRoger, &QPushButton::clicked, this, &frmPreview::OnRogerClick);
}

forms::PictureBox* frmPreview::Box(int column, int row) const
{
    return findChild<forms::PictureBox*>(BoxName(column, row), Qt::FindDirectChildrenOnly);
}

void frmPreview::ShowPreview()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    Load();
}

void frmPreview::Load()
{
    // Every opening starts from the window as designed, however the last one
    // was left: moved, resized or maximised.
    m_start.reset();
    m_paintedSinceLoad = false;
    setMinimumSize(0, 0);
    SetState(forms::WindowState::Normal);
    const forms::ScaleFactors screen = WindowScaling().ScaleToScreen(*this);
    // The scaling moved and sized the window from where the last opening left
    // it; its client size and its frame's place come from the design instead.
    const forms::ScreenMetrics metrics = forms::CurrentScreen();
    resize(kPreviewStartClientWidth, kPreviewStartClientHeight);
    MoveFrameTo(PreviewStartCorner(screen, metrics.twipsPerPixelX, metrics.twipsPerPixelY));

    const QSize designClient(
        forms::PixelsFromTwipsX(kPreviewDesignClientWidth), forms::PixelsFromTwipsY(kPreviewDesignClientHeight));
    const StartUpScaling scaling(designClient, screen, size(), metrics.twipsPerPixelX, metrics.twipsPerPixelY);
    m_start = PreviewStartOf(scaling, size(), metrics.twipsPerPixelX, metrics.twipsPerPixelY, m_designFontPoints);
    setMinimumSize(size());
    OnResize();

    show();
    CreateBoxes();
}

void frmPreview::CreateBoxes()
{
    const int count = m_panes.File1->count();
    for (int n = 1; n <= count && n <= kMaxBoxes; ++n) {
        auto* picture = AddControl(new forms::PictureBox(this), BoxName((n - 1) % kColumns + 1, (n - 1) / kColumns));
        picture->setToolTip(m_panes.File1->item(n - 1)->text());
        picture->setAttribute(Qt::WA_NoMousePropagation);
        picture->setVisible(true);
        m_boxes.push_back(picture);
    }
    m_pictures.assign(m_boxes.size(), QImage());
    // The layout places the boxes before anything paints them.
    LayOut();
    if (count > kMaxBoxes)
        m_services.MessageBox("Only 12 textures !", "Warning!", forms::MessageIcon::Information);
}

void frmPreview::OnMouseMove()
{
    DrawTextures();
}

void frmPreview::DrawTextures()
{
    if (m_texturesDrawn)
        return;
    // Names are read now: the folder may have changed since the boxes were made.
    forms::CriticalErrors reporter(m_services);
    const std::string palette = Shared().PaletteFile;
    const std::string folder = m_panes.Dir1->Path();
    const std::string separator = "\\";
    for (int p = 0; p < m_panes.File1->count() && p < static_cast<int>(m_boxes.size()); ++p) {
        forms::PictureBox* box = Box(p % kColumns + 1, p / kColumns);
        m_pictures[static_cast<std::size_t>(p)] =
            DrawnTexture(folder + separator + m_panes.File1->item(p)->text().toStdString(), palette, reporter);
        StretchInto(m_pictures[static_cast<std::size_t>(p)], box->canvas().Image(), box->size());
        box->update();
    }
    m_texturesDrawn = true;
    m_drawnBoxesUnpainted = !m_boxes.empty();
}

void frmPreview::paintEvent(QPaintEvent* event)
{
    forms::Form::paintEvent(event);
    if (!m_paintedSinceLoad) {
        m_paintedSinceLoad = true;
        DumpMoment(*this, "first-paint");
    }
}

bool frmPreview::event(QEvent* event)
{
    // The boxes' updates are painted, and sent to the screen, in one pass
    // that the window's update request runs.
    const bool handled = forms::Form::event(event);
    if (event->type() == QEvent::UpdateRequest && m_drawnBoxesUnpainted) {
        m_drawnBoxesUnpainted = false;
        DumpMoment(*this, "boxes-drawn");
    }
    return handled;
}

void frmPreview::OnResize()
{
    if (m_panes.mainWindow && m_panes.mainWindow->State() == forms::WindowState::Minimized)
        return;

    // A hidden window passes through sizes on its way to the designed one
    // while it loads: its background is painted once, for the size it shows at.
    if (isVisible())
        PaintBackground();
    else
        m_backgroundStale = true;
    LayOut();
    update();
}

void frmPreview::PaintBackground()
{
    Fade(canvas(), true, false, false, true, false, true);
    m_backgroundStale = false;
}

void frmPreview::showEvent(QShowEvent* event)
{
    // Sent before the window is first painted.
    if (m_backgroundStale)
        PaintBackground();
    forms::Form::showEvent(event);
}

void frmPreview::LayOut()
{
    // Until the load has fixed the start there is nothing to scale from.
    if (!m_start)
        return;
    ApplyLayout(*this, PreviewLayout(size(), *m_start, static_cast<int>(m_boxes.size())));
    for (std::size_t p = 0; p < m_boxes.size() && p < m_pictures.size(); ++p) {
        if (m_pictures[p].isNull())
            continue;
        StretchInto(m_pictures[p], m_boxes[p]->canvas().Image(), m_boxes[p]->size());
        m_boxes[p]->update();
    }
}

void frmPreview::OnRogerClick()
{
    m_texturesDrawn = false;
    Unload();
}

void frmPreview::closeEvent(QCloseEvent* event)
{
    forms::Form::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Closed through the frame too: the next opening starts empty and draws again.
    m_texturesDrawn = false;
    DestroyBoxes();
}

void frmPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OnRogerClick();
        return;
    }
    forms::Form::keyPressEvent(event);
}

void frmPreview::DestroyBoxes()
{
    for (forms::PictureBox* box : m_boxes)
        RemoveControl(box);
    m_boxes.clear();
    m_pictures.clear();
}

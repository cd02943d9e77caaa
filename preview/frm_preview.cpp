#include "preview/frm_preview.h"

#include "engine/draw_texture.h"
#include "engine/formats.h"
#include "engine/rounding.h"
#include "forms/critical_errors.h"
#include "forms/shared_values.h"
#include "forms/twips.h"
#include "main_window/fade.h"

#include <QCloseEvent>

namespace {

constexpr int kColumns = 4;
constexpr int kMaxBoxes = 12;
constexpr int kBoxPixels = 160;
constexpr int kWindowWidthPixels = 640;
constexpr int kWindowHeightPixels = 550;

// The client area and the button as the window was designed, in twips.
constexpr double kDesignClientWidth = 6996;
constexpr double kDesignClientHeight = 4452;

QString BoxName(int column, int row)
{
    return QStringLiteral("cmdPicture%1%2").arg(column).arg(row);
}

} // namespace

frmPreview::frmPreview(const PreviewPanes& panes, forms::Services& services)
    : forms::Form(panes.mainWindow)
    , m_panes(panes)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview Aircraft Textures"));
    resize(forms::PixelsFromTwipsX(kDesignClientWidth), forms::PixelsFromTwipsY(kDesignClientHeight));
    btnRoger = AddControl(new forms::CommandButton(QStringLiteral("Back to Converter"), this), "btnRoger");
    forms::Control(btnRoger).Move(0, 3960, 2652, 492);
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
    m_scaling.ScaleToScreen(*this);
    SetWidth(forms::TwipsFromPixelsX(kWindowWidthPixels));
    SetHeight(forms::TwipsFromPixelsY(kWindowHeightPixels));

    show();
    canvas().SetAutoRedraw(false);
    CreateBoxes();
}

void frmPreview::CreateBoxes()
{
    const int count = m_panes.File1->count();
    const double box = forms::TwipsFromPixelsX(kBoxPixels);
    for (int n = 1; n <= count; ++n) {
        if (n > kMaxBoxes) {
            m_services.MessageBox("Only 12 textures !", "Warning!", forms::MessageIcon::Information);
            break;
        }
        const int column = (n - 1) % kColumns + 1;
        const int row = (n - 1) / kColumns;
        auto* picture = AddControl(new forms::PictureBox(this), BoxName(column, row));
        forms::Control place(picture);
        place.SetLeft(column == 1 ? 0 : *forms::Control(Box(column - 1, row)).Left() + box);
        picture->setVisible(false);
        picture->SetAutoRedraw(true);
        place.SetWidth(box);
        place.SetHeight(forms::TwipsFromPixelsY(kBoxPixels));
        place.SetTop(row * forms::TwipsFromPixelsY(kBoxPixels));
        picture->setToolTip(m_panes.File1->item(n - 1)->text());
        picture->setAttribute(Qt::WA_NoMousePropagation);
        picture->setVisible(true);
        m_boxes.push_back(picture);
    }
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
        DrawTexture(folder + separator + m_panes.File1->item(p)->text().toStdString(), *box, palette, reporter);
        box->update();
    }
    m_texturesDrawn = true;
}

void frmPreview::OnResize()
{
    if (m_panes.mainWindow && m_panes.mainWindow->State() == forms::WindowState::Minimized)
        return;

    Fade(canvas(), true, false, false, true, false, true);

    forms::Control button(btnRoger);
    const double T = RoundHalfToEven(forms::TwipsFromPixelsY(3));
    const double half = RoundHalfToEven(Width() / 2);
    button.SetLeft(half - *button.Width() / 2);
    // T is in twips but taken from a pixel count, which makes the button 25
    // pixels high at 15 twips per pixel: the look the window has always had.
    button.SetHeight(forms::TwipsFromPixelsY(70 - T));
    button.SetTop(Height() - 2 * *button.Height());
    update();

    m_scaling.RescaleAfterLayout(*this);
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

void frmPreview::DestroyBoxes()
{
    for (forms::PictureBox* box : m_boxes)
        RemoveControl(box);
    m_boxes.clear();
}

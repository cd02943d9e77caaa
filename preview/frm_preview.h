#pragma once

// The preview window: up to twelve textures of the texture pane's folder side
// by side, 160 x 160 pixels each, four to a row, on a red gradient. It opens
// modeless; the textures are drawn once per opening, on the first movement of
// the mouse over the window's own surface.

#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/list_boxes.h"
#include "forms/picture_box.h"
#include "forms/services.h"
#include "geometry/preview_layout.h"

#include <QImage>
#include <optional>
#include <vector>

// What the preview reads of the main window.
struct PreviewPanes {
    forms::FileListBox* File1; // the textures, in list order
    forms::DirListBox* Dir1;   // their folder
    forms::Form* mainWindow;   // while it is minimised the preview does not lay out
};

class frmPreview : public forms::Form {
    Q_OBJECT

public:
    frmPreview(const PreviewPanes& panes, forms::Services& services);

    // The View Plane button: loads and shows the window, or only brings it
    // forward when it is already open.
    void ShowPreview();

    bool TexturesDrawn() const { return m_texturesDrawn; }
    // The box of column 1..4 and row 0..2, when this opening made it.
    forms::PictureBox* Box(int column, int row) const;

    forms::CommandButton* btnRoger; // closes the window

protected:
    void OnResize() override;
    void OnMouseMove() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Both only note, for the end-to-end timing, when the user sees the
    // window and its drawn boxes (see DumpMoment).
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // Escape leaves the preview as "Back to Converter" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void CreateBoxes();
    void DrawTextures();
    // Puts the button and the boxes where the window's size has them, each
    // drawn box showing its texture at its new size.
    void LayOut();
    void PaintBackground();
    void OnRogerClick();
    void DestroyBoxes();

    PreviewPanes m_panes;
    forms::Services& m_services;
    std::vector<forms::PictureBox*> m_boxes;
    // What each box shows, at the texture's own size; null until drawn.
    std::vector<QImage> m_pictures;
    bool m_texturesDrawn = false;
    bool m_backgroundStale = false; // resized while hidden, not yet painted for its size
    bool m_paintedSinceLoad = false;
    bool m_drawnBoxesUnpainted = false; // drawn, the window not yet painted since
    double m_designFontPoints;
    std::optional<PreviewStart> m_start; // fixed by each load
};

#pragma once

// The file lists' context menu. Its window is never shown; it only owns the
// menu. Each list pops the menu up with its own items enabled, and the items
// act on the list that last popped it up (MenuSource).

#include "engine/host.h"
#include "forms/form.h"
#include "forms/list_boxes.h"
#include "forms/picture_box.h"
#include "forms/services.h"

#include <QMenu>
#include <QPoint>

#include <array>
#include <optional>

inline constexpr char kOpenConvertingCaption[] = "Open, converting &back on each save";

// The panes the menu acts on, owned by the main window.
struct MenuPanes {
    forms::FileListBox* File1; // textures
    forms::FileListBox* File2; // bitmaps
    forms::DirListBox* Dir2;   // the bitmaps' folder
    forms::Form* mainWindow;   // set aside while the external editor runs
    forms::PictureBox* quickView; // shows what the remap converts
};

class frmBar : public forms::Form {
    Q_OBJECT

public:
    frmBar(const MenuPanes& panes, forms::Services& services);

    // The menu, under its design names. mnuFile holds its items in menu order:
    // Copy, Delete, Open, a separator, Setup.
    QMenu* mnuBar;
    std::array<QAction*, 5> mnuFile{};
    // Beside the design's items, offered for the bitmap list only.
    QAction* mnuRemap = nullptr;
    // Beside Open, enabled when it is.
    QAction* mnuOpenConverting = nullptr;

    // Enable the items that suit the list `from`, then show the menu at
    // `global` without waiting for a choice.
    void Popup(FileListId from, const QPoint& global);
    // The list that last popped the menu up with entries in it; nothing before.
    std::optional<FileListId> MenuSource() const { return m_menuSource; }

    // Runs the command of mnuFile[index]; the separator and unknown indices do nothing.
    void OnMenuItem(int index);

    // The selected bitmaps to the clipboard in list order: the last one stays.
    void Copy();
    // After a Yes, deletes the selected files of the list that popped the menu
    // up, reports those that stayed, and re-reads that list.
    void Delete();
    // Opens the bitmap under File2's caret (or, with none, its folder) in the
    // external editor and waits for the editor to end; what the user does
    // meanwhile is dropped. An editor that cannot be started is named in a
    // warning, once the window is back; otherwise BitmapEdited tells of the
    // bitmap as the editor left it.
    void Open();
    // Open, and while the editor runs each finished save of the bitmap
    // (forms/save_watch.h) is told by BitmapSaved, to be converted back at
    // once; a save the editor made just before it ended is told after it.
    void OpenConvertingBack();
    // Lets the user pick the external editor.
    void Setup();
    // The selected bitmaps into the texture folder by colour (remap_command.h).
    void ConvertWithRemap();

signals:
    // The editor opened on the bitmap at `path` (program path form) has ended.
    void BitmapEdited(const QString& path);
    // A save of the bitmap at `path` (program path form), opened by
    // OpenConvertingBack, is finished; the editor may still be running.
    void BitmapSaved(const QString& path);

private:
    // Open's steps, watching the bitmap's saves when `convertingBack`.
    void RunEditor(bool convertingBack);

    // Disables Copy, Delete and Open for an empty list; true when it has entries.
    bool OfferFor(const forms::FileListBox& list);

    // Shows the remap item and its separator for the bitmap list only.
    void OfferRemap(bool shown, bool enabled);

    QAction* m_remapSeparator = nullptr;
    std::optional<FileListId> m_menuSource;
    MenuPanes m_panes;
    forms::Services& m_services;
};

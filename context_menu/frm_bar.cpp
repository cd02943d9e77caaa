/*
 * Builds the context menu the two file lists share and carries out its commands on the files
 * picked there, itself or by handing over to ConvertSelectedWithRemap. Popup notes the list it was
 * called for and sets what is enabled; a chosen item comes back later through OnMenuItem or a slot
 * of its own. Delete follows the noted list, while copying, editing and remapping work on File2.
 * The editor's path is kept in Shared().ToolPath, which Setup writes and Popup and RunEditor read.
 * Edited bitmaps are announced by signals, and converting them is left to whoever is connected.
 */
#include "context_menu/frm_bar.h"

#include "context_menu/remap_command.h"
#include "context_menu/spawn.h"
#include "engine/formats.h"
#include "forms/save_watch.h"
#include "forms/shared_values.h"
#include "forms/shown_path.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/path_elements.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <memory>

namespace {

// These are positions in mnuFile and in the constructor's captions as well as cases in OnMenuItem,
// so a reordering has to change all of them together.
constexpr int kCopy = 0;
constexpr int kDelete = 1;
constexpr int kOpen = 2;
constexpr int kSeparator = 3;
constexpr int kSetup = 4;

// The native form, keeping a trailing separator: the editor gets "/x/y/" for a folder.
std::string NativeOf(const std::string& programPath)
{
    const std::string native = platform::Drives().ToNative(programPath).value_or(programPath);
    // Judged on the path as given, so the result does not depend on ToNative keeping the
    // separator: a native "/x/y" from a path that ended in one becomes "/x/y/". The empty test
    // comes first because back() needs a character.
    const bool folder = !programPath.empty() && platform::IsPathSeparator(programPath.back());
    // Appending an empty element adds the system's separator unless one ends the path.
    return folder ? (std::filesystem::path(native) / "").string() : native;
}

// The warning for an editor that could not be started, naming it as the user chose it.
std::string CannotStart(const std::string& program, const platform::StartError& why)
{
    switch (why.reason) {
    case platform::StartFailure::NoSuchFile:
        return program + " cannot be started: no such file.";
    case platform::StartFailure::Folder:
        return program + " is a folder, not a program you may run.";
    case platform::StartFailure::NotAProgram:
        return program + " is not a program you may run.";
    case platform::StartFailure::InterpreterMissing:
        if (why.detail.empty())
            return program + " cannot be started: the interpreter it needs is missing.";
        return program + " cannot be started: its interpreter " + why.detail + " is missing.";
    case platform::StartFailure::Other:
        break;
    }
    // Reached for Other, where the detail is the only explanation there is.
    return program + " cannot be started: " + why.detail + ".";
}

} // namespace

frmBar::frmBar(const MenuPanes& panes, forms::Services& services)
    : m_panes(panes)
    , m_services(services)
{
    mnuBar = AddControl(new QMenu(QStringLiteral("File"), this), "mnuBar");
    const char* captions[] = {"&Copy BMP To Clipboard", "&Delete Selected File", "&Open BMP with external tool", "-",
        "&Setup external tool"};
    // The loop runs over mnuFile's five slots and needs a caption for each. The "-" entry becomes
    // a separator but still fills slot 3, which keeps Setup at 4.
    for (int index = 0; index < static_cast<int>(mnuFile.size()); ++index) {
        const QString caption = QString::fromLatin1(captions[index]);
        QAction* item = caption == QLatin1String("-") ? mnuBar->addSeparator() : mnuBar->addAction(caption);
        mnuFile[index] = AddControl(item, "mnuFile");
        // The index is captured by value, since the loop variable is gone by the time an item is
        // triggered.
        connect(item, &QAction::triggered, this, [this, index] { OnMenuItem(index); });
    }
    mnuFile[kSeparator]->setEnabled(false);
    mnuOpenConverting = new QAction(QString::fromLatin1(kOpenConvertingCaption), mnuBar);
    // Inserted before the separator, it follows Open on screen yet takes no mnuFile slot, so the
    // indices above stay valid.
    mnuBar->insertAction(mnuFile[kSeparator], mnuOpenConverting);
    connect(mnuOpenConverting, &QAction::triggered, this, &frmBar::OpenConvertingBack);
    m_remapSeparator = mnuBar->addSeparator();
    mnuRemap = mnuBar->addAction(QString::fromLatin1(kRemapCaption));
    connect(mnuRemap, &QAction::triggered, this, &frmBar::ConvertWithRemap);
}

void frmBar::OfferRemap(bool shown, bool enabled)
{
    m_remapSeparator->setVisible(shown);
    mnuRemap->setVisible(shown);
    mnuRemap->setEnabled(enabled);
}

bool frmBar::OfferFor(const forms::FileListBox& list)
{
    // With entries nothing is touched here: the items keep their state from the last pop-up, so
    // the caller must set Copy, Delete and Open itself.
    if (list.count() > 0)
        return true;
    for (int index : {kCopy, kDelete, kOpen})
        mnuFile[index]->setEnabled(false);
    return false;
}

void frmBar::Popup(FileListId from, const QPoint& global)
{
    if (from == FileListId::Textures) {
        if (OfferFor(*m_panes.File1)) {
            // Noted only when the list has entries. An empty list leaves the earlier source
            // standing, but its menu has Delete disabled.
            m_menuSource = from;
            mnuFile[kCopy]->setEnabled(false);
            mnuFile[kDelete]->setEnabled(true);
            mnuFile[kOpen]->setEnabled(false);
        }
        mnuFile[kSetup]->setEnabled(true);
        OfferRemap(false, false);
    } else {
        if (OfferFor(*m_panes.File2)) {
            m_menuSource = from;
            mnuFile[kCopy]->setEnabled(true);
            mnuFile[kDelete]->setEnabled(true);
            // Looked up at each pop-up, so an editor picked in Setup enables Open the next time
            // the menu is shown.
            mnuFile[kOpen]->setEnabled(!Shared().ToolPath.empty());
        }
        OfferRemap(true, m_panes.File2->count() > 0);
    }
    // Placed after both branches so that it copies Open's final state, including the disabling
    // done for an empty list.
    mnuOpenConverting->setEnabled(mnuFile[kOpen]->isEnabled());
    mnuBar->popup(global);
}

void frmBar::OnMenuItem(int index)
{
    switch (index) {
    case kCopy: Copy(); break;
    case kDelete: Delete(); break;
    case kOpen: Open(); break;
    case kSetup: Setup(); break;
    default: break;
    }
}

void frmBar::Copy()
{
    const forms::FileListBox& list = *m_panes.File2;
    for (const std::string& name : list.SelectedNames()) {
        const std::string path = list.PathOf(name);
        const std::optional<std::string> native = platform::Drives().ToNative(path);
        QImage picture;
        // Each setImage below replaces the clipboard's picture, and one that fails to load is
        // skipped: with A, B and C selected and C unreadable, B stays.
        if (!native || !picture.load(QFile::decodeName(native->c_str()))) {
            m_services.MessageBox("Cannot load " + forms::ShownPath(path) + " as a picture; it was not copied.", "Warning!",
                forms::MessageIcon::Exclamation);
            continue;
        }
        QGuiApplication::clipboard()->setImage(picture);
    }
}

void frmBar::Delete()
{
    forms::FileListBox* list = nullptr;
    if (m_menuSource)
        list = *m_menuSource == FileListId::Textures ? m_panes.File1 : m_panes.File2;
    // Without a source the test ends before the question is asked, so the user is never asked
    // about nothing.
    if (!list || !m_services.AskYesNo("Are you sure ?", "Delete selected file(s)"))
        return;
    std::string failed;
    for (const std::string& name : list->SelectedNames()) {
        const std::string path = list->PathOf(name);
        if (!platform::DeleteFile(path))
            failed += "\n" + forms::ShownPath(path);
    }
    if (!failed.empty())
        m_services.MessageBox("These files could not be deleted:" + failed, "Warning!", forms::MessageIcon::Exclamation);
    // Needed even after failures, because other files of the selection may be gone.
    list->Refresh();
}

void frmBar::Open()
{
    RunEditor(false);
}

void frmBar::OpenConvertingBack()
{
    RunEditor(true);
}

void frmBar::RunEditor(bool convertingBack)
{
    const forms::FileListBox& list = *m_panes.File2;
    // The caret's entry counts here, not the selection: with several bitmaps selected only one is
    // opened. With no caret the name is empty, bitmap ends in the backslash, and NativeOf keeps
    // that ending so the editor is given a folder.
    const QListWidgetItem* current = list.currentItem();
    const std::string name = current ? current->text().toStdString() : std::string();
    const std::string bitmap = m_panes.Dir2->Path() + "\\" + name;
    // Separate arguments, not a command line: a Linux file name may hold a double quote.
    const std::vector<std::string> arguments{NativeOf(Shared().ToolPath), NativeOf(bitmap)};

    forms::Form& window = *m_panes.mainWindow;
    // Watched from before the editor starts, so that its first save is not taken for how the bitmap was.
    std::unique_ptr<forms::SaveWatch> saves;
    // A folder is not watched, so without a caret this runs just as Open does.
    if (convertingBack && !name.empty()) {
        saves = std::make_unique<forms::SaveWatch>(bitmap);
        connect(saves.get(), &forms::SaveWatch::Saved, this,
            [this, bitmap] { emit BitmapSaved(QString::fromStdString(bitmap)); });
    }
    window.SetState(forms::WindowState::Normal);
    // Stays disabled until RunProgram returns, or the user could delete the bitmap or start a
    // second editor meanwhile. No return may come between this and the enabling below, or the
    // window would stay dead.
    window.setEnabled(false);
    const std::optional<platform::StartError> failed = RunProgram(arguments);
    window.setEnabled(true);
    window.SetState(forms::WindowState::Normal);
    window.activateWindow();
    window.repaint();
    window.lower();
    if (failed) {
        m_services.MessageBox(CannotStart(Shared().ToolPath, *failed), "Warning!", forms::MessageIcon::Exclamation);
        return;
    }
    // The editor may have ended straight after its last save, before that settled.
    if (saves)
        saves->Finish();
    // The editor may have removed or renamed the bitmap; then there is nothing to announce.
    if (!name.empty() && platform::FileExists(bitmap))
        emit BitmapEdited(QString::fromStdString(bitmap));
}

void frmBar::Setup()
{
    using namespace forms::dialog_flags;
    const std::optional<std::string> chosen = m_services.OpenFileDialog(
        forms::OpenDialogRequest{kHideReadOnly | kPathMustExist | kFileMustExist | kShareAware, // 0x5804
            "Programs (*.exe)|*.exe| All Files (*.*)|*.*", 1, "Pick BMP Tool executable", 1});
    // A cancelled dialog or an empty answer keeps the editor chosen before.
    if (chosen && !chosen->empty())
        Shared().ToolPath = *chosen;
}

void frmBar::ConvertWithRemap()
{
    // Needs no look at m_menuSource, as OfferRemap shows this item for the bitmap list alone.
    ConvertSelectedWithRemap(*m_panes.File2, *m_panes.File1, Shared().PaletteFile, *m_panes.quickView, m_services);
}

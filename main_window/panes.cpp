// The two browser panes: each drive list drives its folder list, each folder
// list its file list, and the command buttons follow the focus between the
// file lists, so that only one list holds a selection at a time. Each pane's
// lists follow what other programs do to its folder. Files and folders
// dropped on a pane go where the user aimed them.

#include "main_window/main_app.h"

#include "platform/file_list.h"

#include <QSignalBlocker>

namespace {

constexpr char kWarningTitle[] = "Warning!";

// Enough names to recognise the drop by; a box taller than the screen helps nobody.
constexpr std::size_t kRefusedListed = 12;

bool HasCaretSelected(const forms::FileListBox& list)
{
    const QListWidgetItem* caret = list.currentItem();
    return caret && caret->isSelected();
}

// Names the files a pane would not take from a drop.
std::string RefusedText(const std::vector<std::string>& refused, DropPane pane, const std::string& texturePattern)
{
    const bool one = refused.size() == 1;
    std::string text;
    if (pane == DropPane::Textures)
        text = one ? "This is not a bitmap or a picture (BMP or PNG), so it was not converted to a texture:"
                   : "These are not bitmaps or pictures (BMP or PNG), so they were not converted to textures:";
    else
        text = one ? "This is not a texture (" + texturePattern + "), so it was not converted to a bitmap:"
                   : "These are not textures (" + texturePattern + "), so they were not converted to bitmaps:";
    for (std::size_t i = 0; i < refused.size() && i < kRefusedListed; ++i)
        text += "\n" + refused[i];
    if (refused.size() > kRefusedListed)
        text += "\nand " + std::to_string(refused.size() - kRefusedListed) + " more";
    return text;
}

} // namespace

void MainApp::ConnectPanes()
{
    connect(Drive1, &forms::DriveListBox::DriveChanged, this, &MainApp::OnDrive1Change);
    connect(Dir1, &forms::DirListBox::PathChanged, this, &MainApp::OnDir1Change);
    connect(File1, &forms::FileListBox::GotFocus, this, &MainApp::OnFile1GotFocus);
    connect(File1, &forms::FileListBox::LostFocus, this, &MainApp::OnFile1LostFocus);
    connect(File1, &forms::FileListBox::Clicked, this, &MainApp::OnFile1Click);
    connect(Drive2, &forms::DriveListBox::DriveChanged, this, &MainApp::OnDrive2Change);
    connect(Dir2, &forms::DirListBox::PathChanged, this, &MainApp::OnDir2Change);
    connect(File2, &forms::FileListBox::GotFocus, this, &MainApp::OnFile2GotFocus);
    connect(File2, &forms::FileListBox::LostFocus, this, &MainApp::OnFile2LostFocus);
    connect(File2, &forms::FileListBox::Clicked, this, &MainApp::OnFile2Click);
    for (forms::DirListBox* dir : {Dir1, Dir2})
        connect(dir, &forms::DirListBox::OpenFailed, this, [this, dir](const QString& path) { FolderNotOpened(*dir, path); });

    // A drag from a pane's own file list onto that pane is no drop; one from
    // the other pane is, as it would be from a file manager.
    Drop1 = new forms::FileDrop(this);
    Drop2 = new forms::FileDrop(this);
    for (QWidget* control : std::initializer_list<QWidget*>{Drive1, Dir1, File1})
        Drop1->Watch(control);
    for (QWidget* control : std::initializer_list<QWidget*>{Drive2, Dir2, File2})
        Drop2->Watch(control);
    Drop1->Ignore(File1);
    Drop2->Ignore(File2);
    connect(Drop1, &forms::FileDrop::Dropped, this,
        [this](const std::vector<std::string>& paths) { OnDrop(DropPane::Textures, paths); });
    connect(Drop2, &forms::FileDrop::Dropped, this,
        [this](const std::vector<std::string>& paths) { OnDrop(DropPane::Bitmaps, paths); });
    // After the double-click's own handling, so that the editor does not
    // start in the middle of it.
    connect(File2, &QListWidget::itemDoubleClicked, this, &MainApp::OnFile2DblClick, Qt::QueuedConnection);

    Watch1 = new forms::FolderWatch(this);
    Watch2 = new forms::FolderWatch(this);
    Watch1->Watch(Dir1->Path());
    Watch2->Watch(Dir2->Path());
    connect(Watch1, &forms::FolderWatch::Changed, this, [this] { FollowDisk(*Watch1, *Drive1, *Dir1, *File1); });
    connect(Watch2, &forms::FolderWatch::Changed, this, [this] { FollowDisk(*Watch2, *Drive2, *Dir2, *File2); });
}

// A folder gone from under the pane takes it up to the nearest one left, as
// when the user opens a folder that has gone; no message, as the user did
// not ask for it.
void MainApp::FollowDisk(forms::FolderWatch& watch, forms::DriveListBox& drive, forms::DirListBox& dir, forms::FileListBox& files)
{
    if (platform::FolderAccessOf(dir.Path()) != platform::FolderAccess::Readable) {
        dir.SetPath(platform::NearestReadableFolder(dir.Path()));
        const QSignalBlocker quiet(&drive);
        drive.SetDrive(dir.Path());
    } else {
        dir.Follow();
        files.Follow();
        if (&files == File1)
            OnFile1PathChange();
    }
    watch.Watch(dir.Path());
}

void MainApp::OpenDrive(forms::DriveListBox& drive, forms::DirListBox& dir)
{
    if (dir.SetPath(drive.Drive()))
        return;
    // The drive is not ready: the pane stays on the folder it showed.
    const std::string picked = drive.Drive();
    {
        const QSignalBlocker quiet(&drive);
        drive.SetDrive(dir.Path());
    }
    m_services.MessageBox("The drive " + picked + " cannot be opened. It may not be ready.", kWarningTitle,
        forms::MessageIcon::Exclamation);
}

// The pane stays on the folder it shows, or goes to the nearest one above it
// that can still be read.
void MainApp::FolderNotOpened(forms::DirListBox& dir, const QString& path)
{
    const std::string folder = path.toStdString();
    const bool unreadable = platform::FolderAccessOf(folder) == platform::FolderAccess::Unreadable;
    dir.SetPath(platform::NearestReadableFolder(dir.Path()));
    m_services.MessageBox("The folder " + folder + " cannot be opened. "
            + (unreadable ? "You do not have permission to read it." : "It may have been removed."),
        kWarningTitle, forms::MessageIcon::Exclamation);
}

// As if the folder were chosen in the pane's folder list; the drive list
// follows, for a folder on another drive.
void MainApp::OpenDroppedFolder(forms::DriveListBox& drive, forms::DirListBox& dir, const std::string& folder)
{
    if (!dir.SetPath(folder)) {
        FolderNotOpened(dir, QString::fromStdString(folder));
        return;
    }
    const QSignalBlocker quiet(&drive);
    drive.SetDrive(dir.Path());
}

void MainApp::OnDrop(DropPane pane, const std::vector<std::string>& nativePaths)
{
    const DroppedFiles dropped = SortDrop(nativePaths, pane, File1->Pattern());
    const bool textures = pane == DropPane::Textures;
    if (dropped.folder) {
        OpenDroppedFolder(textures ? *Drive1 : *Drive2, textures ? *Dir1 : *Dir2, *dropped.folder);
        return;
    }
    if (!dropped.files.empty()) {
        if (textures)
            ConvertToTextures(dropped.files, dropped.byColour);
        else
            ConvertToBitmaps(dropped.files);
    }
    if (!dropped.refused.empty())
        m_services.MessageBox(RefusedText(dropped.refused, pane, File1->Pattern()), kWarningTitle,
            forms::MessageIcon::Exclamation);
}

void MainApp::OnDrive1Change()
{
    OpenDrive(*Drive1, *Dir1);
}

// Setting a file list's folder already re-reads it, so no second re-read follows.
void MainApp::OnDir1Change()
{
    Watch1->Watch(Dir1->Path());
    File1->SetPath(Dir1->Path());
    OnFile1PathChange();
    btnBMP->setEnabled(false);
}

void MainApp::OnFile1PathChange()
{
    btnView->setEnabled(File1->count() > 0);
}

void MainApp::OnFile1GotFocus()
{
    if (File1->count() > 0) {
        btnBMP->setEnabled(true);
        btnView->setEnabled(true);
    } else {
        btnView->setEnabled(false);
    }
    File2->Refresh();
    btnAF->setEnabled(false);
}

void MainApp::OnFile1LostFocus()
{
    if (!HasCaretSelected(*File1))
        btnBMP->setEnabled(false);
}

void MainApp::OnDrive2Change()
{
    OpenDrive(*Drive2, *Dir2);
}

void MainApp::OnDir2Change()
{
    Watch2->Watch(Dir2->Path());
    File2->SetPath(Dir2->Path());
    btnAF->setEnabled(false);
}

void MainApp::OnFile2GotFocus()
{
    if (File2->count() > 0)
        btnAF->setEnabled(true);
    File1->Refresh();
    btnBMP->setEnabled(false);
}

void MainApp::OnFile2LostFocus()
{
    if (!HasCaretSelected(*File2))
        btnAF->setEnabled(false);
}

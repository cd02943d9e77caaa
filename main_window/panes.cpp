// The two browser panes: each drive list drives its folder list, each folder
// list its file list, and the command buttons follow the focus between the
// file lists, so that only one list holds a selection at a time. Each pane's
// lists follow what other programs do to its folder.

#include "main_window/main_app.h"

#include "platform/file_list.h"

#include <QSignalBlocker>

namespace {

constexpr char kWarningTitle[] = "Warning!";

bool HasCaretSelected(const forms::FileListBox& list)
{
    const QListWidgetItem* caret = list.currentItem();
    return caret && caret->isSelected();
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

#pragma once

// The three list controls of a browser pane, over the platform's drives and
// folders. All paths are in the program's path form.

#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

namespace forms {

// Drives as Windows lists them: the lower-case letter, then the label in
// brackets when the drive has one ("c: [SYSTEM]", "n: [\\\\server\\share]"; on
// Linux "z: [/]"), with an icon for the kind of drive.
class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent);

    // The shown entry's text, e.g. "z: [/]".
    std::string Drive() const;
    // Shows the drive named by the first letter of `text` ("Z:\" will do).
    // False, changing nothing, when there is no such drive.
    bool SetDrive(const std::string& text);
    // The upper-case letter of the shown drive, 0 when there is none.
    char Letter() const;

signals:
    void DriveChanged();
};

// The path from the drive's root down to the current folder, then the current
// folder's subfolders. A double-click or Enter opens the folder under the caret.
class DirListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent);

    // "Z:\home\me", no trailing backslash except at a drive root ("Z:\").
    const std::string& Path() const { return m_path; }
    // Opens a folder; a bare drive ("D:", or a drive list's "d: [...]") opens
    // that drive's current folder. The folder opened becomes its drive's
    // current folder. False, changing nothing, when the folder cannot be opened:
    // it has gone, or it may not be read.
    bool SetPath(const std::string& path);
    // Lists the subfolders as they are now on disk, keeping the caret and the
    // scroll on the folders still there. False, changing nothing, when they
    // are the ones listed.
    bool Follow();

signals:
    void PathChanged();
    // The user asked to open a folder that cannot be opened.
    void OpenFailed(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenItem(QListWidgetItem* item);
    void Fill(std::vector<std::string> subfolders);

    std::string m_path;
    std::vector<std::string> m_subfolders;
};

// The files of one folder matching a wildcard pattern, with extended
// multiple selection. The selected files can be dragged out, to a file
// manager or a paint program, which may copy them but never move them.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent);

    const std::string& Pattern() const { return m_pattern; }
    void SetPattern(const std::string& pattern);
    const std::string& Path() const { return m_path; }
    void SetPath(const std::string& path);
    // Re-reads the folder; the selection and the caret are cleared.
    void Refresh();
    // Re-reads the folder as another program left it, keeping the selection,
    // the caret and the scroll on the names still there, and telling nothing
    // as Clicked does. False, changing nothing, when the names are the ones listed.
    bool Follow();

    std::vector<std::string> Names() const;
    // The items' names from index 0, for the selected ones only.
    std::vector<std::string> SelectedNames() const;
    // The path of an item: the folder, a backslash and the name, as listed.
    std::string PathOf(const std::string& name) const { return m_path + "\\" + name; }
    // What a drag of the selected files offers: their file:// URLs
    // (text/uri-list), in list order; nothing when none can be named natively.
    QMimeData* SelectedFilesData() const;

signals:
    // The user changed the selection, by mouse or keyboard.
    void Clicked();
    void GotFocus();
    void LostFocus();
    // The right mouse button was released over the list, at `globalPosition`;
    // or the Menu key or Shift+F10 was pressed, and `globalPosition` is the
    // focused item's (the list's corner when none has the caret).
    void RightClicked(const QPoint& globalPosition);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The right button opens a menu; it does not select.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The menu from the keyboard; the mouse's comes with the button's release.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void MenuAtCaret();
    std::string m_path;
    std::string m_pattern = "*.*";
    bool m_rereading = false;
};

} // namespace forms

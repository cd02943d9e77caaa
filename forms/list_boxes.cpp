/*
 * Fills a drive box, a folder list and a file list from the platform layer and reports what the
 * user does in them by signals. The folder and file lists are filled afresh when their path is
 * set, while Follow re-reads the same folder and touches the rows only if the names differ, then
 * puts caret and scroll position back through ListView. Folder rows carry their full path in
 * kPathRole, since their text is indented and holds just the last element; file rows are known by
 * their text.
 */
#include "forms/list_boxes.h"

#include "platform/drives.h"
#include "platform/file_list.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QUrl>

namespace forms {
namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The canonical form of a folder: no trailing backslash except at a drive root.
std::optional<std::string> CanonicalFolder(const std::string& path)
{
    const platform::DriveTable& drives = platform::Drives();
    const std::optional<std::string> native = drives.ToNative(path);
    return native ? drives.FromNative(*native) : std::nullopt;
}

constexpr int kPathRole = Qt::UserRole;

// The row whose data in `role` (the text, or a folder's path) is `wanted`, -1 when none.
int RowOf(const QListWidget& list, const QString& wanted, int role)
{
    // KeyAt gives a null string for a missing item. Qt compares null and empty strings as equal,
    // so without this test it could match a row with empty data.
    if (wanted.isNull())
        return -1;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->data(role).toString() == wanted)
            return i;
    }
    return -1;
}

QString KeyAt(const QListWidgetItem* item, int role)
{
    return item ? item->data(role).toString() : QString();
}

// What the user sees of a list: the caret and the top row, by key, so that
// they can be put back on the same entries once the list is filled again.
struct ListView {
    QString caret;
    QString top;
    int scroll;

    // Must be built before the list is cleared. itemAt takes viewport coordinates, so (0, 0) finds
    // the topmost visible row, not row 0.
    ListView(const QListWidget& list, int role)
        : caret(KeyAt(list.currentItem(), role))
        , top(KeyAt(list.itemAt(0, 0), role))
        , scroll(list.verticalScrollBar()->value())
    {
    }

    // The caret comes first because moving it may scroll the view; the top row is then set last.
    // NoUpdate moves the caret without changing the selection. If the old top entry is gone, the
    // old scroll value is used instead.
    void Restore(QListWidget& list, int role) const
    {
        const int caretRow = RowOf(list, caret, role);
        if (caretRow >= 0)
            list.selectionModel()->setCurrentIndex(list.model()->index(caretRow, 0), QItemSelectionModel::NoUpdate);
        const int topRow = RowOf(list, top, role);
        if (topRow >= 0)
            list.scrollToItem(list.item(topRow), QAbstractItemView::PositionAtTop);
        else
            list.verticalScrollBar()->setValue(scroll);
    }
};

QStyle::StandardPixmap IconOf(platform::DriveKind kind)
{
    switch (kind) {
    case platform::DriveKind::Removable:
        return QStyle::SP_DriveFDIcon;
    case platform::DriveKind::CdRom:
        return QStyle::SP_DriveCDIcon;
    case platform::DriveKind::Network:
        return QStyle::SP_DriveNetIcon;
    default:
        return QStyle::SP_DriveHDIcon;
    }
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    for (const platform::Drive& drive : platform::Drives().drives()) {
        const QChar letter = QChar::fromLatin1(drive.letter).toLower();
        // A drive C labelled "Data" is shown as "c: [Data]", one without a label as "c:". Letter
        // and SetDrive rely on the letter coming first.
        QString text = QStringLiteral("%1:").arg(letter);
        if (const std::string label = platform::LabelOf(drive); !label.empty())
            text += QStringLiteral(" [%1]").arg(Text(label));
        addItem(style()->standardIcon(IconOf(drive.kind)), text);
    }
    // Connected after the filling, because the first item added to an empty combo box becomes
    // current and would already signal a change.
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::DriveChanged);
}

std::string DriveListBox::Drive() const
{
    return currentText().toStdString();
}

char DriveListBox::Letter() const
{
    const QString text = currentText();
    return text.isEmpty() ? '\0' : text.at(0).toUpper().toLatin1();
}

bool DriveListBox::SetDrive(const std::string& text)
{
    if (text.empty())
        return false;
    // Only the first character of the text counts: "C:\docs" and "c" select the same row. The
    // result is true also when that row is already current, though no change is signalled then.
    const QChar letter = QChar::fromLatin1(text.front()).toLower();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(letter)) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

DirListBox::DirListBox(QWidget* parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, &DirListBox::OpenItem);
}

bool DirListBox::SetPath(const std::string& path)
{
    // Both "c:" and "c: [Data]", the form the drive box shows, count as a bare drive and lead to
    // that drive's current folder. "c:\docs" does not, as a backslash follows the colon.
    const bool bareDrive = path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] == ' ');
    const std::optional<std::string> canonical = CanonicalFolder(bareDrive ? platform::CurrentFolderOf(path[0]) : path);
    // Tested before any member changes, so a refused path leaves the old folder and its rows in
    // place.
    if (!canonical || platform::FolderAccessOf(*canonical) != platform::FolderAccess::Readable)
        return false;
    // Compared before m_path is overwritten. Setting the same folder again still re-reads its rows
    // but does not emit PathChanged.
    const bool changed = *canonical != m_path;
    m_path = *canonical;
    platform::SetCurrentFolder(m_path);
    Fill(platform::ListFolders(m_path).value_or(std::vector<std::string>{}));
    // Emitted last, so that a handler finds the path, the current folder and the rows already
    // those of the new folder.
    if (changed)
        emit PathChanged();
    return true;
}

bool DirListBox::Follow()
{
    // A listing that fails counts as a folder without subfolders, so the rows of a folder that has
    // gone are removed.
    std::vector<std::string> subfolders = platform::ListFolders(m_path).value_or(std::vector<std::string>{});
    if (subfolders == m_subfolders)
        return false;
    const ListView view(*this, kPathRole);
    Fill(std::move(subfolders));
    view.Restore(*this, kPathRole);
    return true;
}

void DirListBox::Fill(std::vector<std::string> subfolders)
{
    m_subfolders = std::move(subfolders);
    clear();
    // The chain from the root down: "Z:\", "home", "me", each opening its own folder.
    std::string chain = m_path.substr(0, 3);
    addItem(Text(chain));
    item(0)->setData(kPathRole, Text(chain));
    // For "Z:\home\me" the search starts after the root at 3. The first turn adds "home" with path
    // "Z:\home" and indent 2, the second "me" with path "Z:\home\me" and indent 4. Depth is then
    // 3, so the subfolders are indented by 6.
    std::size_t start = 3;
    int depth = 1;
    while (start < m_path.size()) {
        std::size_t end = m_path.find('\\', start);
        if (end == std::string::npos)
            end = m_path.size();
        chain = m_path.substr(0, end);
        auto* element = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Text(m_path.substr(start, end - start)), this);
        element->setData(kPathRole, Text(chain));
        start = end + 1;
        ++depth;
    }
    // The last row so far is the open folder itself. This has to come before the subfolders are
    // added, when the last row would be one of them.
    QListWidgetItem* current = item(count() - 1);
    QFont bold = font();
    bold.setBold(true);
    current->setFont(bold);
    setCurrentItem(current);

    // A drive root already ends in a backslash; a second one would spoil the paths stored for its
    // subfolders.
    const std::string prefix = m_path.back() == '\\' ? m_path : m_path + "\\";
    for (const std::string& name : m_subfolders) {
        auto* sub = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Text(name), this);
        sub->setData(kPathRole, Text(prefix + name));
    }
}

void DirListBox::OpenItem(QListWidgetItem* item)
{
    if (!item)
        return;
    // Copied out first, because a successful SetPath clears the list and deletes the item.
    const QString path = item->data(kPathRole).toString();
    if (!SetPath(path.toStdString()))
        emit OpenFailed(path);
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    // The base class is not called, as it could activate the current item and open a folder a
    // second time through itemActivated.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One line of text each: a folder of tens of thousands of files is laid
    // out from one item's size, not by measuring every name.
    setUniformItemSizes(true);
    setDragEnabled(true);
    // Selection changes by mouse, keyboard or code all count as a click, except those made while
    // the list refills itself.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_rereading)
            emit Clicked();
    });
}

void FileListBox::SetPattern(const std::string& pattern)
{
    m_pattern = pattern;
    Refresh();
}

// The folder is read at once here and in SetPattern, so changing both reads it twice.
void FileListBox::SetPath(const std::string& path)
{
    m_path = path;
    Refresh();
}

void FileListBox::Refresh()
{
    // Set before the clearing, which may drop a selection: the old selection goes without a
    // Clicked signal.
    m_rereading = true;
    clear();
    QStringList names;
    for (const std::string& name : platform::ListFiles(m_path, m_pattern).value_or(std::vector<std::string>{}))
        names.append(Text(name));
    addItems(names); // one insertion for the view to handle, not one per name
    // Leaves the list without a caret or selection, the state focusInEvent takes care to preserve.
    setCurrentRow(-1, QItemSelectionModel::Clear);
    m_rereading = false;
}

bool FileListBox::Follow()
{
    QStringList names;
    for (const std::string& name : platform::ListFiles(m_path, m_pattern).value_or(std::vector<std::string>{}))
        names.append(Text(name));
    // The counts are compared first, which keeps names[i] in range in the loop.
    bool same = names.size() == count();
    for (int i = 0; same && i < count(); ++i)
        same = item(i)->text() == names[i];
    if (same)
        return false;

    // Kept by name because rows shift when files come and go. Names no longer in the folder simply
    // find no row below.
    QSet<QString> selected;
    for (const QListWidgetItem* chosen : selectedItems())
        selected.insert(chosen->text());
    const ListView view(*this, Qt::DisplayRole);
    // Stays set until the caret is back. If a selected file has vanished, the selection shrinks
    // without a Clicked signal, and the returned true is what tells the caller to look again.
    m_rereading = true;
    clear();
    addItems(names);
    // One selection of runs, not one change per name: thousands may be kept.
    QItemSelection kept;
    for (int first = 0; first < names.size(); ++first) {
        if (!selected.contains(names[first]))
            continue;
        // With b, c and e selected out of a to e, the run from row 1 grows to row 2 and is added
        // as one range; row 3 is skipped and row 4 forms a second range.
        int last = first;
        while (last + 1 < names.size() && selected.contains(names[last + 1]))
            ++last;
        kept.select(model()->index(first, 0), model()->index(last, 0));
        first = last;
    }
    selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
    view.Restore(*this, Qt::DisplayRole);
    m_rereading = false;
    return true;
}

std::vector<std::string> FileListBox::Names() const
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        names.push_back(item(i)->text().toStdString());
    return names;
}

std::vector<std::string> FileListBox::SelectedNames() const
{
    std::vector<std::string> names;
    // Walks the rows rather than selectedItems(), so the names come in list order whatever order
    // they were chosen in.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected())
            names.push_back(item(i)->text().toStdString());
    }
    return names;
}

void FileListBox::focusInEvent(QFocusEvent* event)
{
    // The view puts a caret on the first item when the focus arrives without
    // one, and the first Down would then select the second item. A list
    // without a caret keeps none, so that Down selects the first.
    const bool hadCaret = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCaret && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    emit GotFocus();
}

void FileListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    emit LostFocus();
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    // The base class would change the selection on a right press. Skipping it keeps several
    // selected files selected for the menu, which is asked for at the release.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void FileListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit RightClicked(event->globalPosition().toPoint());
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void FileListBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A right click has its RightClicked from the mouse release, so answering the mouse's context
    // event too would ask for the menu twice.
    if (event->reason() != QContextMenuEvent::Mouse)
        MenuAtCaret();
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 is the menu key's other form; only some systems make it one.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        MenuAtCaret();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Names without a native path are left out, and null is returned when none remain. Otherwise the
// caller owns the new object.
QMimeData* FileListBox::SelectedFilesData() const
{
    QList<QUrl> urls;
    for (const std::string& name : SelectedNames()) {
        if (const std::optional<std::string> native = platform::Drives().ToNative(PathOf(name)))
            urls.append(QUrl::fromLocalFile(QFile::decodeName(native->c_str())));
    }
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Copy only: a file manager given a move would take the file out of the folder.
void FileListBox::startDrag(Qt::DropActions)
{
    QMimeData* data = SelectedFilesData();
    if (!data)
        return;
    // The drag takes over the data, and this list becomes its source, which is what FileDrop
    // compares with the controls given to Ignore.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void FileListBox::MenuAtCaret()
{
    const QModelIndex caret = currentIndex();
    // Scrolled first, so that the rectangle read next lies in the visible part. Without a caret
    // the menu goes near the viewport's top-left corner.
    scrollTo(caret);
    const QRect item = caret.isValid() ? visualRect(caret) : QRect();
    // Just inside the item's lower left, as a menu key leaves it in file managers.
    const QPoint at = item.isValid() ? QPoint(item.left() + 4, item.bottom()) : QPoint(4, 4);
    emit RightClicked(viewport()->mapToGlobal(at));
}

} // namespace forms

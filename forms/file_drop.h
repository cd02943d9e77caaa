#pragma once

// Files dropped on a group of controls, as a file manager drags them: a
// text/uri-list of file:// URLs. A drag is refused (no drop cursor) while
// input is blocked, when it carries no local file, when it comes from one of
// the group's own controls, or when its source does not let the files be
// copied: a drop never moves a file away from where it was dragged from.
// What was dropped is told once the drop is over, so that the dragging
// program is not held while the window works on it.

#include <QObject>

#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace forms {

class FileDrop : public QObject {
    Q_OBJECT

public:
    explicit FileDrop(QObject* parent);

    // Takes drops on `control` (on its viewport, for a list).
    void Watch(QWidget* control);
    // Drags that begin on `control` are not taken by this group.
    void Ignore(const QWidget* control) { m_own.push_back(control); }

    // The native paths of the local files `data` names, in its order.
    static std::vector<std::string> LocalFiles(const QMimeData& data);

signals:
    // Native paths, in the order the drag gave them.
    void Dropped(const std::vector<std::string>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FromOwnControl(const QObject* source) const;

    std::vector<const QWidget*> m_own;
};

} // namespace forms

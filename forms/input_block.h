#pragma once

// Holds the user off the windows that are open while a long task lets the
// toolkit process events: their clicks, keys, wheel turns, mouse moves and
// close requests are dropped, not kept for later, so nothing the user did
// meanwhile runs once the task is over. Windows opened after it was made (a
// progress window, a message box, a file dialog) take input as usual.

#include <QObject>
#include <vector>

class QWidget;

namespace forms {

class InputBlock : public QObject {
public:
    // Blocks every top-level window that exists now, for the block's lifetime.
    InputBlock();
    ~InputBlock() override;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // Whether a block is in force now.
    static bool Active() { return s_blocks > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<const QWidget*> m_windows;
    static inline int s_blocks = 0;
};

} // namespace forms

#pragma once

// A push button whose caption wraps onto further lines when it does not fit,
// so that the narrow buttons of the main window still show their whole text.

#include <QPushButton>

namespace forms {

class CommandButton : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace forms

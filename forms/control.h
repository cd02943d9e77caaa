#pragma once

// One entry of a window's control collection, seen the way the window code
// sees controls: place and size in twips of the window's client area, font
// size in points. Not every control has every property: a timer or the file
// dialog has neither place, size nor font. Each setter reports whether the
// control took the value, so that callers can skip what a control lacks.

#include <QObject>
#include <QPointer>

#include <optional>

namespace forms {

class Control {
public:
    explicit Control(QObject* object) : m_object(object) {}

    QObject* object() const { return m_object; }
    // A drop-down whose height follows its font.
    bool IsComboBox() const;

    std::optional<double> Left() const;
    std::optional<double> Top() const;
    std::optional<double> Width() const;
    std::optional<double> Height() const;
    bool SetLeft(double twips);
    bool SetTop(double twips);
    bool SetWidth(double twips);
    bool SetHeight(double twips);
    // All four at once; nothing changes when the control has no geometry.
    bool Move(double left, double top, double width, double height);

    std::optional<double> FontSize() const;
    bool SetFontSize(double points);

private:
    QPointer<QObject> m_object;
};

} // namespace forms

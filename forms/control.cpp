/*
 * Reads and changes place, size and font of the held object through a cast to QWidget made afresh
 * in each call. When the object is no widget, or has been destroyed and the QPointer is null, the
 * cast gives null: getters then return nullopt and setters false. Lengths cross between twips and
 * pixels here, with separate conversions for the two axes.
 */
#include "forms/control.h"

#include "forms/twips.h"

#include <QComboBox>
#include <QWidget>

namespace forms {
namespace {

QWidget* WidgetOf(QObject* object)
{
    return qobject_cast<QWidget*>(object);
}

} // namespace

bool Control::IsComboBox() const
{
    return qobject_cast<QComboBox*>(m_object.data()) != nullptr;
}

std::optional<double> Control::Left() const
{
    if (QWidget* w = WidgetOf(m_object))
        return TwipsFromPixelsX(w->x());
    return std::nullopt;
}

std::optional<double> Control::Top() const
{
    if (QWidget* w = WidgetOf(m_object))
        return TwipsFromPixelsY(w->y());
    return std::nullopt;
}

std::optional<double> Control::Width() const
{
    if (QWidget* w = WidgetOf(m_object))
        return TwipsFromPixelsX(w->width());
    return std::nullopt;
}

std::optional<double> Control::Height() const
{
    if (QWidget* w = WidgetOf(m_object))
        return TwipsFromPixelsY(w->height());
    return std::nullopt;
}

bool Control::SetLeft(double twips)
{
    QWidget* w = WidgetOf(m_object);
    if (!w)
        return false;
    // The other coordinate goes back in pixels as read, so it is not rounded by a trip through
    // twips.
    w->move(PixelsFromTwipsX(twips), w->y());
    return true;
}

bool Control::SetTop(double twips)
{
    QWidget* w = WidgetOf(m_object);
    if (!w)
        return false;
    w->move(w->x(), PixelsFromTwipsY(twips));
    return true;
}

bool Control::SetWidth(double twips)
{
    QWidget* w = WidgetOf(m_object);
    if (!w || twips < 0)
        return false;
    w->resize(PixelsFromTwipsX(twips), w->height());
    return true;
}

bool Control::SetHeight(double twips)
{
    QWidget* w = WidgetOf(m_object);
    if (!w || twips < 0)
        return false;
    w->resize(w->width(), PixelsFromTwipsY(twips));
    return true;
}

bool Control::Move(double left, double top, double width, double height)
{
    QWidget* w = WidgetOf(m_object);
    // Checked before anything is applied, so a refused call leaves the geometry untouched.
    // Negative left and top are allowed.
    if (!w || width < 0 || height < 0)
        return false;
    w->setGeometry(PixelsFromTwipsX(left), PixelsFromTwipsY(top), PixelsFromTwipsX(width), PixelsFromTwipsY(height));
    return true;
}

std::optional<double> Control::FontSize() const
{
    QWidget* w = WidgetOf(m_object);
    // Qt reports a point size of -1 for a font set in pixels; such a control counts as having no
    // font size.
    if (!w || w->font().pointSizeF() <= 0)
        return std::nullopt;
    return w->font().pointSizeF();
}

bool Control::SetFontSize(double points)
{
    QWidget* w = WidgetOf(m_object);
    // Written as !(points > 0) so that NaN is refused too, which points <= 0 would let through.
    if (!w || !(points > 0) || w->font().pointSizeF() <= 0)
        return false;
    QFont font = w->font();
    font.setPointSizeF(points);
    w->setFont(font);
    return true;
}

} // namespace forms

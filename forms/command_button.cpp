/*
 * Paints the button in two steps: the style draws it with an empty caption, then the saved caption
 * is drawn over it with word wrap and centring.
 */
#include "forms/command_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms {

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // Half the style's margin goes to each edge: a margin of 6 insets the text by 3 pixels on all
    // four sides.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
        isEnabled(), caption, QPalette::ButtonText);
}

} // namespace forms

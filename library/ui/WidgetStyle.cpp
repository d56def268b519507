/*
 * Unpolishes and polishes a widget again so that style rules are re-evaluated; null is ignored.
 */
#include "WidgetStyle.h"

#include <QStyle>
#include <QWidget>

void WidgetStyle::repolish(QWidget *widget)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

/*
 * Runs the base tree's handling first, then emits the raw event pointer, which is valid only
 * during that delivery.
 */
#include "VATreeWidget.h"

VATreeWidget::VATreeWidget(QWidget *parent) : QTreeWidget(parent) {}

void VATreeWidget::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    emit MousePressSignal(event);
}

void VATreeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit MouseDClickedSignal(event);
}

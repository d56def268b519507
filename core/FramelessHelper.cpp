#include "FramelessHelper.h"

#include "CursorPosCalculator.h"
#include "FramelessHelperPrivate.h"
#include "WidgetData.h"

#include <QEvent>
#include <QRubberBand>
#include <QWidget>

FramelessHelper::FramelessHelper(QObject *parent) : QObject(parent), d(new FramelessHelperPrivate)
{}

FramelessHelper::~FramelessHelper()
{
    const QList<QWidget *> keys = d->widgets.keys();
    for (QWidget *w : keys)
        delete d->widgets.take(w);
    delete d;
}

bool FramelessHelper::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type())
    {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        if (WidgetData *data = d->widgets.value(static_cast<QWidget *>(obj)))
            data->handleEvent(event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(obj, event);
}

void FramelessHelper::attach(QWidget *widget)
{
    if (!widget || d->widgets.contains(widget))
        return;
    d->widgets.insert(widget, new WidgetData(d, widget));
    widget->installEventFilter(this);
}

void FramelessHelper::detach(QWidget *widget)
{
    WidgetData *data = d->widgets.take(widget);
    if (!data)
        return;
    widget->removeEventFilter(this);
    delete data;
}

bool FramelessHelper::isAttached(QWidget *widget) const
{
    return d->widgets.contains(widget);
}

void FramelessHelper::setMovable(bool movable)
{
    d->widgetMovable = movable;
}

void FramelessHelper::setResizable(bool resizable)
{
    d->widgetResizable = resizable;
}

void FramelessHelper::setMoveRubberBand(bool enable)
{
    d->rubberBandOnMove = enable;
    for (WidgetData *data : qAsConst(d->widgets))
        data->updateRubberBand();
}

void FramelessHelper::setResizeRubberBand(bool enable)
{
    d->rubberBandOnResize = enable;
    for (WidgetData *data : qAsConst(d->widgets))
        data->updateRubberBand();
}

void FramelessHelper::setEdgeWidth(int width)
{
    if (width != 0)
        CursorPosCalculator::edgeWidth = width;
}

void FramelessHelper::setTitleBarHeight(int height)
{
    if (height != 0)
        CursorPosCalculator::titleBarHeight = height;
}

bool FramelessHelper::isMovable() const
{
    return d->widgetMovable;
}

bool FramelessHelper::isResizable() const
{
    return d->widgetResizable;
}

bool FramelessHelper::moveRubberBand() const
{
    return d->rubberBandOnMove;
}

bool FramelessHelper::resizeRubberBand() const
{
    return d->rubberBandOnResize;
}

int FramelessHelper::edgeWidth() const
{
    return CursorPosCalculator::edgeWidth;
}

int FramelessHelper::titleBarHeight() const
{
    return CursorPosCalculator::titleBarHeight;
}

QWidget *FramelessHelper::rubberBandOf(QWidget *widget) const
{
    WidgetData *data = d->widgets.value(widget);
    return data ? data->rubberBand() : nullptr;
}

#pragma once

#include <QHash>
#include <QObject>

class QWidget;
class WidgetData;

// The state behind one FramelessHelper: its watched widgets and options.
class FramelessHelperPrivate : public QObject
{
    Q_OBJECT

public:
    FramelessHelperPrivate() = default;

    QHash<QWidget *, WidgetData *> widgets;
    bool widgetMovable = true;
    bool widgetResizable = true;
    bool rubberBandOnMove = false;
    bool rubberBandOnResize = false;
};

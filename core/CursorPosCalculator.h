#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

// Which edges and corners of a frame a global position lies on.
class CursorPosCalculator : public QObject
{
    Q_OBJECT

public:
    CursorPosCalculator();

    void clear();
    void compute(const QPoint &globalPos, const QRect &frameRect);

    bool onEdges = false;
    bool onLeftEdge = false;
    bool onRightEdge = false;
    bool onTopEdge = false;
    bool onBottomEdge = false;
    bool onTopLeftEdge = false;
    bool onBottomLeftEdge = false;
    bool onTopRightEdge = false;
    bool onBottomRightEdge = false;

    // Shared by every helper of the process.
    static int edgeWidth;
    static int titleBarHeight;
};

/*
 * Classifies a cursor position against a frame's border and leaves the result in flags that stay
 * valid until the next compute or clear. The edge width is static, so a change applies to every
 * calculator from its next compute on.
 */
#include "CursorPosCalculator.h"

int CursorPosCalculator::edgeWidth = 5;
int CursorPosCalculator::titleBarHeight = 30;

CursorPosCalculator::CursorPosCalculator()
{
    clear();
}

void CursorPosCalculator::clear()
{
    onEdges = onLeftEdge = onRightEdge = onTopEdge = onBottomEdge = false;
    onTopLeftEdge = onBottomLeftEdge = onTopRightEdge = onBottomRightEdge = false;
}

void CursorPosCalculator::compute(const QPoint &globalPos, const QRect &frameRect)
{
    const int x = globalPos.x();
    const int y = globalPos.y();
    const int left = frameRect.x();
    const int top = frameRect.y();
    const int w = frameRect.width();
    const int h = frameRect.height();
    const int b = edgeWidth;

    // Both ends of a band count: with left 100, width 200 and an edge of 5, the left band is 100
    // to 105 and the right one 295 to 300.
    onLeftEdge = x >= left && x <= left + b;
    onRightEdge = x >= left + w - b && x <= left + w;
    onTopEdge = y >= top && y <= top + b;
    onBottomEdge = y >= top + h - b && y <= top + h;

    // A corner leaves its two side flags set as well, so callers that tell them apart should test
    // the corners first.
    onTopLeftEdge = onTopEdge && onLeftEdge;
    onBottomLeftEdge = onBottomEdge && onLeftEdge;
    onTopRightEdge = onTopEdge && onRightEdge;
    onBottomRightEdge = onBottomEdge && onRightEdge;

    onEdges = onLeftEdge || onRightEdge || onTopEdge || onBottomEdge;
}

/*
 * Moves and resizes a widget with the mouse, changing either the widget itself or a rubber band
 * that stands for it. Events enter through handleEvent(): a press records where in the frame it
 * landed, moves act on that record, and the release clears it. Two edge records are kept apart:
 * the pressed one steers the drag in progress, the other only the cursor shape while the left
 * button is up. The settings in d are read at each event, but the band is created or deleted only
 * in updateRubberBand().
 */
#include "WidgetData.h"

#include "FramelessHelperPrivate.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

WidgetData::WidgetData(FramelessHelperPrivate *priv, QWidget *widget) : d(priv), m_widget(widget)
{
    m_windowFlags = m_widget->windowFlags();
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not react
    // to the edges. Hover events also arrive while the pointer is over a child widget.
    m_widget->setMouseTracking(true);
    m_widget->setAttribute(Qt::WA_Hover, true);
    updateRubberBand();
}

WidgetData::~WidgetData()
{
    // The widget must still be alive here, since its settings are written back; it is not owned.
    m_widget->setMouseTracking(false);
    m_widget->setWindowFlags(m_windowFlags);
    m_widget->setAttribute(Qt::WA_Hover, false);
    delete m_rubberBand;
    m_rubberBand = nullptr;
}

void WidgetData::updateRubberBand()
{
    if (d->rubberBandOnMove || d->rubberBandOnResize)
    {
        // Without a parent the band is a window of its own, placed in screen coordinates, and has
        // to be deleted by hand.
        if (!m_rubberBand)
            m_rubberBand = new QRubberBand(QRubberBand::Rectangle);
    }
    else
    {
        delete m_rubberBand;
        m_rubberBand = nullptr;
    }
}

void WidgetData::handleEvent(QEvent *event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
        handleMousePressEvent(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseReleaseEvent(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMoveEvent(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        handleLeaveEvent(event);
        break;
    case QEvent::HoverMove:
        handleHoverMoveEvent(static_cast<QHoverEvent *>(event));
        break;
    default:
        break;
    }
}

void WidgetData::updateCursorShape(const QPoint &globalPos)
{
    if (m_widget->isFullScreen() || m_widget->isMaximized())
    {
        if (m_cursorShapeChanged)
            m_widget->unsetCursor();
        return;
    }

    m_moveMousePos.compute(globalPos, m_widget->frameGeometry());
    // Corners are asked before sides, so a position that counts as both gets the diagonal cursor.
    if (m_moveMousePos.onTopLeftEdge || m_moveMousePos.onBottomRightEdge)
    {
        m_widget->setCursor(Qt::SizeFDiagCursor);
        m_cursorShapeChanged = true;
    }
    else if (m_moveMousePos.onTopRightEdge || m_moveMousePos.onBottomLeftEdge)
    {
        m_widget->setCursor(Qt::SizeBDiagCursor);
        m_cursorShapeChanged = true;
    }
    else if (m_moveMousePos.onLeftEdge || m_moveMousePos.onRightEdge)
    {
        m_widget->setCursor(Qt::SizeHorCursor);
        m_cursorShapeChanged = true;
    }
    else if (m_moveMousePos.onTopEdge || m_moveMousePos.onBottomEdge)
    {
        m_widget->setCursor(Qt::SizeVerCursor);
        m_cursorShapeChanged = true;
    }
    else if (m_cursorShapeChanged)
    {
        // Done only after a shape was set here, so moving inside the widget does not drop a cursor
        // it set itself.
        m_widget->unsetCursor();
        m_cursorShapeChanged = false;
    }
}

void WidgetData::resizeWidget(const QPoint &globalPos)
{
    // With a band, each step starts from the band, because the widget keeps its old geometry until
    // the release.
    const QRect origRect = (d->rubberBandOnResize && m_rubberBand) ? m_rubberBand->frameGeometry()
                                                                   : m_widget->frameGeometry();
    int left, top, right, bottom;
    // These edges are inclusive: x = 100 with width 200 gives right = 299. Building the new
    // rectangle from two corner points keeps that, so an undragged side does not shift.
    origRect.getCoords(&left, &top, &right, &bottom);

    const int minWidth = m_widget->minimumWidth();
    const int minHeight = m_widget->minimumHeight();

    // The edge recorded at the press counts, not the one now under the pointer, so a fast drag
    // keeps its edge.
    if (m_pressedMousePos.onTopLeftEdge)
    {
        left = globalPos.x();
        top = globalPos.y();
    }
    else if (m_pressedMousePos.onBottomLeftEdge)
    {
        left = globalPos.x();
        bottom = globalPos.y();
    }
    else if (m_pressedMousePos.onTopRightEdge)
    {
        top = globalPos.y();
        right = globalPos.x();
    }
    else if (m_pressedMousePos.onBottomRightEdge)
    {
        bottom = globalPos.y();
        right = globalPos.x();
    }
    else if (m_pressedMousePos.onLeftEdge)
    {
        left = globalPos.x();
    }
    else if (m_pressedMousePos.onRightEdge)
    {
        right = globalPos.x();
    }
    else if (m_pressedMousePos.onTopEdge)
    {
        top = globalPos.y();
    }
    else if (m_pressedMousePos.onBottomEdge)
    {
        bottom = globalPos.y();
    }

    QRect newRect(QPoint(left, top), QPoint(right, bottom));
    // Dragging a side past its opposite is ignored: left = 320 with right = 299 gives a negative
    // width.
    if (!newRect.isValid())
        return;

    // Below the minimum, the dragged side returns to where it was before this step and the other
    // side stays put. With edges 100 and 299, a minimum of 150 and left dragged to 200, the width
    // would be 100, so left goes back to 100.
    if (minWidth > newRect.width())
    {
        if (left != origRect.left())
            newRect.setLeft(origRect.left());
        else
            newRect.setRight(origRect.right());
    }
    if (minHeight > newRect.height())
    {
        if (top != origRect.top())
            newRect.setTop(origRect.top());
        else
            newRect.setBottom(origRect.bottom());
    }

    if (d->rubberBandOnResize && m_rubberBand)
        m_rubberBand->setGeometry(newRect);
    else
        m_widget->setGeometry(newRect);
}

void WidgetData::moveWidget(const QPoint &globalPos)
{
    // Subtracting the press offset keeps the grabbed point under the pointer: a press at (130,
    // 110) on a frame at (100, 100) stores (30, 10), and a move to (230, 160) puts the frame at
    // (200, 150).
    if (d->rubberBandOnMove && m_rubberBand)
        m_rubberBand->move(globalPos - m_dragPos);
    else
        m_widget->move(globalPos - m_dragPos);
}

void WidgetData::handleMousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonPressed = true;
    // Decided once at the press, so a move goes on after the pointer leaves the title strip.
    m_leftButtonTitlePressed = event->pos().y() < CursorPosCalculator::titleBarHeight;

    const QRect frameRect = m_widget->frameGeometry();
    m_pressedMousePos.compute(event->globalPos(), frameRect);
    m_dragPos = event->globalPos() - frameRect.topLeft();

    // A press on an edge shows the band only if resizing uses it, any other press only if moving
    // does. It starts on the frame, which gives resizeWidget() its first rectangle.
    if (m_rubberBand && ((m_pressedMousePos.onEdges && d->rubberBandOnResize) ||
                         (!m_pressedMousePos.onEdges && d->rubberBandOnMove)))
    {
        m_rubberBand->setGeometry(frameRect);
        m_rubberBand->show();
    }
}

void WidgetData::handleMouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonPressed = false;
    m_leftButtonTitlePressed = false;
    m_pressedMousePos.clear();
    // A visible band means the widget has not followed the drag yet, so the final rectangle is
    // applied in one step. Hiding the band does not change its geometry.
    if (m_rubberBand && m_rubberBand->isVisible())
    {
        m_rubberBand->hide();
        m_widget->setGeometry(m_rubberBand->geometry());
    }
}

void WidgetData::handleMouseMoveEvent(QMouseEvent *event)
{
    if (m_leftButtonPressed)
    {
        // Edges come first, so a press that is both on an edge and in the title strip resizes a
        // resizable widget.
        if (d->widgetResizable && m_pressedMousePos.onEdges)
        {
            resizeWidget(event->globalPos());
        }
        else if (d->widgetMovable && m_leftButtonTitlePressed)
        {
            if (m_widget->isMaximized() || m_widget->isFullScreen())
                m_widget->showNormal();
            moveWidget(event->globalPos());
        }
    }
    else if (d->widgetResizable)
    {
        // Reached only with the left button up, so the shape stays the same during a drag.
        updateCursorShape(event->globalPos());
    }
}

void WidgetData::handleLeaveEvent(QEvent *)
{
    // A drag can take the pointer outside the widget, and the cursor must keep its shape then.
    if (!m_leftButtonPressed)
        m_widget->unsetCursor();
}

void WidgetData::handleHoverMoveEvent(QHoverEvent *event)
{
    // Hover positions are relative to the widget, while the edge test works in screen coordinates.
    if (d->widgetResizable)
        updateCursorShape(m_widget->mapToGlobal(event->pos()));
}

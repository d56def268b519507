/*
 * Declares the state and handlers for dragging and resizing one widget. Every event enters through
 * the public handleEvent, while the private handlers take the typed mouse, hover and leave events
 * and share the button flags and the two cursor position records below.
 */
#pragma once

#include "CursorPosCalculator.h"

#include <QObject>
#include <QPoint>

class FramelessHelperPrivate;
class QEvent;
class QHoverEvent;
class QMouseEvent;
class QRubberBand;
class QWidget;

// Moves and resizes one watched widget from its mouse and hover events.
class WidgetData : public QObject
{
    Q_OBJECT

public:
    WidgetData(FramelessHelperPrivate *d, QWidget *widget);
    ~WidgetData() override;

    QWidget *widget() const { return m_widget; }
    // The member starts as null, so a caller must allow for there being no rubber band.
    QRubberBand *rubberBand() const { return m_rubberBand; }
    void handleEvent(QEvent *event);
    void updateRubberBand();

private:
    void updateCursorShape(const QPoint &globalPos);
    void resizeWidget(const QPoint &globalPos);
    void moveWidget(const QPoint &globalPos);
    void handleMousePressEvent(QMouseEvent *event);
    void handleMouseReleaseEvent(QMouseEvent *event);
    void handleMouseMoveEvent(QMouseEvent *event);
    void handleLeaveEvent(QEvent *event);
    void handleHoverMoveEvent(QHoverEvent *event);

    FramelessHelperPrivate *d;
    QRubberBand *m_rubberBand = nullptr;
    QWidget *m_widget;
    QPoint m_dragPos;
    // This and m_moveMousePos are separate objects held by value, so a position kept in one
    // survives an update of the other.
    CursorPosCalculator m_pressedMousePos;
    CursorPosCalculator m_moveMousePos;
    bool m_leftButtonPressed = false;
    bool m_cursorShapeChanged = false;
    bool m_leftButtonTitlePressed = false;
    Qt::WindowFlags m_windowFlags;
};

/*
 * Draws a label as a link and turns a click into a command signal. Mouse moves and leave events
 * switch one hover flag and ask for a repaint, and painting picks the colour from that flag. The
 * release of the left button emits the stored id, which the owner must have set and connected.
 */
#include "CSimpleLink.h"

#include "TwFontPool.h"

#include <QMouseEvent>
#include <QPainter>

CSimpleLink::CSimpleLink(QWidget *parent) : QLabel(parent)
{
    m_background = palette().color(QPalette::Button);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, move events come only while a button is held, and the hover colour would
    // not show.
    setMouseTracking(true);
}

void CSimpleLink::setBackgroundColour(const QColor &colour)
{
    m_background = colour;
    update();
}

QColor CSimpleLink::textColour() const
{
    return m_hover ? QColor(255, 0, 0) : QColor(48, 100, 165);
}

// QLabel's own painting is not called, so its alignment and style settings have no effect here.
void CSimpleLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setFont(TwFontPool::Instance().GetFont(2));
    painter.setPen(textColour());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

void CSimpleLink::mouseMoveEvent(QMouseEvent *event)
{
    // Only the first move after entering repaints; later ones would draw the same picture.
    if (!m_hover)
    {
        m_hover = true;
        update();
    }
    QLabel::mouseMoveEvent(event);
}

void CSimpleLink::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QLabel::leaveEvent(event);
}

void CSimpleLink::mousePressEvent(QMouseEvent *event)
{
    // The press grabs the mouse, so the release arrives here wherever it happens.
    event->accept();
}

void CSimpleLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit command(m_commandId);
    event->accept();
}

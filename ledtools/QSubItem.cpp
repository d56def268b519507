/*
 * Shows a colour as a style sheet background and emits selected with its own pointer when the left
 * mouse button is released. The sheet is rebuilt from the stored colour on each change, with a
 * border added while selected.
 */
#include "QSubItem.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

const int kRegistered = qRegisterMetaType<QSubItem *>("QSubItem*");

QString background(const QColor &c)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

} // namespace

QSubItem::QSubItem(QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(kRegistered)
    setObjectName(QStringLiteral("QSubItem"));
    installEventFilter(this);
    resize(30, 30);
}

void QSubItem::setColor(const QColor &color)
{
    m_color = color;
    // Replaces the whole sheet, so a selection border is dropped too.
    setStyleSheet(background(m_color));
}

QColor QSubItem::color() const
{
    return m_color;
}

void QSubItem::setSelected(bool on)
{
    setStyleSheet(on ? background(m_color) + QStringLiteral("border:2px solid black;")
                     : background(m_color));
}

bool QSubItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit selected(this);
    return QWidget::eventFilter(watched, event);
}

void QSubItem::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet background by itself; without this
    // primitive the swatch would stay blank.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}

/*
 * Keeps one colour, paints it as a background and passes its own pointer in the click signal, so a
 * receiver knows which swatch was picked.
 */
#pragma once

#include <QColor>
#include <QMetaType>
#include <QWidget>

// One colour swatch of the colour strip.
class QSubItem : public QWidget
{
    Q_OBJECT

public:
    explicit QSubItem(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const;
    void setSelected(bool selected);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void selected(QSubItem *wid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

Q_DECLARE_METATYPE(QSubItem *)

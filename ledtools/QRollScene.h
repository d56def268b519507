#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QScrollArea;
class QSubItem;

// A one-row strip of colour swatches with two scroll buttons; the picked swatch
// is removed when the Delete key is released.
class QRollScene : public QFrame
{
    Q_OBJECT

public:
    explicit QRollScene(QWidget *parent = nullptr);

    void addItem(QWidget *item);
    QList<QWidget *> items() const { return m_items; }
    QWidget *currentItem() const { return m_current.data(); }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void remove(int index, QColor col);

public slots:
    void onLeft();
    void onRight();
    void onSelected(QSubItem *wid);

private:
    void removeCurrent();

    QScrollArea *m_scrollArea = nullptr;
    QHBoxLayout *m_itemLayout = nullptr;
    QList<QWidget *> m_items;
    QPointer<QWidget> m_current;
};

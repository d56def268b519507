/*
 * Lays out a row of widgets in a scroll area whose bars are hidden, so two buttons move the view
 * instead. An item reports a click through its selected signal; onSelected then clears the other
 * borders and remembers the item. Releasing Delete in the scroll area announces that item through
 * remove and destroys it.
 */
#include "QRollScene.h"

#include "QSubItem.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

QRollScene::QRollScene(QWidget *parent) : QFrame(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *left = new QPushButton(this);
    left->setIcon(QIcon(QStringLiteral(":/src/Icons/left_stretch.png")));
    left->setFixedSize(15, 32);
    connect(left, &QPushButton::clicked, this, &QRollScene::onLeft);

    auto *right = new QPushButton(this);
    right->setIcon(QIcon(QStringLiteral(":/src/Icons/right_stretch.png")));
    right->setFixedSize(15, 32);
    connect(right, &QPushButton::clicked, this, &QRollScene::onRight);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->horizontalScrollBar()->setSingleStep(31);
    m_scrollArea->installEventFilter(this);

    auto *content = new QWidget;
    m_itemLayout = new QHBoxLayout(content);
    // The stretch stays last in the layout and pushes the items to the left.
    m_itemLayout->addStretch(1);
    m_itemLayout->setSpacing(2);
    m_itemLayout->setContentsMargins(1, 1, 1, 1);
    m_scrollArea->setWidget(content);

    outer->addWidget(left, 0);
    outer->addWidget(m_scrollArea, 1);
    outer->addWidget(right, 0);

    setFixedHeight(33);
    setMinimumWidth(250);
}

void QRollScene::addItem(QWidget *item)
{
    // The item count is the slot just before the stretch: with two items the stretch sits at 2,
    // the new item takes 2 and the stretch moves to 3.
    m_itemLayout->insertWidget(m_items.size(), item, 0);
    m_items.append(item);
    // Connected by signature at run time, because a plain QWidget has no selected signal to name
    // at compile time.
    connect(item, SIGNAL(selected(QSubItem *)), this, SLOT(onSelected(QSubItem *)));
}

void QRollScene::onLeft()
{
    QScrollBar *bar = m_scrollArea->horizontalScrollBar();
    bar->setValue(std::max(bar->value() - bar->singleStep(), bar->minimum()));
}

void QRollScene::onRight()
{
    QScrollBar *bar = m_scrollArea->horizontalScrollBar();
    bar->setValue(std::min(bar->value() + bar->singleStep(), bar->maximum()));
}

void QRollScene::onSelected(QSubItem *wid)
{
    for (QWidget *item : qAsConst(m_items))
        if (auto *sub = qobject_cast<QSubItem *>(item))
            sub->setSelected(false);
    // A null argument just clears the selection.
    if (wid)
        wid->setSelected(true);
    m_current = wid;
}

void QRollScene::removeCurrent()
{
    if (!m_current)
        return;
    QWidget *item = m_current.data();
    m_itemLayout->removeWidget(item);
    const int index = m_items.indexOf(item);
    auto *sub = qobject_cast<QSubItem *>(item);
    // Emitted while the item is still in the list, so the index is its position before removal.
    emit remove(index, sub ? sub->color() : QColor());
    m_items.removeAll(item);
    delete item;
    m_current = nullptr;
}

bool QRollScene::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollArea && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
        removeCurrent();
    // The key is passed on, not consumed.
    return QFrame::eventFilter(watched, event);
}

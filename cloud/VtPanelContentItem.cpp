/*
 * Shows cards side by side in a form's horizontal layout and keeps them in a list in the same
 * order.
 */
#include "VtPanelContentItem.h"

#include "ui_VtPanelContentItem.h"

VtPanelContentItem::VtPanelContentItem(QWidget *parent) : VtPanelContentItem(QString(), parent)
{}

VtPanelContentItem::VtPanelContentItem(const QString &name, QWidget *parent)
    : QFrame(parent), ui(new Ui::VtPanelContentItem)
{
    // Must come before setupUi, which names the widget only while it has no name.
    if (!name.isEmpty())
        setObjectName(name);
    ui->setupUi(this);
}

VtPanelContentItem::~VtPanelContentItem()
{
    delete ui;
}

void VtPanelContentItem::addItem(QWidget *w)
{
    if (!w)
        return;
    // The number of cards so far is the index just behind the last one.
    ui->horizontalLayout->insertWidget(items.size(), w);
    items.append(w);
}

void VtPanelContentItem::clearItems()
{
    for (QWidget *w : qAsConst(items))
        ui->horizontalLayout->removeWidget(w);
    items.clear();
}

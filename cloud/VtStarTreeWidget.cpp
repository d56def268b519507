/*
 * Builds a table that grows by one top-level row for each star the login manager announces. The
 * constructor subscribes first and then asks for the list, so stars announced while loadStarList
 * is still running are not missed. Rows hold copied texts and are not removed here, so a star
 * announced twice appears twice.
 */
#include "VtStarTreeWidget.h"

#include "VtRegisterLoginManager.h"
#include "VtStart.h"
#include "ui_VtStarTreeWidget.h"

#include <QTreeWidgetItem>

VtStarTreeWidget::VtStarTreeWidget(QWidget *parent) : QFrame(parent), ui(new Ui::VtStarTreeWidget)
{
    ui->setupUi(this);
    ui->treeWidget->setHeaderLabels({tr("地区"), tr("姓名"), tr("职位")});
    ui->treeWidget->setColumnWidth(0, 350);
    ui->treeWidget->setColumnWidth(1, 350);
    VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
    connect(manager, &VtRegisterLoginManager::starAdded, this,
            [this](VtStart *star, bool) { addLine(star); });
    manager->loadStarList();
}

VtStarTreeWidget::~VtStarTreeWidget()
{
    delete ui;
}

QTreeWidget *VtStarTreeWidget::treeWidget() const
{
    return ui->treeWidget;
}

void VtStarTreeWidget::addLine(VtStart *star)
{
    if (!star)
        return;
    auto *item = new QTreeWidgetItem;
    item->setText(0, star->address());
    item->setText(1, star->name());
    item->setText(2, star->profession());
    // The tree takes ownership of the item. The column numbers above must keep the order of the
    // header labels.
    ui->treeWidget->addTopLevelItem(item);
}

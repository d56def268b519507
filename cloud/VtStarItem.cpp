/*
 * Copies a star's texts into a card once, in the constructor, and keeps no pointer to the star.
 * Number, description and separator are filled but hidden, so the visible card is name, region and
 * job title. A null star gives a card with empty texts.
 */
#include "VtStarItem.h"

#include "VtStart.h"
#include "ui_VtStarItem.h"

VtStarItem::VtStarItem(VtStart *star, QWidget *parent) : QFrame(parent), ui(new Ui::VtStarItem)
{
    ui->setupUi(this);
    ui->label->hide();
    if (star)
    {
        name = star->name();
        profession = star->profession();
        address = star->address();
        number = star->number();
        description = star->description();
    }
    setStyleSheet(QStringLiteral(
        "QLabel,QTextBrowser{font-size: 12px;font-family: 'Microsoft YaHei';color:black;}"));
    ui->labelName->setText(name);
    ui->labelAddr->setText(address);
    ui->labelProfession->setText(profession);
    ui->labelNumber->setText(number);
    ui->textBrowserDes->setPlainText(description);
    ui->textBrowserDes->hide();
    ui->line->hide();
    ui->labelNumber->hide();
}

VtStarItem::~VtStarItem()
{
    delete ui;
}

#include "VtServerPersonItem.h"

#include "DecodeOperator.h"
#include "VtServerPerson.h"
#include "ui_VtServerPersonItem.h"

#include <QPixmap>

VtServerPersonItem::VtServerPersonItem(VtServerPerson *person, QWidget *parent)
    : QFrame(parent), ui(new Ui::VtServerPersonItem)
{
    ui->setupUi(this);
    ui->label->setFixedSize(200, 153);
    if (DecodeOperator::instance()->isChinese())
    {
        ui->labelWhatsApp->hide();
        ui->labelWhatsApp_->hide();
    }
    if (person)
    {
        picture = person->picture();
        name = person->name();
        telephone = person->telephone();
        email = person->email();
        wechat = person->wechat();
        whatsapp = person->whatsapp();
        country = person->country();
    }
    setStyleSheet(QStringLiteral(
        "QLabel,QTextBrowser{font-size: 12px;font-family: 'Microsoft YaHei';color:black;}"));
    QPixmap pixmap;
    if (!picture.isEmpty() && pixmap.load(picture))
        ui->label->setPixmap(
            pixmap.scaled(200, 153, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->labelName->setText(name);
    ui->labelCountry->setText(country);
    ui->labelEmail_->setText(email);
    ui->labelNumber_->setText(telephone);
    ui->labelWeChat_->setText(wechat);
    ui->labelWhatsApp_->setText(whatsapp);
    update();
}

VtServerPersonItem::~VtServerPersonItem()
{
    delete ui;
}

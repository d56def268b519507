/*
 * Fills one contact card inside its constructor: the person's texts are copied into the card,
 * shown in the labels, and the photograph follows later from a worker thread. The person pointer
 * is read only during construction, so later changes to that object do not reach the card. A null
 * person leaves the texts empty and starts no picture load.
 */
#include "VtServerPersonItem.h"

#include "DecodeOperator.h"
#include "VtServerPerson.h"
#include "ui_VtServerPersonItem.h"

#include "PictureReader.h"

#include <QFutureWatcher>
#include <QPixmap>
#include <QtConcurrent>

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
    if (!picture.isEmpty())
    {
        // Decoded and scaled on a worker; a picture too large is never decoded.
        auto *watcher = new QFutureWatcher<QImage>(this);
        // Connected before setFuture, so a fast worker cannot finish unheard. With the card as
        // context and as the watcher's parent, a card deleted early drops the callback instead of
        // running it on a dead object.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
            const QImage image = watcher->result();
            if (!image.isNull())
                ui->label->setPixmap(QPixmap::fromImage(image));
            watcher->deleteLater();
        });
        // The worker gets its own copy of the path and touches no widget. It returns a QImage
        // because QPixmap belongs to the GUI thread, where the callback above converts it.
        const QString path = picture;
        watcher->setFuture(QtConcurrent::run([path] {
            const QImage image = PictureReader::read(path);
            return image.isNull()
                       ? image
                       : image.scaled(200, 153, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }));
    }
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

#include "DecodeShowEDIDImage.h"

#include "ui_DecodeShowEDIDImage.h"

#include <QPalette>

DecodeShowEDIDImage::DecodeShowEDIDImage(QWidget *parent)
    : QDialog(parent), ui(new Ui::DecodeShowEDIDImage)
{
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &QDialog::close);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(tr("管理EDID"));
}

DecodeShowEDIDImage::~DecodeShowEDIDImage()
{
    delete ui;
}

void DecodeShowEDIDImage::setImage(const QPixmap &image)
{
    m_image = image;
    paintBackground();
}

void DecodeShowEDIDImage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    paintBackground();
}

void DecodeShowEDIDImage::paintBackground()
{
    if (m_image.isNull())
        return;
    QPalette palette;
    palette.setBrush(backgroundRole(), QBrush(m_image.scaled(size(), Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation)));
    setPalette(palette);
}

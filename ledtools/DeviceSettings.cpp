/*
 * Runs a small dialog that edits two device settings, which DecodeOperator holds as plain strings.
 * The constructor sets defaults first and then loads the stored values over them. The two push
 * buttons just close the dialog with accept or reject; storing the input takes a separate call to
 * saveDeviceParas.
 */
#include "DeviceSettings.h"

#include "DecodeOperator.h"
#include "ui_DeviceSettings.h"

#include <QButtonGroup>
#include <QIntValidator>

namespace {

// This text is both the stored value and the key that loading compares with, so changing it
// orphans settings saved earlier.
QString smallCard()
{
    return QStringLiteral("小发送卡(130w)");
}

QString largeCard()
{
    return QStringLiteral("大发送卡(230w)");
}

} // namespace

DeviceSettings::DeviceSettings(QWidget *parent) : QDialog(parent), ui(new Ui::DeviceSetting)
{
    ui->setupUi(this);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->radioButton_3);
    group->addButton(ui->radioButton_4);
    ui->radioButton_3->setChecked(true);
    ui->lineEdit_backrack->setValidator(new QIntValidator(1, 1000, ui->lineEdit_backrack));
    connect(ui->pushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QDialog::reject);
    loadDeviceParas();
}

DeviceSettings::~DeviceSettings()
{
    delete ui;
}

void DeviceSettings::loadDeviceParas()
{
    DecodeOperator *op = DecodeOperator::instance();
    const QString backRack = op->devParas1();
    const QString card = op->devParas2();
    // Needs an exact match. Any other text, including an empty one, leaves the selection alone,
    // which during construction is radioButton_3.
    if (card == smallCard())
        ui->radioButton_4->setChecked(true);
    if (!backRack.isEmpty())
        ui->lineEdit_backrack->setText(backRack);
}

void DeviceSettings::saveDeviceParas()
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setDevParas1(ui->lineEdit_backrack->text());
    op->setDevParas2(ui->radioButton_4->isChecked() ? smallCard() : largeCard());
}

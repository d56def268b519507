#include "VtPeerAddDlg.h"

#include "ui_VtPeerAddDlg.h"

#include "VtMessageBox.h"

VtPeerAddDlg::VtPeerAddDlg(QWidget *parent) : QDialog(parent), ui(new Ui::VtPeerAddDlg)
{
    ui->setupUi(this);
    ui->lineEditPeerName->setText(QStringLiteral("dest"));
    ui->lineEditPeerIP->setText(QStringLiteral("192.168.2.198"));
    ui->spinBoxPort->setValue(5004);
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &VtPeerAddDlg::onOK);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &VtPeerAddDlg::reject);
}

VtPeerAddDlg::~VtPeerAddDlg()
{
    delete ui;
}

QString VtPeerAddDlg::name() const
{
    return ui->lineEditPeerName->text();
}

QString VtPeerAddDlg::ip() const
{
    return ui->lineEditPeerIP->text();
}

int VtPeerAddDlg::port() const
{
    return ui->spinBoxPort->value();
}

void VtPeerAddDlg::setName(const QString &name)
{
    ui->lineEditPeerName->setText(name);
}

void VtPeerAddDlg::setIP(const QString &ip)
{
    ui->lineEditPeerIP->setText(ip);
}

void VtPeerAddDlg::setPort(int port)
{
    ui->spinBoxPort->setValue(port);
}

void VtPeerAddDlg::onOK()
{
    if (name().isEmpty() || ip().isEmpty() || port() == 0)
    {
        VtMessageBox::information(this, tr("提示"), tr("数据不能为空"), QMessageBox::Ok);
        return;
    }
    accept();
}

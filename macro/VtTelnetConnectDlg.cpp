#include "VtTelnetConnectDlg.h"

#include "VtMessageBox.h"
#include "VtTelnetManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

VtTelnetConnectDlg::VtTelnetConnectDlg(QWidget *parent)
    : QDialog(parent), mHostEdit(new QLineEdit(this)), mPortBox(new QSpinBox(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("host/IP"), this), 0, 0);
    grid->addWidget(mHostEdit, 0, 1);
    grid->addWidget(new QLabel(tr("port"), this), 1, 0);
    mPortBox->setRange(1, 65535);
    mPortBox->setValue(23);
    grid->addWidget(mPortBox, 1, 1);
    grid->addItem(new QSpacerItem(74, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);
    connect(ok, &QPushButton::clicked, this, &VtTelnetConnectDlg::onOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VtTelnetConnectDlg::onOK()
{
    const QString host = mHostEdit->text();
    if (host.isEmpty())
    {
        VtMessageBox::information(this, tr("提示"), tr("host/ip 不能为空"));
        return;
    }
    VtTelnetManager::instance()->connectToHost(host, quint16(mPortBox->value()));
    accept();
}

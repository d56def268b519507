#include "VtTelnetLogin.h"

#include "VtMessageBox.h"
#include "VtTelnetManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VtTelnetLogin::VtTelnetLogin(QWidget *parent)
    : QDialog(parent), mUserEdit(new QLineEdit(this)), mPasswordEdit(new QLineEdit(this))
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("账号"), this), 0, 0);
    grid->addWidget(mUserEdit, 0, 1);
    grid->addWidget(new QLabel(tr("密码"), this), 1, 0);
    mPasswordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(mPasswordEdit, 1, 1);
    auto *row = new QHBoxLayout;
    auto *login = new QPushButton(tr("登录"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    row->addWidget(login);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0, 1, 2);
    // The entered account goes to the link before the dialog closes.
    connect(login, &QPushButton::clicked, this, &VtTelnetLogin::onOK);
    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    VtTelnetManager *link = VtTelnetManager::instance();
    connect(link, &VtTelnetManager::loggedIn, this, &QDialog::accept);
    connect(link, &VtTelnetManager::loginFailed, this, &VtTelnetLogin::onLoginFailed);
}

void VtTelnetLogin::onOK()
{
    VtTelnetManager::instance()->login(mUserEdit->text(), mPasswordEdit->text());
}

void VtTelnetLogin::onLoginFailed()
{
    VtMessageBox::information(this, tr("登录"), tr("登录失败"));
}

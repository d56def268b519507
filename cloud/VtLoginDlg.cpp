#include "VtLoginDlg.h"
#include "ui_VtLoginDlg.h"

#include "DecodeOperator.h"
#include "VtAccountInput.h"
#include "ShellLauncher.h"
#include "VtAccountMessages.h"
#include "VtGetbackPasswordDlg.h"
#include "VtMessageBox.h"
#include "VtPicLineEdit.h"
#include "VtRegisterDlg.h"
#include "VtRegisterLoginManager.h"
#include "VtResetPasswordDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

VtLoginDlg::VtLoginDlg(QWidget *parent) : QDialog(parent), ui(new Ui::VtLoginDlg)
{
    ui->setupUi(this);
    setFixedSize(450, 300);
    setWindowTitle(tr("登录"));

    DecodeOperator *op = DecodeOperator::instance();
    ui->language->addItem(QIcon(), QStringLiteral("中文"), 0);
    ui->language->addItem(QIcon(), QStringLiteral("English"), 1);
    ui->language->setCurrentIndex(op->language());
    connect(ui->language, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VtLoginDlg::onLanguageChanged);

    auto *accountEdit = new VtPicLineEdit;
    accountEdit->setPicPosition(0, 25);
    accountEdit->setPicture(QStringLiteral(":/src/Icons/number.png"), QSize(24, 24));
    accountEdit->setPlaceholderText(op->isChinese() ? tr("手机号或邮箱") : tr("邮箱"));
    ui->comboBox->setLineEdit(accountEdit);

    const QJsonArray infos = op->accountInfos();
    for (const QJsonValue &v : infos)
        ui->comboBox->addItem(v.toObject().value(QStringLiteral("number")).toString());

    ui->label->setFixedSize(188, 50);
    ui->label->setPixmap(
        QPixmap(QStringLiteral(":/src/Icons/LOGO1.png"))
            .scaled(ui->label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    ui->lineEdit_name->hide();
    ui->lineEdit_Password->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit_Password->setPicPosition(0, 25);
    ui->lineEdit_Password->setPicture(QStringLiteral(":/src/Icons/password.png"), QSize(24, 24));

    connect(ui->toolButton_register, &QToolButton::clicked, this, &VtLoginDlg::onRegister);
    connect(ui->pushButton_Login, &QPushButton::clicked, this, &VtLoginDlg::onLogin);
    connect(ui->toolButton_forgetPass, &QToolButton::clicked, this, &VtLoginDlg::onForgetPassWord);
    connect(ui->toolButton_straight, &QToolButton::clicked, this, &VtLoginDlg::useDirectly);
    VtRegisterLoginManager *mgr = VtRegisterLoginManager::instance();
    connect(mgr, &VtRegisterLoginManager::errorCode, this, &VtLoginDlg::onErrorCode);
    connect(mgr, &VtRegisterLoginManager::requestError, this, &VtLoginDlg::onRequestError);
    connect(mgr, &VtRegisterLoginManager::requestTimeOut, this, &VtLoginDlg::onRequestTimeout);

    setStyleSheet(resourceStyleSheet());
}

VtLoginDlg::~VtLoginDlg()
{
    delete ui;
}

QString VtLoginDlg::resourceStyleSheet(const QString &folder)
{
    QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QString sheet;
    for (const QString &name : names)
    {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly))
            sheet += QString::fromUtf8(f.readAll());
    }
    return sheet;
}

void VtLoginDlg::closeEvent(QCloseEvent *event)
{
    emit rejected();
    QDialog::closeEvent(event);
}

void VtLoginDlg::onLogin()
{
    account = ui->comboBox->currentText();
    password = ui->lineEdit_Password->text();
    if (account.isEmpty() || password.isEmpty())
    {
        VtMessageBox::information(this, tr("提示"), tr("账号密码不能为空!"));
        return;
    }
    const bool email = account.contains(QLatin1Char('@'));
    if (!(email ? VtAccountInput::isEmailAddress(account) : VtAccountInput::isPhoneNumber(account)))
    {
        VtMessageBox::information(this, tr("提示"), tr("邮箱或手机号码不符合规范!"));
        return;
    }
    ui->pushButton_Login->setEnabled(false);
    waiting = true;
    VtRegisterLoginManager::instance()->login(account, password);
}

void VtLoginDlg::onErrorCode(RequestOperator oper, int nErrorCode, QVariant value)
{
    if (oper != Login)
        return;
    // After the wait has ended only a late success still counts.
    if (!waiting && nErrorCode != 10)
        return;
    waiting = false;
    ui->pushButton_Login->setEnabled(true);
    DecodeOperator *op = DecodeOperator::instance();
    if (showErrorCodeMessage(nErrorCode) && nErrorCode == 10)
    {
        const QJsonObject answer = value.toJsonObject();
        if (answer.isEmpty())
            return;
        const QString number = ui->comboBox->currentText();
        const QString userName = answer.value(QStringLiteral("userName")).toString();
        op->setAccountInfo(QJsonObject{
            {QStringLiteral("userName"), userName},
            {QStringLiteral("company"), answer.value(QStringLiteral("company")).toString()}});
        op->addAccountInfo(number, userName);
        op->setLoginAccount(account, password);
        accept();
        return;
    }
    op->setLoginAccount(QString(), QString());
}

void VtLoginDlg::onRequestError(RequestOperator oper, QNetworkReply::NetworkError error)
{
    if (oper != Login || !waiting)
        return;
    waiting = false;
    // A host that has just let a request run out of time is not asked again at once.
    if (error == QNetworkReply::TimeoutError)
        VtMessageBox::information(this, tr("提示"), tr("请求超时!"));
    else
        VtMessageBox::information(this, tr("提示"), accountNetworkErrorMessage());
    ui->pushButton_Login->setEnabled(true);
}

void VtLoginDlg::onRequestTimeout(RequestOperator oper)
{
    if (oper != Login || !waiting)
        return;
    waiting = false;
    VtMessageBox::information(this, tr("提示"), tr("请求超时!"));
    ui->pushButton_Login->setEnabled(true);
}

void VtLoginDlg::useDirectly()
{
    DecodeOperator::instance()->setLoginState(false);
    accept();
}

void VtLoginDlg::onLanguageChanged(int index)
{
    Q_UNUSED(index);
    if (VtMessageBox::question(this, tr("提示"), tr("请重启软件以切换语言"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    DecodeOperator::instance()->setLanguage(ui->language->currentData().toInt());
    ShellLauncher::execute(QStringLiteral("runas"), QCoreApplication::applicationFilePath(),
                           QString(), QCoreApplication::applicationDirPath(),
                           ShellLauncher::ShowNormal);
    QCoreApplication::quit();
}

void VtLoginDlg::onForgetPassWord()
{
    VtGetbackPasswordDlg recovery(this);
    if (recovery.exec() != QDialog::Accepted || recovery.emailMode)
        return;
    VtResetPasswordDlg reset(recovery.userName(), this);
    if (reset.exec() == QDialog::Accepted)
        ui->lineEdit_Password->clear();
}

void VtLoginDlg::onRegister()
{
    VtRegisterDlg dialog(this);
    dialog.exec();
}

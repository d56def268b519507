#include "VtGetbackPasswordDlg.h"
#include "ui_VtGetbackPasswordDlg.h"

#include "DecodeOperator.h"
#include "VtAccountInput.h"
#include "VtAccountMessages.h"
#include "VtMessageBox.h"
#include "VtRegisterLoginManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
int g_countdownInterval = 1000;
}

void VtGetbackPasswordDlg::setCountdownInterval(int ms)
{
    g_countdownInterval = ms;
}

VtGetbackPasswordDlg::VtGetbackPasswordDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::VtGetbackPasswordDlg)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VtGetbackPasswordDlg"));
    setWindowTitle(tr("重置密码"));
    setFixedSize(450, 300);
    m_english = !DecodeOperator::instance()->isChinese();
    if (m_english)
        ui->lineEditNumber->setPlaceholderText(tr("邮箱"));
    ui->toolButton->setIcon(QIcon(QStringLiteral(":/src/Icons/refresh.png")));

    m_timer.setInterval(g_countdownInterval);
    connect(&m_timer, &QTimer::timeout, this, &VtGetbackPasswordDlg::onTimeOut);
    connect(ui->toolButton_getSMS, &QToolButton::clicked, this, &VtGetbackPasswordDlg::onGetSMS);
    connect(ui->toolButton_OK, &QToolButton::clicked, this, &VtGetbackPasswordDlg::onOK);
    connect(ui->toolButton, &QToolButton::clicked, ui->frame, &VtVerificationCodeFrame::refresh);
    VtRegisterLoginManager *mgr = VtRegisterLoginManager::instance();
    connect(mgr, &VtRegisterLoginManager::requestFinished, this,
            &VtGetbackPasswordDlg::onRequestFinished);
    connect(mgr, &VtRegisterLoginManager::requestError, this,
            &VtGetbackPasswordDlg::onRequestError);
    connect(mgr, &VtRegisterLoginManager::requestTimeOut, this,
            &VtGetbackPasswordDlg::onRequestTimeout);
    connect(ui->lineEditNumber, &QLineEdit::editingFinished, this,
            &VtGetbackPasswordDlg::onUserNameEditFinished);
}

VtGetbackPasswordDlg::~VtGetbackPasswordDlg()
{
    delete ui;
}

void VtGetbackPasswordDlg::hint(const QString &text)
{
    VtMessageBox::information(this, tr("提示"), text);
}

void VtGetbackPasswordDlg::onUserNameEditFinished()
{
    const bool phone = !ui->lineEditNumber->text().contains(QLatin1Char('@'));
    ui->lineEdit_SMS->setEnabled(phone);
    ui->toolButton_getSMS->setEnabled(phone);
}

void VtGetbackPasswordDlg::onGetSMS()
{
    const QString name = ui->lineEditNumber->text();
    if (name.isEmpty())
        return hint(tr("请输入邮箱或电话号码！"));
    if (name.contains(QLatin1Char('@')))
        return hint(tr("邮箱无需获取验证码!"));
    if (!VtAccountInput::isPhoneNumber(name))
        return hint(tr("邮箱或者手机号码不符合规范!"));
    if (!VtAccountInput::captchaMatches(ui->lineEdit_VerificationCode->text(), ui->frame->code()))
        return hint(tr("验证码错误!"));
    VtRegisterLoginManager::instance()->getSMS(name, 1);
    m_timer.start();
    ui->toolButton_getSMS->setEnabled(false);
}

void VtGetbackPasswordDlg::onTimeOut()
{
    if (m_countdown != 0)
    {
        --m_countdown;
        ui->toolButton_getSMS->setText(QStringLiteral("%1%2").arg(m_countdown).arg(tr("秒")));
        return;
    }
    m_timer.stop();
    m_countdown = 59;
    ui->toolButton_getSMS->setEnabled(true);
    ui->toolButton_getSMS->setText(tr("获取验证码"));
}

void VtGetbackPasswordDlg::onOK()
{
    ui->toolButton_OK->setEnabled(false);
    m_userName = ui->lineEditNumber->text();
    emailMode = false;
    auto refuse = [this](const QString &text) {
        hint(text);
        ui->toolButton_OK->setEnabled(true);
    };
    if (m_userName.isEmpty())
        return refuse(tr("请输入电话号码！"));
    emailMode = m_userName.contains(QLatin1Char('@'));
    if (!(emailMode ? VtAccountInput::isEmailAddress(m_userName)
                    : VtAccountInput::isPhoneNumber(m_userName)))
        return refuse(tr("邮箱或者手机号码不符合规范!"));
    if (!VtAccountInput::captchaMatches(ui->lineEdit_VerificationCode->text(), ui->frame->code()))
        return refuse(tr("验证码不匹配!"));
    if (emailMode)
    {
        VtRegisterLoginManager::instance()->changePassword(m_userName, QString());
        return;
    }
    const QString sms = ui->lineEdit_SMS->text();
    if (sms.isEmpty())
        return refuse(tr("短信验证码不能为空!"));
    if (sms == m_smsCode)
    {
        accept();
        return;
    }
    refuse(tr("短信验证码输入不正确!"));
}

void VtGetbackPasswordDlg::onRequestFinished(RequestOperator oper, QByteArray array)
{
    if (oper != VerificationCode && oper != ChangePasswordByEmail)
        return;
    const QJsonObject answer = QJsonDocument::fromJson(array).object();
    if (answer.isEmpty())
        return;
    int code = 0;
    if (!readErrorCode(answer, &code))
    {
        hint(tr("无法识别服务器信息!"));
        ui->toolButton_OK->setEnabled(true);
        return;
    }
    if (!showErrorCodeMessage(code))
    {
        ui->toolButton_OK->setEnabled(true);
        return;
    }
    if (oper == VerificationCode)
    {
        m_smsCode = answer.value(QStringLiteral("validate")).toVariant().toString();
        return;
    }
    hint(tr("邮件已发送,请检查邮箱并修改密码!"));
    accept();
}

void VtGetbackPasswordDlg::onRequestError(RequestOperator oper, QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (oper != VerificationCode && oper != ChangePasswordByEmail)
        return;
    hint(accountNetworkErrorMessage());
    ui->toolButton_OK->setEnabled(true);
}

void VtGetbackPasswordDlg::onRequestTimeout(RequestOperator oper)
{
    if (oper != VerificationCode && oper != ChangePasswordByEmail)
        return;
    hint(tr("请求超时!"));
    ui->toolButton_OK->setEnabled(true);
}

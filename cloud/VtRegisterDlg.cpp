/*
 * Checks the registration form, sends it through the shared login manager and shows the outcome. A
 * phone registration takes two requests: onGetSMS asks for a code, whose answer fills expectedSms,
 * and onRegister compares the typed code with it before sending. An e-mail address skips the code.
 * Answers, errors and time-outs come back as manager signals tagged with an operator, and the
 * handlers let through only the two operators this dialog uses. Each button is disabled while its
 * request or countdown runs, so every way out has to enable it again.
 */
#include "VtRegisterDlg.h"
#include "ui_VtRegisterDlg.h"

#include "DecodeOperator.h"
#include "VtAccountInput.h"
#include "VtAccountMessages.h"
#include "VtMessageBox.h"
#include "VtRegisterLoginManager.h"
#include "VtRequestWorker.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
int g_countdownInterval = 1000;
}

void VtRegisterDlg::setCountdownInterval(int ms)
{
    g_countdownInterval = ms;
}

VtRegisterDlg::VtRegisterDlg(QWidget *parent) : QDialog(parent), ui(new Ui::VtRegisterDlg)
{
    ui->setupUi(this);
    setWindowTitle(tr("注册账号"));
    setFixedSize(450, 400);
    englishInterface = !DecodeOperator::instance()->isChinese();

    ui->lineEdit_Number->setPlaceholderText(englishInterface ? tr("邮箱") : tr("手机或邮箱"));
    ui->lineEdit_Number->setInputMethodHints(Qt::ImhNone);
    ui->lineEdit_Pass->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit_AgainPass->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->comboBoxProfession->addItems(
        {tr("播控师"), tr("音响师"), tr("灯光师"), tr("音视频工程师"), tr("灯光助理"), tr("其他")});
    ui->comboBoxProfession->setCurrentIndex(0);
    ui->horizontalLayout_sms->setStretch(0, 1);
    ui->horizontalLayout_register->setStretch(0, 1);
    ui->toolButton->setIcon(QIcon(QStringLiteral(":/src/Icons/refresh.png")));

    // The interval is read once here, so setCountdownInterval affects only dialogs built after it.
    timer.setInterval(g_countdownInterval);
    connect(&timer, &QTimer::timeout, this, &VtRegisterDlg::onTimeOut);
    connect(ui->toolButton_GetSMS, &QToolButton::clicked, this, &VtRegisterDlg::onGetSMS);
    connect(ui->toolButton_Register, &QToolButton::clicked, this, &VtRegisterDlg::onRegister);
    connect(ui->toolButton, &QToolButton::clicked, ui->frameVerificationCode,
            &VtVerificationCodeFrame::refresh);
    VtRegisterLoginManager *mgr = VtRegisterLoginManager::instance();
    // The manager is shared by the whole process, so answers to requests sent elsewhere arrive
    // here too; the slots sort them out by operator.
    connect(mgr, &VtRegisterLoginManager::requestFinished, this, &VtRegisterDlg::onRequestFinished);
    connect(mgr, &VtRegisterLoginManager::requestError, this, &VtRegisterDlg::onRequestError);
    connect(mgr, &VtRegisterLoginManager::requestTimeOut, this, &VtRegisterDlg::onRequestTimeout);
    connect(ui->lineEdit_Number, &QLineEdit::editingFinished, this,
            &VtRegisterDlg::onUserNameEditFinished);
}

VtRegisterDlg::~VtRegisterDlg()
{
    delete ui;
}

void VtRegisterDlg::hint(const QString &text)
{
    VtMessageBox::information(this, tr("提示"), text);
}

bool VtRegisterDlg::captchaPasses() const
{
    return VtAccountInput::captchaMatches(ui->lineEdit_VerificationCode->text(),
                                          ui->frameVerificationCode->verificationCode());
}

void VtRegisterDlg::onUserNameEditFinished()
{
    // An '@' is what marks an e-mail address throughout this dialog. Anything else, even an empty
    // field, counts as a phone number and leaves the code field and button enabled.
    const bool phone = !ui->lineEdit_Number->text().contains(QLatin1Char('@'));
    ui->lineEdit_SMS->setEnabled(phone);
    ui->toolButton_GetSMS->setEnabled(phone);
}

void VtRegisterDlg::onGetSMS()
{
    const QString number = ui->lineEdit_Number->text();
    // hint() returns nothing, so "return hint(...)" shows the message and leaves. The checks run
    // before the request, and the countdown starts only once they have all passed.
    if (number.isEmpty())
        return hint(tr("请输入邮箱或者手机号码!"));
    if (number.contains(QLatin1Char('@')))
        return hint(tr("邮箱无需获取验证码!"));
    if (!VtAccountInput::isPhoneNumber(number))
        return hint(tr("邮箱或者手机号码不符合规范!"));
    if (!captchaPasses())
        return hint(tr("验证码错误!"));
    VtRegisterLoginManager::instance()->getSMS(number, 0);
    timer.start();
    ui->toolButton_GetSMS->setEnabled(false);
}

void VtRegisterDlg::onTimeOut()
{
    // Counts from 59: the first tick shows 58, the 59th shows 0, and the 60th comes here with 0,
    // stops the timer and gives the button back. At 1000 ms a tick that is one minute.
    if (countdown != 0)
    {
        --countdown;
        ui->toolButton_GetSMS->setText(QStringLiteral("%1%2").arg(countdown).arg(tr("秒")));
        return;
    }
    timer.stop();
    countdown = 59;
    ui->toolButton_GetSMS->setEnabled(true);
    ui->toolButton_GetSMS->setText(tr("获取验证码"));
}

void VtRegisterDlg::onRegister()
{
    // Disabled before any check, so a second click cannot send the form twice. From here on either
    // refuse() or the handling of the answer, error or time-out must enable it again.
    ui->toolButton_Register->setEnabled(false);
    const QString userName = ui->lineEditUserName->text();
    const QString company = ui->lineEdit_comName->text();
    const QString profession = ui->comboBoxProfession->currentText();
    const QString number = ui->lineEdit_Number->text();
    const QString pass = ui->lineEdit_Pass->text();
    const QString again = ui->lineEdit_AgainPass->text();
    const QString sms = ui->lineEdit_SMS->text();

    // Every failed check must leave through this helper; a plain return would leave the register
    // button disabled.
    auto refuse = [this](const QString &text) {
        hint(text);
        ui->toolButton_Register->setEnabled(true);
    };
    if (userName.isEmpty() || company.isEmpty() || profession.isEmpty() || number.isEmpty() ||
        pass.isEmpty())
        return refuse(tr("请输入完整信息！"));
    // Kept in a member because onRequestFinished needs it later to choose between the
    // activation-mail text and the plain success text.
    emailRegistration = number.contains(QLatin1Char('@'));
    if (!(emailRegistration ? VtAccountInput::isEmailAddress(number)
                            : VtAccountInput::isPhoneNumber(number)))
        return refuse(tr("邮箱或者手机号码不符合规范!"));
    if (pass != again)
        return refuse(tr("密码不匹配!"));
    if (!captchaPasses())
        return refuse(tr("验证码错误!"));
    if (!emailRegistration)
    {
        if (sms.isEmpty())
            return refuse(tr("手机验证码不能为空!"));
        // expectedSms is empty until a code answer has arrived, so up to then every typed code is
        // refused here.
        if (sms != expectedSms)
            return refuse(tr("手机验证码错误!"));
    }

    QJsonObject request;
    request.insert(QStringLiteral("userName"), userName);
    // The account goes under one of two keys, never both: "email" or "telephone".
    request.insert(emailRegistration ? QStringLiteral("email") : QStringLiteral("telephone"),
                   number);
    if (!DecodeOperator::instance()->isChinese())
        request.insert(QStringLiteral("lang"), QStringLiteral("en"));
    request.insert(QStringLiteral("company"), company);
    request.insert(QStringLiteral("password"), hashPassword(pass));
    request.insert(QStringLiteral("action"), QStringLiteral("Encrypted"));
    // The profession is sent as the text shown in the box, so its value depends on the translation
    // in use.
    request.insert(QStringLiteral("industry"), profession);
    VtRegisterLoginManager::instance()->registerUser(request);
}

void VtRegisterDlg::onRequestFinished(RequestOperator oper, QByteArray array)
{
    if (oper != Register && oper != VerificationCode)
        return;
    // A failed request delivers its (empty) body after the error, which has
    // already been reported.
    if (array.trimmed().isEmpty())
        return;
    const QJsonObject answer = QJsonDocument::fromJson(array).object();
    int code = 0;
    if (answer.isEmpty() || !readErrorCode(answer, &code))
    {
        // An answer we cannot read must not leave the request's button dead.
        hint(errorCodeMessage(-2));
        if (oper == Register)
            ui->toolButton_Register->setEnabled(true);
        else
        {
            // Ends the countdown early, so that a new code can be requested at once instead of
            // after the remaining ticks.
            timer.stop();
            ui->toolButton_GetSMS->setEnabled(true);
            ui->toolButton_GetSMS->setText(tr("获取验证码"));
        }
        return;
    }
    // From here on the code decides: a good registration closes the dialog, a good code request
    // stores the code, and a failure gives back the button of the request that failed.
    const bool success = showErrorCodeMessage(code);
    if (success && oper == Register)
    {
        hint(emailRegistration ? tr("激活邮件已发送,请检查邮箱予以激活!") : tr("注册成功!"));
        accept();
    }
    else if (success)
    {
        // Going through QVariant accepts the code as a JSON string or as a number: "1234" and 1234
        // both become "1234".
        expectedSms = answer.value(QStringLiteral("validate")).toVariant().toString();
    }
    else if (oper == VerificationCode)
    {
        if (timer.isActive())
            timer.stop();
        ui->toolButton_GetSMS->setEnabled(true);
        ui->toolButton_GetSMS->setText(tr("获取验证码"));
    }
    else
    {
        ui->toolButton_Register->setEnabled(true);
    }
}

void VtRegisterDlg::onRequestError(RequestOperator oper, QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (oper != Register && oper != VerificationCode)
        return;
    // The code button is left alone here: after a failed code request the countdown keeps running,
    // and onTimeOut enables the button at its end.
    hint(accountNetworkErrorMessage());
    ui->toolButton_Register->setEnabled(true);
}

void VtRegisterDlg::onRequestTimeout(RequestOperator oper)
{
    if (oper != Register && oper != VerificationCode)
        return;
    hint(tr("请求超时!"));
    ui->toolButton_Register->setEnabled(true);
}

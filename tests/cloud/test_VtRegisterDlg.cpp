#include "CloudFixture.h"
#include "VtRegisterDlg.h"
#include "VtRequestWorker.h"
#include "VtVerificationCodeFrame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class TestVtRegisterDlg : public QObject
{
    Q_OBJECT

    CloudFixture fx;

    static QLineEdit *edit(QDialog &d, const char *name) { return d.findChild<QLineEdit *>(name); }
    static QToolButton *button(QDialog &d, const char *name)
    {
        return d.findChild<QToolButton *>(name);
    }
    static void fillCaptcha(QDialog &d)
    {
        edit(d, "lineEdit_VerificationCode")
            ->setText(d.findChild<VtVerificationCodeFrame *>("frameVerificationCode")
                          ->verificationCode());
    }
    static void fill(QDialog &d, const QString &account, const QString &sms = QString())
    {
        edit(d, "lineEdit_Number")->setText(account);
        edit(d, "lineEditUserName")->setText("王五");
        edit(d, "lineEdit_comName")->setText("Stage Co");
        edit(d, "lineEdit_Pass")->setText("pw1");
        edit(d, "lineEdit_AgainPass")->setText("pw1");
        edit(d, "lineEdit_SMS")->setText(sms);
        fillCaptcha(d);
    }
    static void tick(QDialog &d, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            QMetaObject::invokeMethod(&d, "onTimeOut");
    }

private slots:
    void initTestCase()
    {
        fx.setUp();
        VtRegisterDlg::setCountdownInterval(1000000); // ticks are driven by hand
    }
    void cleanupTestCase() { fx.tearDown(); }
    void init() { fx.reset(); }

    void form()
    {
        VtRegisterDlg d;
        QCOMPARE(d.size(), QSize(450, 400));
        QCOMPARE(d.windowTitle(), QString("注册账号"));
        auto *prof = d.findChild<QComboBox *>("comboBoxProfession");
        QCOMPARE(prof->count(), 6);
        QCOMPARE(prof->currentText(), QString("播控师"));
        QCOMPARE(edit(d, "lineEdit_Number")->placeholderText(), QString("手机或邮箱"));
        QCOMPARE(edit(d, "lineEdit_Pass")->echoMode(), QLineEdit::Password);
    }

    void emailAccountDisablesSms()
    {
        VtRegisterDlg d;
        edit(d, "lineEdit_Number")->setText("a@example.com");
        QTest::mouseClick(button(d, "toolButton_GetSMS"), Qt::LeftButton);
        QCOMPARE(fx.messages->last().text, QString("邮箱无需获取验证码!"));
        emit edit(d, "lineEdit_Number")->editingFinished();
        QVERIFY(!edit(d, "lineEdit_SMS")->isEnabled());
        QVERIFY(!button(d, "toolButton_GetSMS")->isEnabled());
        edit(d, "lineEdit_Number")->setText("13800000000");
        emit edit(d, "lineEdit_Number")->editingFinished();
        QVERIFY(button(d, "toolButton_GetSMS")->isEnabled());
    }

    void smsChecks_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("captcha"); // "ok": the code itself
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "ok"
                               << "请输入邮箱或者手机号码!";
        QTest::newRow("bad phone") << "2380000000"
                                   << "ok"
                                   << "邮箱或者手机号码不符合规范!";
        QTest::newRow("wrong captcha") << "13800000000"
                                       << "zzzzz"
                                       << "验证码错误!";
    }
    void smsChecks()
    {
        QFETCH(QString, account);
        QFETCH(QString, captcha);
        QFETCH(QString, message);
        VtRegisterDlg d;
        edit(d, "lineEdit_Number")->setText(account);
        if (captcha == "ok")
            fillCaptcha(d);
        else
            edit(d, "lineEdit_VerificationCode")->setText(captcha);
        QTest::mouseClick(button(d, "toolButton_GetSMS"), Qt::LeftButton);
        QCOMPARE(fx.messages->texts(), QStringList({message}));
        QVERIFY(button(d, "toolButton_GetSMS")->isEnabled());
        QTest::qWait(30);
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void captchaIgnoresCaseAndBlanks()
    {
        fx.server->routeJson("POST", "/user/messagRegister", R"({"errorcode":"0","validate":"1"})");
        VtRegisterDlg d;
        const QString code =
            d.findChild<VtVerificationCodeFrame *>("frameVerificationCode")->verificationCode();
        QString typed = " ";
        for (QChar c : code)
            typed += QString(c.isUpper() ? c.toLower() : c.toUpper()) + " ";
        edit(d, "lineEdit_Number")->setText("13800000000");
        edit(d, "lineEdit_VerificationCode")->setText(typed);
        QTest::mouseClick(button(d, "toolButton_GetSMS"), Qt::LeftButton);
        QCOMPARE(fx.messages->count(), 0);
        QVERIFY(fx.server->waitForRequests(1));
        QCOMPARE(fx.lastBody("/user/messagRegister"), QJsonObject({{"telephone", "13800000000"}}));
    }

    void countdown()
    {
        fx.server->routeJson("POST", "/user/messagRegister", R"({"errorcode":"0","validate":"1"})");
        VtRegisterDlg d;
        edit(d, "lineEdit_Number")->setText("13800000000");
        fillCaptcha(d);
        QToolButton *sms = button(d, "toolButton_GetSMS");
        QTest::mouseClick(sms, Qt::LeftButton);
        QVERIFY(!sms->isEnabled());
        QCOMPARE(sms->text(), QString("获取验证码"));
        tick(d);
        QCOMPARE(sms->text(), QString("58秒"));
        tick(d, 58);
        QCOMPARE(sms->text(), QString("0秒"));
        QVERIFY(!sms->isEnabled());
        tick(d);
        QVERIFY(sms->isEnabled());
        QCOMPARE(sms->text(), QString("获取验证码"));
        tick(d); // the next countdown starts from 59 again
        QCOMPARE(sms->text(), QString("58秒"));
    }

    void realCountdownWithShortTicks()
    {
        fx.server->routeJson("POST", "/user/messagRegister", R"({"errorcode":"0","validate":"1"})");
        VtRegisterDlg::setCountdownInterval(5);
        VtRegisterDlg d;
        VtRegisterDlg::setCountdownInterval(1000000);
        edit(d, "lineEdit_Number")->setText("13800000000");
        fillCaptcha(d);
        QToolButton *sms = button(d, "toolButton_GetSMS");
        QTest::mouseClick(sms, Qt::LeftButton);
        QVERIFY(!sms->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(sms->isEnabled(), 5000);
        QCOMPARE(sms->text(), QString("获取验证码"));
    }

    void failedSmsAnswerRestoresTheButton()
    {
        fx.server->routeJson("POST", "/user/messagRegister", R"({"errorcode":"6"})");
        VtRegisterDlg d;
        edit(d, "lineEdit_Number")->setText("13800000000");
        fillCaptcha(d);
        QToolButton *sms = button(d, "toolButton_GetSMS");
        QTest::mouseClick(sms, Qt::LeftButton);
        tick(d, 2);
        QTRY_VERIFY(sms->isEnabled());
        QCOMPARE(sms->text(), QString("获取验证码"));
        QCOMPARE(fx.messages->last().text, QString("短信服务故障!"));
        QTest::mouseClick(sms, Qt::LeftButton);
        tick(d);
        QCOMPARE(sms->text(), QString("56秒"));
    }

    void registrationChecks_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("sms");
        QTest::addColumn<QString>("message");
        QTest::newRow("incomplete") << ""
                                    << "pw1"
                                    << ""
                                    << "请输入完整信息！";
        QTest::newRow("bad account") << "12"
                                     << "pw1"
                                     << ""
                                     << "邮箱或者手机号码不符合规范!";
        QTest::newRow("repeat empty") << "13800000000"
                                      << ""
                                      << "1"
                                      << "密码不匹配!";
        QTest::newRow("sms empty") << "13800000000"
                                   << "pw1"
                                   << ""
                                   << "手机验证码不能为空!";
        QTest::newRow("sms before any answer") << "13800000000"
                                               << "pw1"
                                               << "123"
                                               << "手机验证码错误!";
    }
    void registrationChecks()
    {
        QFETCH(QString, account);
        QFETCH(QString, again);
        QFETCH(QString, sms);
        QFETCH(QString, message);
        VtRegisterDlg d;
        fill(d, account, sms);
        edit(d, "lineEdit_AgainPass")->setText(again);
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QCOMPARE(fx.messages->texts(), QStringList({message}));
        QVERIFY(button(d, "toolButton_Register")->isEnabled());
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void phoneRegistration()
    {
        fx.server->routeJson("POST", "/user/messagRegister",
                             R"({"errorcode":"0","validate":987654})");
        fx.server->routeJson("POST", "/user/userRegister", R"({"errorcode":"0"})");
        VtRegisterDlg d;
        d.open();
        fill(d, "13800000000");
        QTest::mouseClick(button(d, "toolButton_GetSMS"), Qt::LeftButton);
        QVERIFY(fx.server->waitForRequests(1));
        QTest::qWait(200);
        edit(d, "lineEdit_SMS")->setText("987654");
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QVERIFY(!button(d, "toolButton_Register")->isEnabled());
        QTRY_COMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(fx.messages->last().text, QString("注册成功!"));
        const QJsonObject body = fx.lastBody("/user/userRegister");
        QCOMPARE(body["userName"].toString(), QString("王五"));
        QCOMPARE(body["telephone"].toString(), QString("13800000000"));
        QCOMPARE(body["company"].toString(), QString("Stage Co"));
        QCOMPARE(body["password"].toString(), hashPassword("pw1"));
        QCOMPARE(body["action"].toString(), QString("Encrypted"));
        QCOMPARE(body["industry"].toString(), QString("播控师"));
        QVERIFY(!body.contains("lang"));
    }

    // Without an account service address both requests say so, not "check the network".
    void unconfiguredServiceIsNamed()
    {
        VtServiceConfig::setAccountServiceUrl(QString());
        VtRegisterDlg d;
        d.open();
        fill(d, "13800000000", "1234");
        QTest::mouseClick(button(d, "toolButton_GetSMS"), Qt::LeftButton);
        QTRY_COMPARE(fx.messages->count(), 1);
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QTest::qWait(200);
        VtServiceConfig::setAccountServiceUrl(fx.server->baseUrl());
        QCOMPARE(fx.messages->texts(), QStringList({"未配置账户服务", "手机验证码错误!"}));
        edit(d, "lineEdit_Number")->setText("a@example.com");
        VtServiceConfig::setAccountServiceUrl(QString());
        fx.messages->clear();
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QTRY_COMPARE(fx.messages->count(), 1);
        QTest::qWait(200);
        VtServiceConfig::setAccountServiceUrl(fx.server->baseUrl());
        QCOMPARE(fx.messages->texts(), QStringList({"未配置账户服务"}));
        QVERIFY(button(d, "toolButton_Register")->isEnabled());
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void emailRegistrationInEnglish()
    {
        DecodeOperator::instance()->setLanguage(1);
        fx.server->routeJson("POST", "/user/emailRegister", R"({"errorcode":"0"})");
        VtRegisterDlg d;
        d.open();
        QCOMPARE(edit(d, "lineEdit_Number")->placeholderText(), QString("邮箱"));
        fill(d, "new@example.com");
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QTRY_COMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(fx.messages->last().text, QString("激活邮件已发送,请检查邮箱予以激活!"));
        const QJsonObject body = fx.lastBody("/user/emailRegister");
        QCOMPARE(body["email"].toString(), QString("new@example.com"));
        QCOMPARE(body["lang"].toString(), QString("en"));
    }

    void refusedAndUnreadableAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken") << QByteArray(R"({"errorcode":"14"})") << "邮箱已被注册!";
        QTest::newRow("code as number") << QByteArray(R"({"errorcode":14})") << "邮箱已被注册!";
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << "无法识别的错误信息!";
        QTest::newRow("no code") << QByteArray(R"({"msg":"?"})") << "无法识别的错误信息!";
    }
    void refusedAndUnreadableAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        fx.server->routeJson("POST", "/user/emailRegister", answer);
        VtRegisterDlg d;
        d.open();
        fill(d, "new@example.com");
        QTest::mouseClick(button(d, "toolButton_Register"), Qt::LeftButton);
        QTRY_VERIFY(button(d, "toolButton_Register")->isEnabled());
        QCOMPARE(fx.messages->last().text, message);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestVtRegisterDlg)
#include "test_VtRegisterDlg.moc"

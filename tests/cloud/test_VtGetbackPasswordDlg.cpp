/*
 * Drives the password recovery dialog through its widgets, as a user would, and checks its
 * messages, its result and the requests it sends. The fixture's local server plays the account
 * service and its catcher collects the messages. One fixture serves the whole run: init() empties
 * its routes, requests and messages, so a test must set its own route before it clicks. A phone
 * number needs an SMS code before OK accepts it, while an e-mail address makes OK itself send the
 * request.
 */
#include "CloudFixture.h"
#include "VtGetbackPasswordDlg.h"
#include "VtVerificationCodeFrame.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class TestVtGetbackPasswordDlg : public QObject
{
    Q_OBJECT

    CloudFixture fx;

    // Widgets are found by object name, and a name that no longer exists gives a null pointer that
    // the tests use unchecked. Renaming a widget in the dialog means renaming it here.
    static QLineEdit *edit(QDialog &d, const char *name) { return d.findChild<QLineEdit *>(name); }
    static QToolButton *button(QDialog &d, const char *name)
    {
        return d.findChild<QToolButton *>(name);
    }
    // Types the code that the captcha frame holds at this moment, so the captcha check passes and
    // the tests reach what comes after it.
    static void fill(QDialog &d, const QString &name)
    {
        edit(d, "lineEditNumber")->setText(name);
        edit(d, "lineEdit_VerificationCode")
            ->setText(d.findChild<VtVerificationCodeFrame *>("frame")->code());
    }

private slots:
    void initTestCase()
    {
        fx.setUp();
        VtGetbackPasswordDlg::setCountdownInterval(1000000);
    }
    void cleanupTestCase() { fx.tearDown(); }
    // Runs before each test function and each data row, so the message list and request count
    // start from zero every time.
    void init() { fx.reset(); }

    void form()
    {
        VtGetbackPasswordDlg d;
        QCOMPARE(d.windowTitle(), QString("重置密码"));
        QCOMPARE(d.size(), QSize(450, 300));
        QCOMPARE(d.objectName(), QString("VtGetbackPasswordDlg"));
        QCOMPARE(edit(d, "lineEditNumber")->placeholderText(), QString("手机号或邮箱"));
        QVERIFY(!d.emailMode);
    }

    void getSmsChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "请输入邮箱或电话号码！";
        QTest::newRow("email") << "a@b.cn"
                               << "邮箱无需获取验证码!";
        QTest::newRow("plus and country code") << "+8613800000000"
                                               << "邮箱或者手机号码不符合规范!";
        QTest::newRow("ten digits") << "1380000000"
                                    << "邮箱或者手机号码不符合规范!";
    }
    void getSmsChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        VtGetbackPasswordDlg d;
        fill(d, name);
        QTest::mouseClick(button(d, "toolButton_getSMS"), Qt::LeftButton);
        // The whole list is compared, so a second message would fail the row too.
        QCOMPARE(fx.messages->texts(), QStringList({message}));
        // Lets the event loop run, so that a request sent despite the bad input would reach the
        // server and be counted.
        QTest::qWait(30);
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void unconfiguredServiceIsNamed()
    {
        VtServiceConfig::setAccountServiceUrl(QString());
        VtGetbackPasswordDlg d;
        fill(d, "13800000000");
        QTest::mouseClick(button(d, "toolButton_getSMS"), Qt::LeftButton);
        QTRY_COMPARE(fx.messages->count(), 1);
        // Time for a second message or a late request to show up before the exact compares below.
        QTest::qWait(200);
        // Restored before the compares, as a failing QCOMPARE leaves the function at once and
        // fx.reset() does not set the URL again.
        VtServiceConfig::setAccountServiceUrl(fx.server->baseUrl());
        QCOMPARE(fx.messages->texts(), QStringList({"未配置账户服务"}));
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void phoneRecovery()
    {
        fx.server->routeJson("POST", "/user/change", R"({"errorcode":"0","validate":"5678"})");
        VtGetbackPasswordDlg d;
        // open() returns at once, unlike exec(), so the test can go on working with the dialog.
        d.open();
        fill(d, "13800000000");
        // Before any answer the typed code is compared with an empty one.
        edit(d, "lineEdit_SMS")->setText("5678");
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        QCOMPARE(fx.messages->last().text, QString("短信验证码输入不正确!"));
        QVERIFY(button(d, "toolButton_OK")->isEnabled());

        QTest::mouseClick(button(d, "toolButton_getSMS"), Qt::LeftButton);
        QVERIFY(!button(d, "toolButton_getSMS")->isEnabled());
        QVERIFY(fx.server->waitForRequests(1));
        QCOMPARE(fx.lastBody("/user/change"), QJsonObject({{"telephone", "13800000000"}}));
        // waitForRequests() is about the request reaching the server; the reply with "5678" still
        // has to travel back to the dialog before the code can match.
        QTest::qWait(200);
        // An empty field gets its own message, different from that of a wrong code.
        edit(d, "lineEdit_SMS")->clear();
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        QCOMPARE(fx.messages->last().text, QString("短信验证码不能为空!"));
        edit(d, "lineEdit_SMS")->setText("5678");
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.emailMode);
        QCOMPARE(d.userName(), QString("13800000000"));
    }

    void emailRecovery()
    {
        fx.server->routeJson("POST", "/user/emailApplyChangePassword", R"({"errorcode":"0"})");
        VtGetbackPasswordDlg d;
        d.open();
        fill(d, "x@example.com");
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        // Checked before the event loop runs again, while the answer cannot have been handled yet.
        QVERIFY(!button(d, "toolButton_OK")->isEnabled());
        QTRY_COMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(fx.messages->last().text, QString("邮件已发送,请检查邮箱并修改密码!"));
        QVERIFY(d.emailMode);
        QCOMPARE(fx.lastBody("/user/emailApplyChangePassword")["email"].toString(),
                 QString("x@example.com"));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("text 15") << QByteArray(R"({"errorcode":"15"})") << "邮箱未注册!";
        // A code sent as a JSON number is that number, not success.
        QTest::newRow("number 15") << QByteArray(R"({"errorcode":15})") << "邮箱未注册!";
        QTest::newRow("no code") << QByteArray(R"({"x":1})") << "无法识别服务器信息!";
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        fx.server->routeJson("POST", "/user/emailApplyChangePassword", answer);
        VtGetbackPasswordDlg d;
        d.open();
        fill(d, "x@example.com");
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        // The button is disabled while the request runs, so its return to enabled shows that the
        // answer has been handled and the message can be read.
        QTRY_VERIFY(button(d, "toolButton_OK")->isEnabled());
        QCOMPARE(fx.messages->last().text, message);
        // Rejected is 0, which is also the result that open() starts with, so this shows that the
        // dialog was not accepted.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void wrongCaptcha()
    {
        VtGetbackPasswordDlg d;
        fill(d, "13800000000");
        // Overwrites the right code typed by fill(), so the captcha is the only wrong input.
        edit(d, "lineEdit_VerificationCode")->setText("####");
        QTest::mouseClick(button(d, "toolButton_OK"), Qt::LeftButton);
        QCOMPARE(fx.messages->last().text, QString("验证码不匹配!"));
        QVERIFY(button(d, "toolButton_OK")->isEnabled());
    }
};

// The dialog is a widget and needs a QApplication, which the guiless main would not create.
QTEST_MAIN(TestVtGetbackPasswordDlg)
#include "test_VtGetbackPasswordDlg.moc"

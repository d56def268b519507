#include "CloudFixture.h"
#include "DataProtection.h"
#include "ShellLauncher.h"
#include "VtAccountMessages.h"
#include "VtGetbackPasswordDlg.h"
#include "VtLoginDlg.h"
#include "VtRequestWorker.h"
#include "VtResetPasswordDlg.h"
#include "VtVerificationCodeFrame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

class TestVtLoginDlg : public QObject
{
    Q_OBJECT

    CloudFixture fx;

    static QComboBox *account(VtLoginDlg &d) { return d.findChild<QComboBox *>("comboBox"); }
    static QLineEdit *password(VtLoginDlg &d)
    {
        return d.findChild<QLineEdit *>("lineEdit_Password");
    }
    static QPushButton *loginButton(VtLoginDlg &d)
    {
        return d.findChild<QPushButton *>("pushButton_Login");
    }

private slots:
    void initTestCase()
    {
        fx.setUp();
        ShellLauncher::setLaunchEnabled(false);
    }
    void cleanupTestCase() { fx.tearDown(); }
    void init()
    {
        fx.reset();
        DecodeOperator::instance()->settings()->remove("AccInfos");
        DecodeOperator::instance()->settings()->remove("Accounter");
        DecodeOperator::instance()->settings()->remove("LoginAccount");
    }

    void form()
    {
        VtLoginDlg d;
        QCOMPARE(d.size(), QSize(450, 300));
        QCOMPARE(d.windowTitle(), QString("登录"));
        QVERIFY(!d.findChild<QWidget *>("lineEdit_name")->isVisibleTo(&d));
        QCOMPARE(password(d)->echoMode(), QLineEdit::Password);
        QVERIFY(!password(d)->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(account(d)->lineEdit()->placeholderText(), QString("手机号或邮箱"));
        QCOMPARE(account(d)->count(), 0);
        QCOMPARE(account(d)->currentText(), QString());
        auto *lang = d.findChild<QComboBox *>("language");
        QCOMPARE(lang->count(), 2);
        QCOMPARE(lang->itemData(1).toInt(), 1);
        QVERIFY(loginButton(d)->isDefault());
        for (const char *name :
             {"toolButton_register", "toolButton_forgetPass", "toolButton_straight"})
            QVERIFY(d.findChild<QToolButton *>(name)->autoRaise());
        QCOMPARE(d.findChild<QToolButton *>("toolButton_straight")->text(),
                 QString("直接使用Vantrel助理"));
    }

    void savedAccountsFillTheCombo()
    {
        DecodeOperator::instance()->addAccountInfo("13800000001", "A");
        DecodeOperator::instance()->addAccountInfo("b@example.com", "B");
        VtLoginDlg d;
        QCOMPARE(account(d)->count(), 2);
        QCOMPARE(account(d)->currentText(), QString("13800000001"));
        account(d)->setCurrentIndex(1);
        QVERIFY(password(d)->text().isEmpty());
    }

    void accountValidation_data()
    {
        QTest::addColumn<QString>("acc");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("message"); // empty: the request is sent
        QTest::newRow("empty account") << ""
                                       << "pw"
                                       << "账号密码不能为空!";
        QTest::newRow("empty password") << "13800000000"
                                        << ""
                                        << "账号密码不能为空!";
        QTest::newRow("phone") << "13800000000"
                               << "pw"
                               << "";
        QTest::newRow("leading 0") << "03800000000"
                                   << "pw"
                                   << "邮箱或手机号码不符合规范!";
        QTest::newRow("ten digits") << "1380000000"
                                    << "pw"
                                    << "邮箱或手机号码不符合规范!";
        QTest::newRow("twelve digits") << "138000000000"
                                       << "pw"
                                       << "邮箱或手机号码不符合规范!";
        QTest::newRow("space") << "138 00000000"
                               << "pw"
                               << "邮箱或手机号码不符合规范!";
        QTest::newRow("a@abcd") << "a@abcd"
                                << "pw"
                                << "";
        QTest::newRow("a@abc") << "a@abc"
                               << "pw"
                               << "邮箱或手机号码不符合规范!";
        QTest::newRow("dotted") << "First.Last@Example.COM"
                                << "pw"
                                << "";
    }
    void accountValidation()
    {
        QFETCH(QString, acc);
        QFETCH(QString, pw);
        QFETCH(QString, message);
        FakeHttpServer::Reply hold;
        hold.body = R"({"errorcode":"9"})";
        hold.delayMs = 300;
        fx.server->route("POST", "/user/userLogin", hold);
        VtLoginDlg d;
        account(d)->setEditText(acc);
        password(d)->setText(pw);
        QTest::mouseClick(loginButton(d), Qt::LeftButton);
        if (message.isEmpty())
        {
            QVERIFY(!loginButton(d)->isEnabled());
            QVERIFY(fx.server->waitForRequests(1));
            const QJsonObject body = fx.lastBody("/user/userLogin");
            QCOMPARE(body.value(acc.contains('@') ? "email" : "telephone").toString(), acc);
            QTRY_VERIFY(loginButton(d)->isEnabled());
        }
        else
        {
            QCOMPARE(fx.messages->count(), 1);
            QCOMPARE(fx.messages->last().title, QString("提示"));
            QCOMPARE(fx.messages->last().text, message);
            QVERIFY(loginButton(d)->isEnabled());
            QTest::qWait(50);
            QCOMPARE(fx.server->requestCount(), 0);
        }
    }

    void refusedLoginWipesCredentials()
    {
        DecodeOperator::instance()->setLoginAccount("13800000000", "old");
        fx.server->routeJson("POST", "/user/userLogin", R"({"errorcode":"9"})");
        VtLoginDlg d;
        d.open();
        account(d)->setEditText("13800000000");
        password(d)->setText("wrong");
        QTest::mouseClick(loginButton(d), Qt::LeftButton);
        QTRY_VERIFY(loginButton(d)->isEnabled());
        QCOMPARE(fx.messages->texts(), QStringList({"用户名或者密码错误!"}));
        QString a = "x", p = "x";
        QVERIFY(DecodeOperator::instance()->savedLoginAccount(a, p));
        QVERIFY(a.isEmpty() && p.isEmpty());
        QVERIFY(d.isVisible());
    }

    void successfulLoginStoresTheAccount()
    {
        fx.server->routeJson("POST", "/user/userLogin",
                             R"({"errorcode":"10","userName":"张三","company":"ACME","extra":1})");
        for (int round = 0; round < 2; ++round)
        {
            VtLoginDlg d;
            d.open();
            account(d)->setEditText("13800000000");
            password(d)->setText("Secret-1");
            QTest::mouseClick(loginButton(d), Qt::LeftButton);
            QTRY_COMPARE(d.result(), int(QDialog::Accepted));
        }
        DecodeOperator *op = DecodeOperator::instance();
        QCOMPARE(op->accountInfo(), QJsonObject({{"userName", "张三"}, {"company", "ACME"}}));
        QCOMPARE(op->accountInfos().size(), 1);
        QCOMPARE(op->accountInfos()[0].toObject()["name"].toString(), QString("张三"));
        QString a, p;
        QVERIFY(op->savedLoginAccount(a, p));
        QCOMPARE(a, QString("13800000000"));
        QCOMPARE(p, QString("Secret-1"));
        QVERIFY(!op->settings()->value("LoginAccount").toString().contains("Secret-1"));
        QVERIFY(op->isLogin());
        QCOMPARE(fx.messages->count(), 0);
        op->setLoginState(false);
    }

    void emptySuccessAnswerKeepsTheDialogOpen()
    {
        VtLoginDlg d;
        d.open();
        QMetaObject::invokeMethod(&d, "onErrorCode", Q_ARG(RequestOperator, Login), Q_ARG(int, 10),
                                  Q_ARG(QVariant, QVariant(QJsonObject())));
        QVERIFY(d.isVisible());
        QVERIFY(DecodeOperator::instance()->accountInfo().isEmpty());
        // Other operators are ignored altogether.
        loginButton(d)->setEnabled(false);
        QMetaObject::invokeMethod(&d, "onErrorCode", Q_ARG(RequestOperator, VerificationCode),
                                  Q_ARG(int, 9), Q_ARG(QVariant, QVariant()));
        QVERIFY(!loginButton(d)->isEnabled());
        QCOMPARE(fx.messages->count(), 0);
    }

    // One failed login shows one box, whose text names the failure.
    void oneBoxPerFailedLogin_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("connection dropped") << "drop"
                                            << "请检查网络!";
        QTest::newRow("connection refused") << "refused"
                                            << "请检查网络!";
        QTest::newRow("server silent") << "silent"
                                       << "请求超时!";
        QTest::newRow("no account service configured") << "unconfigured"
                                                        << "未配置账户服务";
    }
    void oneBoxPerFailedLogin()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        FakeHttpServer own; // its own host: a silent one is not asked twice
        FakeHttpServer::Reply reply;
        reply.drop = failure == "drop";
        reply.delayMs = failure == "silent" ? 60000 : 0;
        own.route("POST", "/user/userLogin", reply);
        QString address = own.baseUrl();
        if (failure == "refused")
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QString("http://127.0.0.1:%1").arg(closed.serverPort());
        }
        if (failure == "unconfigured")
            address.clear();
        VtServiceConfig::setAccountServiceUrl(address);
        VtLoginDlg d;
        account(d)->setEditText("13800000000");
        password(d)->setText("pw");
        QTest::mouseClick(loginButton(d), Qt::LeftButton);
        QVERIFY(!loginButton(d)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(loginButton(d)->isEnabled(), 8000);
        QTest::qWait(300); // whatever else the failed request hands on
        QCOMPARE(fx.messages->texts(), QStringList{text});
        VtServiceConfig::setAccountServiceUrl(fx.server->baseUrl());
    }

    void useDirectly()
    {
        DecodeOperator::instance()->setLoginState(true);
        VtLoginDlg d;
        d.open();
        QTest::mouseClick(d.findChild<QToolButton *>("toolButton_straight"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!DecodeOperator::instance()->isLogin());
        QCOMPARE(DecodeOperator::instance()->settings()->value("Loginstate").toBool(), false);
    }

    void closingRejects()
    {
        VtLoginDlg d;
        d.open();
        QSignalSpy rejected(&d, &QDialog::rejected);
        QVERIFY(d.close());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(rejected.count() >= 1);
    }

    void errorCodeMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("success");
        QTest::newRow("0") << 0 << "" << true;
        QTest::newRow("10") << 10 << "" << true;
        QTest::newRow("24") << 24 << "" << true;
        QTest::newRow("5") << 5 << "修改密码成功!" << true;
        QTest::newRow("1") << 1 << "手机未注册!" << false;
        QTest::newRow("4") << 4 << "修改密码失败!" << false;
        QTest::newRow("6") << 6 << "短信服务故障!" << false;
        QTest::newRow("7") << 7 << "手机已被注册!" << false;
        QTest::newRow("8") << 8 << "登录失败!" << false;
        QTest::newRow("9") << 9 << "用户名或者密码错误!" << false;
        QTest::newRow("20") << 20 << "用户名或者密码错误!" << false;
        QTest::newRow("11") << 11 << "用户注册失败!" << false;
        QTest::newRow("12") << 12 << "服务器错误!" << false;
        QTest::newRow("14") << 14 << "邮箱已被注册!" << false;
        QTest::newRow("15") << 15 << "邮箱未注册!" << false;
        QTest::newRow("25") << 25 << "服务器错误,发送邮件失败!" << false;
        QTest::newRow("-1") << -1 << "网络超时,请检查网络!" << false;
        QTest::newRow("-2") << -2 << "无法识别的错误信息!" << false;
        QTest::newRow("3") << 3 << "无法识别的错误信息!" << false;
        QTest::newRow("999") << 999 << "无法识别的错误信息!" << false;
    }
    void errorCodeMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, success);
        QCOMPARE(showErrorCodeMessage(code), success);
        if (message.isEmpty())
        {
            QCOMPARE(fx.messages->count(), 0);
            return;
        }
        QCOMPARE(fx.messages->count(), 1);
        QCOMPARE(fx.messages->last().text, message);
        QCOMPARE(fx.messages->last().title, QString("提示"));
        QVERIFY(fx.messages->last().parent == nullptr);
        QCOMPARE(fx.messages->last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void recoveryChainReachesTheResetDialog()
    {
        fx.server->routeJson("POST", "/user/change", R"({"errorcode":"0","validate":4711})");
        fx.server->routeJson("POST", "/user/userChange", R"({"errorcode":"5"})");
        VtLoginDlg d;
        d.open();
        password(d)->setText("forgotten");
        bool recoverySeen = false, resetSeen = false;
        whenModal<VtGetbackPasswordDlg>([&](VtGetbackPasswordDlg *r) {
            recoverySeen = true;
            r->findChild<QLineEdit *>("lineEditNumber")->setText("13800000000");
            const QString code = r->findChild<VtVerificationCodeFrame *>("frame")->code();
            r->findChild<QLineEdit *>("lineEdit_VerificationCode")->setText(code);
            QTest::mouseClick(r->findChild<QToolButton *>("toolButton_getSMS"), Qt::LeftButton);
            auto *poll = new QTimer(r);
            connect(poll, &QTimer::timeout, r, [this, r, poll] {
                if (fx.server->requests("/user/change").isEmpty())
                    return;
                poll->stop();
                QTimer::singleShot(200, r, [r] {
                    r->findChild<QLineEdit *>("lineEdit_SMS")->setText("4711");
                    QTest::mouseClick(r->findChild<QToolButton *>("toolButton_OK"), Qt::LeftButton);
                });
            });
            poll->start(20);
            whenModal<VtResetPasswordDlg>([&](VtResetPasswordDlg *s) {
                resetSeen = true;
                QCOMPARE(s->account(), QString("13800000000"));
                s->findChild<QLineEdit *>("lineEdit_pass")->setText("n");
                s->findChild<QLineEdit *>("lineEdit_NewPass")->setText("n");
                QTest::mouseClick(s->findChild<QToolButton *>("toolButtonOK"), Qt::LeftButton);
            });
        });
        QMetaObject::invokeMethod(&d, "onForgetPassWord");
        QVERIFY(recoverySeen);
        QVERIFY(resetSeen);
        QVERIFY(password(d)->text().isEmpty());
        QCOMPARE(fx.lastBody("/user/userChange")["password"].toString(), hashPassword("n"));
        QVERIFY(fx.messages->texts().contains("修改密码成功!"));
    }

    void englishTextsComeFromTheTranslation()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
        QCoreApplication::installTranslator(&translator);
        DecodeOperator::instance()->setLanguage(1);
        {
            VtLoginDlg d;
            QCOMPARE(d.windowTitle(), QString("Sign in"));
            QCOMPARE(d.findChild<QToolButton *>("toolButton_register")->text(),
                     QString("Register"));
            QCOMPARE(d.findChild<QToolButton *>("toolButton_straight")->text(),
                     QString("Enter Directly"));
            QCOMPARE(account(d)->lineEdit()->placeholderText(), QString("Email"));
            QVERIFY(!showErrorCodeMessage(9));
            QCOMPARE(fx.messages->last().text, QString("Username or Password Error!"));
            QCOMPARE(fx.messages->last().title, QString("Hint"));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    void screenshotShowsChineseText()
    {
        VtLoginDlg d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QImage shot = d.grab().toImage();
        const QString dir = qEnvironmentVariable("VT_BIN_DIR") + "/../screenshots";
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/VtLoginDlg.png"));
        QCOMPARE(shot.size(), QSize(450, 300));
        // The register button's Chinese label is drawn with real glyphs: a
        // font with CJK coverage is installed and picked.
        QFontMetrics fm(d.findChild<QToolButton *>("toolButton_register")->font());
        QVERIFY(fm.inFont(QChar(0x6CE8)));
    }

    // Last: the restart quits the application, after which no nested
    // event loop runs in this process any more.
    void languageSwitch()
    {
        VtLoginDlg d;
        auto *lang = d.findChild<QComboBox *>("language");
        QCOMPARE(lang->currentIndex(), 0);
        const QVariant storedBefore = DecodeOperator::instance()->settings()->value("Language");
        fx.messages->queueAnswer(QMessageBox::No);
        lang->setCurrentIndex(1);
        QCOMPARE(fx.messages->last().text, QString("请重启软件以切换语言"));
        QCOMPARE(fx.messages->last().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(lang->currentIndex(), 1);
        QCOMPARE(DecodeOperator::instance()->settings()->value("Language"), storedBefore);
        QCOMPARE(DecodeOperator::instance()->language(), 0);
        QVERIFY(ShellLauncher::launches().isEmpty());

        // Back to the old entry asks again; Yes stores and restarts.
        fx.messages->queueAnswer(QMessageBox::No);
        lang->setCurrentIndex(0);
        QCOMPARE(fx.messages->count(), 2);
        fx.messages->queueAnswer(QMessageBox::Yes);
        lang->setCurrentIndex(1);
        QCOMPARE(DecodeOperator::instance()->settings()->value("Language").toString(),
                 QString("en"));
        QCOMPARE(ShellLauncher::launches().size(), 1);
        QCOMPARE(ShellLauncher::launches().first().verb, QString("runas"));
        QCOMPARE(ShellLauncher::launches().first().file, QCoreApplication::applicationFilePath());
        QCOMPARE(ShellLauncher::launches().first().directory,
                 QCoreApplication::applicationDirPath());
        ShellLauncher::clearLaunches();
    }
};

QTEST_MAIN(TestVtLoginDlg)
#include "test_VtLoginDlg.moc"

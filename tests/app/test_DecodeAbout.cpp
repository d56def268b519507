/*
 * Drives the DecodeAbout page with a fake HTTP server, a recorder for opened addresses and a
 * catcher for message boxes. The cases share the DecodeOperator singleton, which holds settings,
 * language and login. init() therefore points it at a new server and sets it back to Chinese, and
 * cleanup() logs out and drops a pending restart. login() fills in a whole account; some cases
 * call it before the page is built and some after, to reach both ways into the balance request.
 */
#include "DecodeAbout.h"
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MessageCatcher.h"
#include "ShellLauncher.h"
#include "TestEnv.h"
#include "VtAppRestart.h"
#include "VtExternalOpen.h"
#include "VtServiceConfig.h"
#include "ui_DecodeAbout.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// Receives the addresses the page asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled while a page call runs and emptied by init(), so a count covers one test only.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by its name "open", so it has to stay a slot with this
    // signature.
    void open(const QUrl &url) { urls << url; }
};

class TestDecodeAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void balanceShown_data();
    void balanceShown();
    void balanceBodyKey_data();
    void balanceBodyKey();
    void noBalanceRequestWithoutLogin();
    void personalCentre_data();
    void personalCentre();
    void languageRows_data();
    void languageRows();
    void languageNoStoresNothing();
    void languageYesRestartsAfterClose();
    void loginPanels();
    void manualByLanguage();

private:
    void login(const QString &account, const QString &uid, const QString &token);

    // Declared first and so destroyed last, after the server and the catcher.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<MessageCatcher> m_catcher;
    UrlRecorder m_urls;
};

void TestDecodeAbout::initTestCase()
{
    // Set up before this class first asks for the DecodeOperator, so a singleton built there
    // starts inside the test environment.
    m_env = std::make_unique<TestEnv>();
    DecodeOperator::instance();
    // The handler does not own m_urls; cleanupTestCase() takes it out again while the recorder is
    // still alive.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
    // The page opens through the checked open; this stand-in records and succeeds.
    VtExternalOpen::setOpener([this](const QString &target) {
        m_urls.open(target.contains(QStringLiteral("://")) ? QUrl(target)
                                                           : QUrl::fromLocalFile(target));
        return true;
    });
}

void TestDecodeAbout::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    // Lets go of the lambda, which holds this test object's pointer.
    VtExternalOpen::setOpener({});
}

void TestDecodeAbout::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // The old catcher goes before the new one is built. The assignment alone would have both alive
    // for a moment.
    m_catcher.reset();
    m_catcher = std::make_unique<MessageCatcher>();
    m_urls.urls.clear();
    DecodeOperator *op = DecodeOperator::instance();
    // Each test has its own server, so the address has to be stored again every time.
    op->settings()->setValue(QStringLiteral("Services/TokenUrl"), m_server->baseUrl());
    op->settings()->setValue(QStringLiteral("Services/WebSiteUrl"),
                             QStringLiteral("https://web.example.com"));
    op->setLanguage(DecodeOperator::Chinese);
    // Removed after the switch to Chinese, so that languageNoStoresNothing() can take any entry it
    // finds as newly stored.
    op->settings()->remove(QStringLiteral("Language"));
}

void TestDecodeAbout::cleanup()
{
    // The login lives in the singleton and would otherwise carry over into the next test's page.
    DecodeOperator::instance()->setLoginState(false);
    VtAppRestart::clear();
}

void TestDecodeAbout::login(const QString &account, const QString &uid, const QString &token)
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setLoginAccount(account, QStringLiteral("pw1"));
    op->setAccountInfo(QJsonObject{{QStringLiteral("userName"), QStringLiteral("abc")}});
    op->setLoginState(true);
    // User id and token come last: by then the account is stored and the state already says logged
    // in.
    op->setToken(uid, token);
}

void TestDecodeAbout::balanceShown_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << QByteArray(R"({"uid":"7","bean":"12"})") << "12";
    // The amount has to come as JSON text. The bare number 12 is shown as "0", just like an answer
    // that is no JSON at all.
    QTest::newRow("number") << QByteArray(R"({"bean":12})") << "0";
    QTest::newRow("not json") << QByteArray("oops") << "0";
}

void TestDecodeAbout::balanceShown()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    m_server->routeJson(QStringLiteral("POST"), QStringLiteral("/api/broad/get_bean_info"), answer);
    // Built before the login, so the page has to notice the login by itself and send the request
    // then.
    DecodeAbout page;
    login(QStringLiteral("13800000000"), QStringLiteral("7"), QStringLiteral("tok"));
    QVERIFY(m_server->waitForRequests(1));
    // The server has seen the request, but the answer still has to pass through the event loop, so
    // the label is polled.
    QTRY_COMPARE(page.form()->label_beanCount->text(), shown);
    QCOMPARE(m_server->requests().first().headers.value("content-type"),
             QByteArray("application/json"));
}

void TestDecodeAbout::balanceBodyKey_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("key");
    QTest::newRow("telephone") << "13800000000"
                               << "telephone";
    // The account's form picks the key: "a@b" travels as "email", the plain digits as "telephone".
    QTest::newRow("email") << "a@b"
                           << "email";
}

void TestDecodeAbout::balanceBodyKey()
{
    QFETCH(QString, account);
    QFETCH(QString, key);
    m_server->routeJson(QStringLiteral("POST"), QStringLiteral("/api/broad/get_bean_info"), "{}");
    login(account, QStringLiteral("9"), QStringLiteral("t9"));
    // A page built while logged in with a user id asks at once.
    DecodeAbout page;
    QVERIFY(m_server->waitForRequests(1));
    const QJsonObject body = QJsonDocument::fromJson(m_server->requests().first().body).object();
    QCOMPARE(body.value(key).toString(), account);
    // The key that does not fit the account has to be absent, not merely empty.
    QVERIFY(!body.contains(key == QLatin1String("email") ? QStringLiteral("telephone")
                                                         : QStringLiteral("email")));
    QCOMPARE(body.value(QStringLiteral("uid")).toString(), QStringLiteral("9"));
    QCOMPARE(body.value(QStringLiteral("login_token")).toString(), QStringLiteral("t9"));
    QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("pw1"));
}

void TestDecodeAbout::noBalanceRequestWithoutLogin()
{
    m_server->routeJson(QStringLiteral("POST"), QStringLiteral("/api/broad/get_bean_info"), "{}");
    login(QStringLiteral("13800000000"), QStringLiteral("7"), QStringLiteral("tok"));
    DecodeAbout page;
    QVERIFY(m_server->waitForRequests(1));
    // Drops the request sent while the page was built, so that any request seen below comes from
    // the log-out.
    m_server->clearRequests();
    // The log-out button clears id and token: the saved password is not sent again.
    page.form()->toolButtonQuit->click();
    QVERIFY(!m_server->waitForRequests(1, 500));
    QVERIFY(page.form()->frame_2->isHidden());
    QVERIFY(!page.form()->frame_3->isHidden());
}

void TestDecodeAbout::personalCentre_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("url");
    // The address with its placeholders still in place, which is what the page opens when it gets
    // no usable token.
    const QString unfilled = "https://web.example.com/#/home?login_name=%1&token=%2";
    QTest::newRow("status 0") << QByteArray(
                                     R"({"status":0,"data":{"token":"T1","login_name":"u1"}})")
                              << "https://web.example.com/#/home?login_name=u1&token=T1";
    // A status other than 0 counts as failure even though token and name are both in the answer.
    QTest::newRow("status 1") << QByteArray(
                                     R"({"status":1,"data":{"token":"T1","login_name":"u1"}})")
                              << unfilled;
    QTest::newRow("no token") << QByteArray(R"({"status":0,"data":{"login_name":"u1"}})")
                              << unfilled;
    QTest::newRow("empty") << QByteArray() << unfilled;
}

void TestDecodeAbout::personalCentre()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, url);
    m_server->routeJson(QStringLiteral("POST"), QStringLiteral("/api/pc/get_once_login_token.html"),
                        answer);
    DecodeAbout page;
    DecodeOperator::instance()->setLoginAccount(QStringLiteral("13800000000"),
                                                QStringLiteral("secret"));
    page.onToolButtonPersonalClicked();
    // Checked without waiting: the token request has to be finished and the address opened when
    // the click handler returns.
    QCOMPARE(m_urls.urls.size(), 1);
    // The encoded address holds a literal percent sign as "%25". Decoding turns "%251" back into
    // "%1", so unfilled placeholders can be compared as well.
    QCOMPARE(QUrl::fromPercentEncoding(m_urls.urls.first().toEncoded()), url);
    const QJsonObject body =
        QJsonDocument::fromJson(
            m_server->requests(QStringLiteral("/api/pc/get_once_login_token.html")).first().body)
            .object();
    QCOMPARE(body.value(QStringLiteral("login_name")).toString(), QStringLiteral("13800000000"));
    // The password goes out as the hex MD5 of password plus salt, here of "secret" followed by the
    // configured salt.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(("secret" + VtServiceConfig::passwordSalt()).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
    QCOMPARE(body.value(QStringLiteral("password")).toString(), hash);
}

void TestDecodeAbout::languageRows_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
}

void TestDecodeAbout::languageRows()
{
    QFETCH(int, language);
    DecodeOperator::instance()->setLanguage(language);
    DecodeAbout page;
    const Ui::DecodeAbout *ui = page.form();
    const bool english = language == 1;
    // isHidden() reads the widget's own flag and so works on a page that was never shown, where
    // isVisible() would be false for every child.
    QCOMPARE(ui->label_4->isHidden(), english);
    QCOMPARE(ui->label_6->isHidden(), english);
    QCOMPARE(ui->label_qrCode->isHidden(), english);
    QCOMPARE(ui->label_3->isHidden(), english);
    QCOMPARE(ui->label_14->isHidden(), !english);
    QCOMPARE(ui->label_25->isHidden(), !english);
    QCOMPARE(ui->language->currentIndex(), language);
    QVERIFY(!ui->label_qrCode->pixmap(Qt::ReturnByValue).isNull());
    // Selecting the stored language while the page is built must not raise the restart question.
    QCOMPARE(m_catcher->count(), 0);
}

void TestDecodeAbout::languageNoStoresNothing()
{
    DecodeAbout page;
    // Queued before the change, because the question is asked inside setCurrentIndex().
    m_catcher->queueAnswer(QMessageBox::No);
    page.form()->language->setCurrentIndex(1);
    QCOMPARE(m_catcher->count(), 1);
    QCOMPARE(m_catcher->last().title, QStringLiteral("提示"));
    QCOMPARE(m_catcher->last().text, QStringLiteral("请重启软件以切换语言"));
    // After No the box keeps the new choice, while the settings and the running language stay as
    // they were.
    QCOMPARE(page.form()->language->currentIndex(), 1);
    QVERIFY(!DecodeOperator::instance()->settings()->contains(QStringLiteral("Language")));
    QCOMPARE(DecodeOperator::instance()->language(), 0);
    QVERIFY(!VtAppRestart::isPending());
}

void TestDecodeAbout::languageYesRestartsAfterClose()
{
    DecodeAbout page;
    m_catcher->queueAnswer(QMessageBox::Yes);
    // The switch ends the event loop it runs in.
    QTimer::singleShot(0, [&page]() { page.form()->language->setCurrentIndex(1); });
    // Comes back only once the switch to English has ended the loop; exec() has to be running for
    // that to work.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(DecodeOperator::instance()->settings()->value(QStringLiteral("Language")).toString(),
             QStringLiteral("en"));
    QVERIFY(VtAppRestart::isPending());

    // Set before the launch below, so that the restart is recorded and no second program starts.
    ShellLauncher::setLaunchEnabled(false);
    ShellLauncher::clearLaunches();
    QVERIFY(VtAppRestart::launchIfPending() || !ShellLauncher::launchEnabled());
    const QList<ShellLauncher::Launch> launches = ShellLauncher::launches();
    QCOMPARE(launches.size(), 1);
    // "runas" is the Windows shell verb that starts a program with raised rights.
    QCOMPARE(launches.first().verb, QStringLiteral("runas"));
    QCOMPARE(launches.first().file,
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    // Launching uses up the request, so it cannot start the program twice.
    QVERIFY(!VtAppRestart::isPending());
    // The switch is static and outlives this test, so it is put back.
    ShellLauncher::setLaunchEnabled(true);
}

void TestDecodeAbout::loginPanels()
{
    DecodeAbout page;
    const Ui::DecodeAbout *ui = page.form();
    QVERIFY(ui->frame_2->isHidden());
    QVERIFY(!ui->frame_3->isHidden());
    DecodeOperator::instance()->setAccountInfo(
        QJsonObject{{QStringLiteral("userName"), QStringLiteral("abc")}});
    DecodeOperator::instance()->setLoginState(true);
    QVERIFY(!ui->frame_2->isHidden());
    QVERIFY(ui->frame_3->isHidden());
    // The greeting is a fixed text followed by the userName of the account info, which is
    // therefore set before the login state.
    QCOMPARE(ui->label_11->text(), QStringLiteral("欢迎用户:abc"));
    // A logout signal alone does not swap the panels.
    DecodeOperator::instance()->setLoginState(false);
    QVERIFY(!ui->frame_2->isHidden());
}

void TestDecodeAbout::manualByLanguage()
{
    DecodeAbout page;
    page.OnHelp();
    // The same page is used again: the language is looked up at each OnHelp() call and not kept
    // from construction.
    DecodeOperator::instance()->setLanguage(1);
    page.OnHelp();
    QCOMPARE(m_urls.urls.size(), 2);
    const QString dir = QCoreApplication::applicationDirPath();
    QCOMPARE(m_urls.urls.at(0), QUrl::fromLocalFile(dir + QStringLiteral("/vantrelassist.pdf")));
    QCOMPARE(m_urls.urls.at(1), QUrl::fromLocalFile(dir + QStringLiteral("/vantrelassist_EN.pdf")));
}

// The page is a widget and needs the QApplication that this macro creates.
QTEST_MAIN(TestDecodeAbout)
#include "test_DecodeAbout.moc"

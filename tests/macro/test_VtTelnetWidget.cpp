/*
 * Drives the telnet page and its two dialogs as a user would: fields are found by object name and
 * filled, buttons are clicked, and the outcome is read from button texts, the log, the caught
 * notices and the commands the fake server received. Pages and dialogs work on the one
 * process-wide link that link() returns, so a test can also emit that link's signals by hand to
 * play the console. Since the link outlives the single test, cleanup() disconnects it and clears
 * the login flag before the next one starts.
 */
#include "DecodeOperator.h"
#include "FakeTelnetServer.h"
#include "MessageCatcher.h"
#include "ShellLauncher.h"
#include "TestEnv.h"
#include "VtTelnetConnectDlg.h"
#include "VtMacro.h"
#include "VtMacroListWidget.h"
#include "VtMacroManager.h"
#include "VtTelnetLogin.h"
#include "VtTelnetManager.h"
#include "VtTelnetWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QToolButton>

class TestVtTelnetWidget : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and deleted in cleanupTestCase(). Qt Test calls the latter even
    // when the set-up failed, and deleting a null pointer does nothing.
    TestEnv *mEnv = nullptr;
    VtTelnetManager *link() { return VtTelnetManager::instance(); }

    // Finds a widget by object name and type. A name or type that does not match the form gives
    // null, and the callers use the result without a check, so a rename in the form has to be
    // repeated here.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        return w->findChild<T *>(QString::fromLatin1(name));
    }

    static void fill(VtTelnetWidget &page, quint16 port, const QString &user,
                     const QString &password)
    {
        child<QLineEdit>(&page, "lineEditHost")->setText(QStringLiteral("127.0.0.1"));
        child<QSpinBox>(&page, "spinBoxPort")->setValue(port);
        // setEditText() takes a name that is not in the drop-down list, which works because the
        // box is editable, as form() checks.
        child<QComboBox>(&page, "comboBoxUser")->setEditText(user);
        child<QLineEdit>(&page, "lineEditPassword")->setText(password);
    }

    // Connects the page to the server and waits for the negotiation to pass.
    bool connectPage(VtTelnetWidget &page, FakeTelnetServer &server)
    {
        // The same button connects an idle page and disconnects a connected one, so this helper
        // needs a page that is not connected yet.
        child<QToolButton>(&page, "toolButtonLink")->click();
        return server.waitForClient() && server.waitForBytes(9);
    }

    // The Login commands the server has received.
    static QStringList logins(const FakeTelnetServer &server)
    {
        // Keeps just the lines that begin with "Login ", in order of arrival, so that other
        // traffic does not disturb the comparisons.
        return server.lines().filter(QRegExp(QStringLiteral("^Login ")));
    }

private slots:
    void initTestCase()
    {
        // The environment has to stand before anything reads the settings, or the tests would work
        // on a different store.
        mEnv = new TestEnv;
        QVERIFY(mEnv->isValid());
        // With launching off no browser opens, yet the requests are still recorded, and help()
        // reads that record.
        ShellLauncher::setLaunchEnabled(false);
        link()->initTelnet();
    }

    void cleanupTestCase() { delete mEnv; }

    void cleanup()
    {
        if (link()->isConnected())
            link()->disconnectFromHost();
        // The socket closes through the event loop, so the state is polled; a link still closing
        // would leak into the next test.
        QTRY_VERIFY(!link()->isConnected());
        // Some tests set the flag by hand, so it is reset here even when there was no connection
        // to end.
        link()->setLoggedIn(false);
    }

    void form()
    {
        VtTelnetWidget page;
        QCOMPARE(page.size(), QSize(503, 447));
        QCOMPARE(child<QSpinBox>(&page, "spinBoxPort")->value(), 30000);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxPort")->minimum(), 1);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxPort")->maximum(), 65535);
        QVERIFY(child<QComboBox>(&page, "comboBoxUser")->isEditable());
        QCOMPARE(child<QLineEdit>(&page, "lineEditPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("连接"));
        QCOMPARE(child<QToolButton>(&page, "toolButtonHelp")->text(), QStringLiteral("帮助"));
        auto *log = child<QTextEdit>(&page, "textEdit");
        QVERIFY(log->isReadOnly());
        QVERIFY(log->isHidden());
        QCOMPARE(log->font().family(), QStringLiteral("Fixed"));
    }

    void english()
    {
        QTranslator translator;
        // The translator is installed before the page and the dialog are built, so their
        // constructors already pick up the English texts.
        QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
        QCoreApplication::installTranslator(&translator);
        {
            // The inner block destroys the widgets before the translator is removed; removal sends
            // a language change to widgets that still exist.
            MessageCatcher catcher;
            VtTelnetWidget page;
            QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(),
                     QStringLiteral("Connect"));
            child<QToolButton>(&page, "toolButtonLink")->click();
            QCOMPARE(catcher.last().text, QStringLiteral("The name/IP must not be empty"));
            VtTelnetLogin login;
            // value(0) takes the first push button in child order, which has to stay the login
            // button.
            QCOMPARE(login.findChildren<QPushButton *>().value(0)->text(),
                     QStringLiteral("Log in"));
        }
        QCoreApplication::removeTranslator(&translator);
    }

    void emptyHost()
    {
        MessageCatcher catcher;
        VtTelnetWidget page;
        child<QToolButton>(&page, "toolButtonLink")->click();
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QStringLiteral("提示"));
        QCOMPARE(catcher.last().text, QStringLiteral("名称/ip不能为空"));
        // A connection attempt started by mistake would need the event loop to complete; 30 ms
        // gives it the chance to show.
        QTest::qWait(30);
        QVERIFY(!link()->isConnected());
    }

    void loginStoresUser()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        // The name holds a quote and the password a space and a quote, to show how both survive
        // the command, the store and the reload.
        server.setConsole(QStringLiteral("op\"1"), QStringLiteral("pa ss\"word"));
        {
            VtTelnetWidget page;
            fill(page, server.port(), QStringLiteral("op\"1"), QStringLiteral("pa ss\"word"));
            QVERIFY(connectPage(page, server));
            QTRY_VERIFY(link()->isLoggedIn());
            // Inner quotes are sent without escaping: op"1 becomes "op"1" in the command.
            QCOMPARE(logins(server), QStringList{"Login \"op\"1\" \"pa ss\"word\""});
            QCOMPARE(catcher.texts(), QStringList{"登录成功"});
            QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("已连接"));
            // The greeting reached the log without its colour sequences and CRs.
            const QString log = child<QTextEdit>(&page, "textEdit")->toPlainText();
            QVERIFY(log.contains(QStringLiteral("Welcome to the console\n")));
            QVERIFY(!log.contains(QChar(0x1b)));
            QVERIFY(!log.contains(QChar(13)));

            // The button disconnects; the notice comes at once.
            child<QToolButton>(&page, "toolButtonLink")->click();
            // The click clears the flag and shows the notice before it returns, so these checks
            // need no waiting. The socket itself closes later, which is why the connection state
            // is polled below.
            QVERIFY(!link()->isLoggedIn());
            QCOMPARE(catcher.texts().last(), QStringLiteral("已登出"));
            QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("连接"));
            QTRY_VERIFY(!link()->isConnected());
        }
        // One entry is expected because no test before this one logs in. A login test placed ahead
        // of it could change the count.
        const QJsonArray users = DecodeOperator::instance()->maUsers();
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.at(0).toObject().value("maUser").toString(), QStringLiteral("op\"1"));
        // The stored password is not readable as plain text, and maPassword() has to turn the
        // entry back into exactly what was typed.
        QVERIFY(!users.at(0).toObject().value("maPass").toString().contains("pa ss"));
        QCOMPARE(DecodeOperator::instance()->maPassword(users.at(0).toObject()),
                 QStringLiteral("pa ss\"word"));

        // A new page offers the stored user name but leaves the password field empty, although a
        // password is stored.
        VtTelnetWidget next;
        auto *combo = child<QComboBox>(&next, "comboBoxUser");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("op\"1"));
        QVERIFY(child<QLineEdit>(&next, "lineEditPassword")->text().isEmpty());
    }

    void consoleClosesConnection()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        server.setConsole(QStringLiteral("op"), QStringLiteral("pw"));
        VtTelnetWidget page;
        fill(page, server.port(), QStringLiteral("op"), QStringLiteral("pw"));
        QVERIFY(connectPage(page, server));
        QTRY_VERIFY(link()->isLoggedIn());
        QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("已连接"));
        // Drops the notice of the successful login, so that the list below holds just what the
        // lost connection causes.
        catcher.clear();

        server.dropClient();
        QTRY_VERIFY(!link()->isConnected());
        // The whole list is compared: a connection closed by the console gives a single notice and
        // no extra one for the logout, unlike a click on the button.
        QTRY_COMPARE(catcher.texts(), QStringList{"连接已断开"});
        QCOMPARE(catcher.last().title, QStringLiteral("提示"));
        QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("连接"));
        QVERIFY(!link()->isLoggedIn());

        // A macro sent now is refused with a notice instead of vanishing.
        VtMacroManager manager;
        VtMacro *macro = manager.addMacro();
        macro->addMacroline(QStringLiteral("Go"), QString(), 0, false);
        manager.selectMacro(macro);
        // The list is declared after the manager it points to, so it is destroyed first.
        VtMacroListWidget list(&manager);
        for (QToolButton *b : list.findChildren<QToolButton *>())
            if (b->text() == QStringLiteral("发送"))
                b->click();
        QCOMPARE(catcher.texts().last(), QStringLiteral("请先登录用户"));
        // One notice for the lost connection and one for the refused macro. The page is still
        // alive here, so a further notice from it would be counted too.
        QCOMPARE(catcher.count(), 2);
    }

    void wrongPassword()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        server.setConsole(QStringLiteral("op"), QStringLiteral("right"));
        VtTelnetWidget page;
        fill(page, server.port(), QStringLiteral("op"), QStringLiteral("wrong"));
        QVERIFY(connectPage(page, server));
        // The notice appears once the console's answer has come back through the socket, so it is
        // polled; afterwards the flag and the button text can be read directly.
        QTRY_COMPARE(catcher.texts(), QStringList{"登录失败"});
        QVERIFY(!link()->isLoggedIn());
        QCOMPARE(child<QToolButton>(&page, "toolButtonLink")->text(), QStringLiteral("连接"));
    }

    void loginNeededRetries()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        VtTelnetWidget page;
        fill(page, server.port(), QStringLiteral("op"), QStringLiteral("pw"));
        QVERIFY(connectPage(page, server));
        // Four prompts in a row end in two Login commands and two failure notices, so the retries
        // are limited. The flag is set before each prompt to show that the prompt itself clears
        // it, even when no further login is sent.
        for (int i = 0; i < 4; ++i)
        {
            link()->setLoggedIn(true);
            emit link()->message(QStringLiteral("LOGIN NEEDED\r\n"));
            QVERIFY(!link()->isLoggedIn());
        }
        QTRY_COMPARE(logins(server).size(), 2);
        QCOMPARE(catcher.texts(), (QStringList{"登录失败", "登录失败"}));
        // "Error : Login" gives two more tries.
        emit link()->message(QStringLiteral("Error : Login failed"));
        emit link()->message(QStringLiteral("LOGIN NEEDED"));
        // The error text and the prompt after it add one Login and one notice to the two of each
        // from the loop.
        QTRY_COMPARE(logins(server).size(), 3);
        QCOMPARE(catcher.count(), 3);
    }

    void firstMatchOnly()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        VtTelnetWidget page;
        fill(page, server.port(), QStringLiteral("op"), QStringLiteral("pw"));
        QVERIFY(connectPage(page, server));
        // This text contains a success phrase and a login prompt at once. The prompt alone takes
        // effect: one Login goes out, no success notice appears and the flag stays off.
        emit link()->message(QStringLiteral("Logged in as User op. Please login"));
        QTRY_COMPARE(logins(server), QStringList{"Login \"op\" \"pw\""});
        QCOMPARE(catcher.count(), 0);
        QVERIFY(!link()->isLoggedIn());
    }

    void connectionError()
    {
        MessageCatcher catcher;
        // The port is taken from a server that is gone by the end of the block, so the connection
        // is refused.
        quint16 closedPort;
        {
            FakeTelnetServer gone;
            closedPort = gone.port();
        }
        VtTelnetWidget page;
        fill(page, closedPort, QStringLiteral("op"), QStringLiteral("pw"));
        child<QToolButton>(&page, "toolButtonLink")->click();
        QTRY_COMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QStringLiteral("错误"));
        QCOMPARE(catcher.last().text, QStringLiteral("连接错误"));
        // The whole log is compared, so a refused connection leaves this one text there and
        // nothing else.
        QCOMPARE(child<QTextEdit>(&page, "textEdit")->toPlainText(),
                 QStringLiteral("Not connected"));
    }

    void help()
    {
        // Launches are recorded for the whole process, so the record is emptied first to make the
        // count of 1 below meaningful.
        ShellLauncher::clearLaunches();
        DecodeOperator::instance()->settings()->setValue("Services/WebSiteUrl",
                                                         "https://help.example.org/");
        VtTelnetWidget page;
        // The address is read from the settings and its path is appended directly; the trailing
        // slash of the setting is not doubled.
        child<QToolButton>(&page, "toolButtonHelp")->click();
        QCOMPARE(ShellLauncher::launches().size(), 1);
        QCOMPARE(ShellLauncher::launches().at(0).file,
                 QStringLiteral("https://help.example.org/#/faq"));
        DecodeOperator::instance()->settings()->remove("Services/WebSiteUrl");
    }

    void connectDialog()
    {
        MessageCatcher catcher;
        FakeTelnetServer server;
        VtTelnetConnectDlg dialog;
        QCOMPARE(dialog.portBox()->value(), 23);
        dialog.show();
        auto buttons = dialog.findChildren<QPushButton *>();
        QPushButton *ok = nullptr;
        // The dialog's button has no name to search for here, so it is found by its visible text,
        // which ties the test to the untranslated language.
        for (QPushButton *b : buttons)
            if (b->text() == QStringLiteral("确定"))
                ok = b;
        QVERIFY(ok);
        // With an empty host the dialog shows a notice and stays open; the second click, with host
        // and port filled in, accepts it and starts the connection.
        ok->click();
        QCOMPARE(catcher.texts(), QStringList{"host/ip 不能为空"});
        QVERIFY(dialog.isVisible());
        dialog.hostEdit()->setText(QStringLiteral("127.0.0.1"));
        dialog.portBox()->setValue(server.port());
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(server.waitForClient());
        QTRY_VERIFY(link()->isConnected());
    }

    void loginDialog()
    {
        MessageCatcher catcher;
        {
            // This first dialog listens to the shared link: a failed login gives a notice, and a
            // successful one accepts the dialog. The block ends its life before the second part
            // uses the link again.
            VtTelnetLogin dialog;
            dialog.show();
            emit link()->loginFailed();
            QCOMPARE(catcher.last().title, QStringLiteral("登录"));
            QCOMPARE(catcher.last().text, QStringLiteral("登录失败"));
            emit link()->loggedIn();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }

        // The entered account answers the client's own login prompt.
        FakeTelnetServer server;
        VtTelnetLogin dialog;
        dialog.userEdit()->setText(QStringLiteral("tech"));
        dialog.passwordEdit()->setText(QStringLiteral("pw"));
        QPushButton *login = nullptr;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("登录"))
                login = b;
        QVERIFY(login);
        // The dialog is accepted at once, with no connection yet. The account entered here has to
        // be kept until the prompt arrives further down.
        login->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        link()->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(server.waitForClient() && server.waitForBytes(9));
        // The length is given because the data contains zero bytes; without it the array would end
        // after the fourth byte.
        server.send(QByteArray("\xff\xfa\x25\x01\x00\x00\xff\xf0", 8));
        // The closing zero byte is appended as an array of its own, since a zero inside a string
        // literal would be cut off on conversion.
        server.send(QByteArray("login: ") + QByteArray(1, '\0'));
        QVERIFY(server.waitForText("tech\r\n"));
    }
};

QTEST_MAIN(TestVtTelnetWidget)
#include "test_VtTelnetWidget.moc"

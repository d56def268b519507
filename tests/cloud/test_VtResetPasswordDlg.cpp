/*
 * Drives the password change dialog as a user would: both fields are filled, the OK button is
 * clicked, and the resulting messages and requests are compared. CloudFixture supplies the
 * scripted server and the record of messages. Input refused on the spot, answers from the server
 * and a dropped connection each have their own test.
 */
#include "CloudFixture.h"
#include "VtRequestWorker.h"
#include "VtResetPasswordDlg.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class TestVtResetPasswordDlg : public QObject
{
    Q_OBJECT

    CloudFixture fx;

    // Finds the widgets by object name, so renaming one in the dialog makes findChild return null
    // here.
    static void confirm(VtResetPasswordDlg &d, const QString &a, const QString &b)
    {
        d.findChild<QLineEdit *>("lineEdit_pass")->setText(a);
        d.findChild<QLineEdit *>("lineEdit_NewPass")->setText(b);
        QTest::mouseClick(d.findChild<QToolButton *>("toolButtonOK"), Qt::LeftButton);
    }
    static QToolButton *ok(VtResetPasswordDlg &d)
    {
        return d.findChild<QToolButton *>("toolButtonOK");
    }

private slots:
    void initTestCase() { fx.setUp(); }
    void cleanupTestCase() { fx.tearDown(); }
    // Runs before each data row too. The exact message lists and the request count of 0 rely on a
    // fresh start.
    void init() { fx.reset(); }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        // An empty field beside "x" is also a mismatch, so these two rows fix the order: the empty
        // check comes first.
        QTest::newRow("empty") << ""
                               << "x"
                               << "密码不能为空!";
        QTest::newRow("second empty") << "x"
                                      << ""
                                      << "密码不能为空!";
        QTest::newRow("different") << "x"
                                   << "y"
                                   << "密码不匹配!";
    }
    void inputChecks()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, message);
        VtResetPasswordDlg d("13800000000");
        QCOMPARE(d.windowTitle(), QString("修改密码"));
        QCOMPARE(d.size(), QSize(450, 300));
        confirm(d, a, b);
        QCOMPARE(fx.messages->texts(), QStringList({message}));
        QVERIFY(ok(d)->isEnabled());
        QCOMPARE(fx.server->requestCount(), 0);
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        // Text "5" means success; 4 is a refusal both as text and as a number.
        QTest::newRow("changed") << QByteArray(R"({"errorcode":"5"})") << "修改密码成功!" << true;
        QTest::newRow("refused") << QByteArray(R"({"errorcode":"4"})") << "修改密码失败!" << false;
        QTest::newRow("number 4") << QByteArray(R"({"errorcode":4})") << "修改密码失败!" << false;
        QTest::newRow("unreadable")
            << QByteArray("<html>busy</html>") << "无法识别的错误信息!" << false;
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        fx.server->routeJson("POST", "/user/userChange", answer);
        VtResetPasswordDlg d("13800000000");
        d.open();
        confirm(d, "a", "a"); // one character is enough
        // Checked straight after the click, while the answer is outstanding: a disabled button
        // cannot send a second request.
        QVERIFY(!ok(d)->isEnabled());
        QTRY_COMPARE(fx.messages->count(), 1);
        QCOMPARE(fx.messages->last().text, message);
        // Rejected is 0, also the result of a dialog still open, so refused rows check the button
        // as well.
        QCOMPARE(d.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!accepted)
            QVERIFY(ok(d)->isEnabled());
        const QJsonObject body = fx.lastBody("/user/userChange");
        QCOMPARE(body["telephone"].toString(), QString("13800000000"));
        QCOMPARE(body["password"].toString(), hashPassword("a"));
    }

    void networkError()
    {
        FakeHttpServer::Reply drop;
        drop.drop = true;
        fx.server->route("POST", "/user/userChange", drop);
        VtResetPasswordDlg d("13800000000");
        confirm(d, "a", "a");
        // The button coming back marks the failure as handled; only then is the first message
        // read.
        QTRY_VERIFY(ok(d)->isEnabled());
        QCOMPARE(fx.messages->texts().first(), QString("修改失败!"));
    }
};

QTEST_MAIN(TestVtResetPasswordDlg)
#include "test_VtResetPasswordDlg.moc"

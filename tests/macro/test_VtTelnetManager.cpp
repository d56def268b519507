/*
 * Runs a telnet link against a fake server on the local host and compares the lines and bytes that
 * arrive there with what the calls are meant to send. Tests that check sent commands first go
 * through one helper, which connects, waits out the opening bytes and clears them, so that later
 * checks see just the traffic under test. Other tests need no server: calls made before a client
 * exists, the shared instance, and turning raw console text into display text. Traffic crosses a
 * socket, so what the server got is polled or waited for.
 */
#include "FakeTelnetServer.h"
#include "VtTelnetManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestVtTelnetManager : public QObject
{
    Q_OBJECT

private:
    // A link with a client connected to the server; the opening negotiation is cleared.
    bool connectLink(VtTelnetManager &link, FakeTelnetServer &server)
    {
        link.initTelnet();
        link.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // Nine opening bytes have to arrive before the link is usable for a test. On a timeout the
        // false result fails the caller's QVERIFY.
        if (!server.waitForClient() || !server.waitForBytes(9))
            return false;
        // Late opening bytes get 20 ms to arrive. One that came after the clear would sit in front
        // of the first command and spoil the exact comparisons.
        QTest::qWait(20);
        server.clearReceived();
        return link.isConnected();
    }

private slots:
    void withoutClient()
    {
        VtTelnetManager link;
        QVERIFY(!link.isConnected());
        link.sendData(QStringLiteral("dropped\r\n"));
        link.connectToHost(QStringLiteral("127.0.0.1"), 1);
        // The login flag belongs to the link itself: it can be set with no client, and
        // disconnecting clears it even though there is nothing to disconnect.
        link.setLoggedIn(true);
        QVERIFY(link.isLoggedIn());
        // The waits still happen: 10 ms after "store", 20 ms for the line, 10 ms at the end.
        QElapsedTimer timer;
        timer.start();
        link.createMacro(QStringLiteral("3"), {QStringLiteral("Go")});
        // The waits add up to 40 ms; the limit of 30 leaves room for timers that fire a little
        // early.
        QVERIFY(timer.elapsed() >= 30);
        link.disconnectFromHost();
        QVERIFY(!link.isLoggedIn());
    }

    void instanceAndInit()
    {
        VtTelnetManager *link = VtTelnetManager::instance();
        QVERIFY(link);
        QCOMPARE(VtTelnetManager::instance(), link);
        link->initTelnet();
        VtTelnet *client = link->telnet();
        QVERIFY(client);
        QSignalSpy spy(link, &VtTelnetManager::message);
        link->initTelnet();
        QCOMPARE(link->telnet(), client);
        // The first client's connections are kept, and made once only.
        emit client->message(QStringLiteral("hello"));
        // A second set of connections made by the repeated initTelnet() would show up here as a
        // count of 2.
        QCOMPARE(spy.count(), 1);
    }

    void createMacro_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("sent");
        // The closing Delete starts at the number of lines plus one: two lines give 1.5.3, and the
        // empty list below gives 1.7.1.
        QTest::newRow("two lines") << "5" << QStringList{"Go executor 1", "Fixture 1 At 50"}
                                   << QStringList{"store macro 5",
                                                  "Store macro 1.5.1",
                                                  "Assign macro 1.5.1 /cmd=\"Go executor 1\"",
                                                  "Store macro 1.5.2",
                                                  "Assign macro 1.5.2 /cmd=\"Fixture 1 At 50\"",
                                                  "Delete macro 1.5.3 thru"};
        QTest::newRow("empty list")
            << "7" << QStringList{} << QStringList{"store macro 7", "Delete macro 1.7.1 thru"};
        // Number and text go in as they come: spaces are not trimmed, inner quotes are not
        // escaped, and %2 in a line is not taken for a place marker.
        QTest::newRow("number with spaces, markers and quotes kept")
            << " 9 " << QStringList{"Label \"%2\""}
            << QStringList{"store macro  9 ", "Store macro 1. 9 .1",
                           "Assign macro 1. 9 .1 /cmd=\"Label \"%2\"\"",
                           "Delete macro 1. 9 .2 thru"};
    }

    void createMacro()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, sent);
        FakeTelnetServer server;
        VtTelnetManager link;
        QVERIFY(connectLink(link, server));
        link.createMacro(number, lines);
        QTRY_COMPARE(server.lines(), sent);
        QVERIFY(server.received().endsWith("\r\n"));
    }

    void commands()
    {
        FakeTelnetServer server;
        VtTelnetManager link;
        QVERIFY(connectLink(link, server));
        link.execMacro(QStringLiteral("12"));
        link.sendClear();
        link.sendData(QStringLiteral("Fixture 1"));
        // 13 bytes for "Go macro 12" with its line ending, 7 for "Clear" with its own, and 9 for
        // "Fixture 1", to which sendData() adds no ending.
        QVERIFY(server.waitForBytes(29));
        QCOMPARE(server.received(), QByteArray("Go macro 12\r\nClear\r\nFixture 1"));
    }

    void signalsPassOn()
    {
        FakeTelnetServer server;
        VtTelnetManager link;
        // The spies exist before the connection is made, so a stray message or error while
        // connecting would upset the counts below.
        QSignalSpy messages(&link, &VtTelnetManager::message);
        QSignalSpy out(&link, &VtTelnetManager::loggedOut);
        QSignalSpy errors(&link, &VtTelnetManager::connectionError);
        QVERIFY(connectLink(link, server));
        server.send("[Channel]>");
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("[Channel]>"));

        link.setLoggedIn(true);
        link.disconnectFromHost();
        QVERIFY(!link.isLoggedIn());
        QTRY_COMPARE(out.count(), 1);
        QVERIFY(!link.isConnected());

        quint16 closedPort;
        {
            // The server picks a free port and gives it up at the end of the block, which leaves a
            // port number where nobody listens.
            FakeTelnetServer gone;
            closedPort = gone.port();
        }
        link.connectToHost(QStringLiteral("127.0.0.1"), closedPort);
        QTRY_COMPARE(errors.count(), 1);
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("colour") << "\x1b[1;32mOK\x1b[0m"
                                << "OK";
        QTest::newRow("cr lf") << "line\r\n"
                               << "line\n";
        QTest::newRow("cursor") << "a\x1b[2Kb\x1b[10;5H"
                                << "ab";
        // A sequence is removed once its closing letter is found; this one breaks off after the
        // digits, so its characters stay in the text.
        QTest::newRow("no letter: kept") << "x\x1b[12"
                                         << "x\x1b[12";
    }

    void displayText()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(VtTelnetManager::telnetDisplayText(raw), shown);
    }
};

QTEST_GUILESS_MAIN(TestVtTelnetManager)
#include "test_VtTelnetManager.moc"

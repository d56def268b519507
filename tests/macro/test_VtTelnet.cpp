#include "FakeTelnetServer.h"
#include "VtTelnet.h"
#include "VtTelnetManager.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTextCodec>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// No LINEMODE is offered: the client has no line-mode editing to negotiate.
const QByteArray kOpening = bytes({255, 251, 37, 255, 253, 3, 255, 253, 5});

// A plain listening socket on 127.0.0.1 that reads urgent data in line and records where the
// urgent mark was, as a telnet server's Synch handling sees it.
class UrgentPeer
{
public:
    UrgentPeer()
    {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
        ::listen(mListen, 1);
        socklen_t len = sizeof(addr);
        ::getsockname(mListen, reinterpret_cast<sockaddr *>(&addr), &len);
        mPort = ntohs(addr.sin_port);
    }
    ~UrgentPeer()
    {
        if (mClient >= 0)
            ::close(mClient);
        ::close(mListen);
    }
    quint16 port() const { return mPort; }

    bool accept(int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs)
        {
            pollfd p{mListen, POLLIN, 0};
            if (::poll(&p, 1, 0) == 1)
            {
                mClient = ::accept(mListen, nullptr, nullptr);
                const int on = 1;
                ::setsockopt(mClient, SOL_SOCKET, SO_OOBINLINE, &on, sizeof(on));
                return mClient >= 0;
            }
            QTest::qWait(5);
        }
        return false;
    }

    // Reads byte by byte until count bytes arrived; marks holds the offsets read at the mark.
    bool read(int count, int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (data.size() < count && timer.elapsed() < timeoutMs)
        {
            pollfd p{mClient, POLLIN | POLLPRI, 0};
            if (::poll(&p, 1, 0) != 1)
            {
                QTest::qWait(5);
                continue;
            }
            if (::sockatmark(mClient) == 1)
                marks.append(data.size());
            char c;
            if (::recv(mClient, &c, 1, 0) != 1)
                return false;
            data.append(c);
        }
        return data.size() >= count;
    }

    QByteArray data;
    QList<int> marks;

private:
    int mListen = -1;
    int mClient = -1;
    quint16 mPort = 0;
};
} // namespace

class TestVtTelnet : public QObject
{
    Q_OBJECT

private:
    // A client connected to a fresh server; the opening negotiation has arrived and is cleared.
    bool connectClient(VtTelnet &telnet, FakeTelnetServer &server)
    {
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        if (!server.waitForClient() || !server.waitForBytes(kOpening.size()))
            return false;
        if (server.received() != kOpening)
            return false;
        server.clearReceived();
        return telnet.isConnected();
    }

private slots:
    void openingNegotiation()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QVERIFY(!telnet.isConnected());
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(server.waitForBytes(kOpening.size()));
        QTest::qWait(50);
        // No window size yet, so no WILL NAWS.
        QCOMPARE(server.received(), kOpening);
        QVERIFY(telnet.isConnected());
    }

    void reconnectNegotiatesAgain()
    {
        VtTelnet telnet;
        QSignalSpy out(&telnet, &VtTelnet::loggedOut);
        {
            FakeTelnetServer first;
            QVERIFY(connectClient(telnet, first));
            first.send(bytes({255, 250, 37, 1, 0, 0, 255, 240})); // authenticated once
            QVERIFY(first.waitForBytes(8));
            first.dropClient();
            QTRY_COMPARE(out.count(), 1);
        }
        // The second connection opens with the full negotiation and answers prompts again.
        FakeTelnetServer second;
        telnet.login(QStringLiteral("tech"), QStringLiteral("pw"));
        QVERIFY(connectClient(telnet, second));
        second.send(bytes({255, 250, 37, 1, 0, 0, 255, 240}));
        second.send(QByteArray("login: ") + QByteArray(1, '\0'));
        QVERIFY(second.waitForText("tech\r\n"));
    }

    void textRuns_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nul splits runs")
            << QList<QByteArray>{QByteArray("abc\0def", 7)} << QStringList{"abc", "def"};
        QTest::newRow("dm before text dropped")
            << QList<QByteArray>{QByteArray("\xf2hello")} << QStringList{"hello"};
        QTest::newRow("iac dm skipped")
            << QList<QByteArray>{bytes({255, 242}) + "go"} << QStringList{"go"};
        QTest::newRow("nop, ga and empty suboption do not stop reception")
            << QList<QByteArray>{bytes({255, 241, 255, 249, 255, 250, 255, 240}) + "after"}
            << QStringList{"after"};
        QTest::newRow("unknown suboption consumed")
            << QList<QByteArray>{bytes({255, 250, 99, 1, 2, 255, 240}) + "next"}
            << QStringList{"next"};
        QTest::newRow("iac iac at the start")
            << QList<QByteArray>{bytes({255, 255}) + "ab"} << QStringList{"\u00ffab"};
        QTest::newRow("iac iac in the middle")
            << QList<QByteArray>{"a" + bytes({255, 255}) + "b"} << QStringList{"a\u00ffb"};
        QTest::newRow("iac iac at the end")
            << QList<QByteArray>{"ab" + bytes({255, 255})} << QStringList{"ab\u00ff"};
        QTest::newRow("iac iac split over reads")
            << QList<QByteArray>{"ab" + bytes({255}), bytes({255}) + "cd"}
            << QStringList{"ab", "\u00ffcd"};
        QTest::newRow("suboption split over reads")
            << QList<QByteArray>{bytes({255, 250, 31, 0}), bytes({80, 0, 24, 255, 240}) + "x"}
            << QStringList{"x"};
    }

    void textRuns()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, messages);
        // Byte 255 decodes to U+00FF in Latin-1, so the tests see every data byte.
        QTextCodec *locale = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        auto restore = qScopeGuard([locale] { QTextCodec::setCodecForLocale(locale); });
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        for (const QByteArray &read : reads)
        {
            server.send(read);
            QTest::qWait(30);
        }
        QTRY_COMPARE(spy.count(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QCOMPARE(spy.at(i).at(0).toString(), messages.at(i));
    }

    void commandAfterTextIsACommand()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        server.send(QByteArray("ok") + bytes({255, 251, 1}) + "more");
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ok"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("more"));
        QVERIFY(server.waitForBytes(3));
        QCOMPARE(server.received(), bytes({255, 254, 1}));
    }

    // Each row: what the peer sends, one after the other, and what the client answers in total.
    void negotiation_data()
    {
        QTest::addColumn<QList<QByteArray>>("peer");
        QTest::addColumn<QByteArray>("answers");
        QTest::newRow("answers equal to the opening are swallowed")
            << QList<QByteArray>{bytes({255, 253, 37}), bytes({255, 251, 3})} << QByteArray();
        QTest::newRow("will echo: refused, swallowed once, refused again")
            << QList<QByteArray>{bytes({255, 251, 1}), bytes({255, 251, 1}), bytes({255, 251, 1})}
            << bytes({255, 254, 1, 255, 254, 1});
        QTest::newRow("do echo twice: one refusal")
            << QList<QByteArray>{bytes({255, 253, 1}), bytes({255, 253, 1})}
            << bytes({255, 252, 1});
        QTest::newRow("do linemode refused")
            << QList<QByteArray>{bytes({255, 253, 34})} << bytes({255, 252, 34});
        QTest::newRow("will linemode refused")
            << QList<QByteArray>{bytes({255, 251, 34})} << bytes({255, 254, 34});
        QTest::newRow("do terminal type accepted")
            << QList<QByteArray>{bytes({255, 253, 24})} << bytes({255, 251, 24});
        QTest::newRow("dont status after do status")
            << QList<QByteArray>{bytes({255, 253, 24}), bytes({255, 254, 24})}
            << bytes({255, 251, 24, 255, 252, 24});
        QTest::newRow("dont for an option that is off: nothing")
            << QList<QByteArray>{bytes({255, 254, 24})} << QByteArray();
        QTest::newRow("wont echo answered dont")
            << QList<QByteArray>{bytes({255, 252, 1})} << bytes({255, 254, 1});
        QTest::newRow("command split between reads")
            << QList<QByteArray>{bytes({255, 251}), bytes({1})} << bytes({255, 254, 1});
        QTest::newRow("terminal type send")
            << QList<QByteArray>{bytes({255, 250, 24, 1, 255, 240})}
            << bytes({255, 250, 24, 0}) + "UNKNOWN" + bytes({255, 240});
        QTest::newRow("authentication send")
            << QList<QByteArray>{bytes({255, 250, 37, 1, 0, 0, 255, 240})}
            << bytes({255, 250, 37, 0, 0, 0, 255, 240});
    }

    void negotiation()
    {
        QFETCH(QList<QByteArray>, peer);
        QFETCH(QByteArray, answers);
        FakeTelnetServer server;
        VtTelnet telnet;
        QVERIFY(connectClient(telnet, server));
        for (const QByteArray &command : peer)
        {
            server.send(command);
            QTest::qWait(30);
        }
        // A marker command with a known answer shows that everything before has been handled.
        server.send(bytes({255, 251, 77}));
        QVERIFY(server.waitForBytes(answers.size() + 3));
        QTest::qWait(20);
        QCOMPARE(server.received(), answers + bytes({255, 254, 77}));
    }

    void windowSizeAfterNaws()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QVERIFY(connectClient(telnet, server));
        QVERIFY(!telnet.windowSize().isValid());
        server.send(bytes({255, 253, 31})); // DO NAWS while no size is known: refused
        QVERIFY(server.waitForBytes(3));
        QCOMPARE(server.received(), bytes({255, 252, 31}));
        server.clearReceived();
        telnet.setWindowSize(80, 24);
        QCOMPARE(telnet.windowSize(), QSize(80, 24));
        QVERIFY(server.waitForBytes(3));
        QCOMPARE(server.received(), bytes({255, 251, 31}));
        server.clearReceived();
        telnet.setWindowSize(QSize(256, 24));
        QVERIFY(server.waitForBytes(9));
        QCOMPARE(server.received(), bytes({255, 250, 31, 1, 0, 0, 24, 255, 240}));
    }

    void promptLogin()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy required(&telnet, &VtTelnet::loginRequired);
        QSignalSpy messages(&telnet, &VtTelnet::message);
        telnet.login(QStringLiteral("admin"), QStringLiteral("se\"cret"));
        QVERIFY(connectClient(telnet, server));

        // Before the peer asks for authentication the prompt rules are off.
        server.send(QByteArray("login: ") + QByteArray(1, '\0'));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(required.count(), 0);

        server.send(bytes({255, 250, 37, 1, 0, 0, 255, 240}));
        QVERIFY(server.waitForBytes(8));
        server.clearReceived();

        server.send(QByteArray("console login: ") + QByteArray(1, '\0'));
        QVERIFY(server.waitForText("admin\r\n"));
        QCOMPARE(required.count(), 1);
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("console login: "));

        server.send(QByteArray("Password: ") + QByteArray(1, '\0'));
        QVERIFY(server.waitForText("se\"cret\r\n"));
        QCOMPARE(server.received(), QByteArray("admin\r\nse\"cret\r\n"));
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Password: "));

        // A second password prompt is reported but gets no password: it was used up.
        server.send(QByteArray("Password: ") + QByteArray(1, '\0'));
        QTRY_COMPARE(required.count(), 2);
        QTest::qWait(50);
        QCOMPARE(server.received(), QByteArray("admin\r\nse\"cret\r\n"));
    }

    void shellPromptLogsIn()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        telnet.setPromptPattern(QRegExp(QStringLiteral("\\$ $")));
        QSignalSpy loggedIn(&telnet, &VtTelnet::loggedIn);
        QVERIFY(connectClient(telnet, server));
        server.send(bytes({255, 254, 37})); // DONT AUTHENTICATION: null authentication
        server.send(QByteArray("user@console:~$ "));
        QTRY_COMPARE(loggedIn.count(), 1);
    }

    void sendDataAndControls()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        telnet.sendData(QStringLiteral("lost")); // not connected: dropped
        QVERIFY(connectClient(telnet, server));
        telnet.sendData(QStringLiteral("abc"));
        QVERIFY(server.waitForBytes(3));
        QTest::qWait(30);
        QCOMPARE(server.received(), QByteArray("abc"));
        server.clearReceived();

        telnet.sendControl(VtTelnet::InterruptProcess);
        QVERIFY(server.waitForBytes(4));
        QCOMPARE(server.received(), bytes({255, 244, 255, 242}));
        server.clearReceived();

        telnet.sendControl(VtTelnet::EraseLine);
        telnet.sendControl(static_cast<VtTelnet::Control>(42));
        telnet.sendControl(VtTelnet::EndOfFile);
        QVERIFY(server.waitForBytes(4));
        QTest::qWait(30);
        QCOMPARE(server.received(), bytes({255, 248, 255, 236}));
    }

    void synchIsIacDmWithUrgentMark_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("code");
        QTest::newRow("interrupt") << int(VtTelnet::InterruptProcess) << 244;
        QTest::newRow("are you there") << int(VtTelnet::AreYouThere) << 246;
        QTest::newRow("abort output") << int(VtTelnet::AbortOutput) << 245;
    }

    void synchIsIacDmWithUrgentMark()
    {
        QFETCH(int, control);
        QFETCH(int, code);
        UrgentPeer peer;
        VtTelnet telnet;
        telnet.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        QVERIFY(peer.accept());
        QVERIFY(peer.read(kOpening.size()));
        QTRY_VERIFY(telnet.isConnected());
        peer.data.clear();
        peer.marks.clear();
        telnet.sendData(QStringLiteral("big"));
        telnet.sendControl(static_cast<VtTelnet::Control>(control));
        QVERIFY(peer.read(7));
        QTest::qWait(30);
        QVERIFY(!peer.read(8, 50)); // nothing more
        QCOMPARE(peer.data, QByteArray("big") + bytes({255, code, 255, 242}));
        // The urgent mark sits on the DM, the last byte of the Synch.
        QCOMPARE(peer.marks, QList<int>{6});
    }

    void peerCloseEndsLinkLogin()
    {
        FakeTelnetServer server;
        VtTelnetManager link;
        link.initTelnet();
        QSignalSpy out(&link, &VtTelnetManager::loggedOut);
        QSignalSpy errors(&link, &VtTelnetManager::connectionError);
        link.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(server.waitForClient() && server.waitForBytes(kOpening.size()));
        QTRY_VERIFY(link.isConnected());
        link.setLoggedIn(true);
        server.dropClient();
        QTRY_COMPARE(out.count(), 1);
        QVERIFY(!link.isConnected());
        QVERIFY(!link.isLoggedIn());
        QCOMPARE(errors.count(), 0);
    }

    void logoutAndClose()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy out(&telnet, &VtTelnet::loggedOut);
        QVERIFY(connectClient(telnet, server));
        telnet.logout();
        telnet.logout(); // equal to the one sent before: swallowed
        QVERIFY(server.waitForBytes(3));
        QTest::qWait(30);
        QCOMPARE(server.received(), bytes({255, 253, 18}));

        server.send(bytes({255, 252, 18})); // WONT LOGOUT: the client closes
        QTRY_COMPARE(out.count(), 1);
        QVERIFY(!telnet.isConnected());
        telnet.close(); // already closed: no second report
        QTest::qWait(30);
        QCOMPARE(out.count(), 1);
    }

    void peerDisconnectAndErrors()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy out(&telnet, &VtTelnet::loggedOut);
        QSignalSpy errors(&telnet, &VtTelnet::connectionError);
        QVERIFY(connectClient(telnet, server));
        server.dropClient();
        QTRY_COMPARE(out.count(), 1);
        QVERIFY(!telnet.isConnected());
        // A peer that closes ends the connection normally: no error.
        QTest::qWait(30);
        QCOMPARE(errors.count(), 0);

        // A port where nobody listens.
        quint16 closedPort;
        {
            FakeTelnetServer gone;
            closedPort = gone.port();
        }
        VtTelnet other;
        QSignalSpy refused(&other, &VtTelnet::connectionError);
        other.connectToHost(QStringLiteral("127.0.0.1"), closedPort);
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::ConnectionRefusedError);
        QVERIFY(!other.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestVtTelnet)
#include "test_VtTelnet.moc"

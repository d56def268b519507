/*
 * Drives a telnet client over loopback connections and compares the bytes it sends, and the
 * signals it emits, with exact expectations. A test starts a peer, connects the client to the
 * peer's port, waits for the fixed opening negotiation, then feeds bytes in and checks the replies
 * and the reported text. Three kinds of peer are used: a scripted fake server, a bare socket that
 * can see the TCP urgent mark, and a real telnetd started on an accepted socket. Since received
 * bytes pile up on the peer side, a test either clears them after the opening or counts the
 * opening into its expected total. Fixed short waits after a comparison point give unwanted extra
 * output time to show up.
 */
#include "FakeTelnetServer.h"
#include "VtTelnet.h"
#include "VtTelnetManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTextCodec>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Takes plain ints so that protocol codes can be written in decimal. Each value is narrowed to one
// char and must lie in 0 to 255; 255 is stored as the byte 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

using NawsSteps = QList<QPair<QString, QByteArray>>;

// The local 8-bit codec for one test, put back afterwards.
class LocaleCodec
{
public:
    // The previous codec is saved in the initializer list, before the body replaces it. The codec
    // is global to the process, so the tests declare this object ahead of the client, which is
    // then destroyed while the chosen codec is still in force.
    explicit LocaleCodec(const char *name) : mBefore(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    // A failing QVERIFY or QCOMPARE returns from the test early; restoring in the destructor
    // covers that path too, so a later test does not inherit the codec.
    ~LocaleCodec() { QTextCodec::setCodecForLocale(mBefore); }

private:
    QTextCodec *mBefore;
};

// Concatenates the first argument of each recorded signal. How text is divided into messages
// depends on how the bytes fall into reads, so tests that care only about the content compare this
// instead of single messages.
QString joined(const QSignalSpy &spy)
{
    QString text;
    for (const QList<QVariant> &args : spy)
        text += args.at(0).toString();
    return text;
}

// inetutils telnetd on a connection accepted here: the accepted socket becomes its standard
// input and output, as inetd would hand it over; its login is the given program.
class TelnetdPeer
{
public:
    TelnetdPeer(const QString &telnetd, const QString &login) : mTelnetd(telnetd), mLogin(login)
    {
        // Close-on-exec keeps the listening socket out of the telnetd process started later.
        mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, which makes the kernel pick a free one;
        // getsockname below reads back which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On failure the constructor leaves mPort at 0, and that is what listening() reports on.
        if (::bind(mListen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 ||
            ::listen(mListen, 1) != 0)
            return;
        socklen_t len = sizeof(addr);
        ::getsockname(mListen, reinterpret_cast<sockaddr *>(&addr), &len);
        mPort = ntohs(addr.sin_port);
    }
    ~TelnetdPeer()
    {
        // The guard matters beyond the unstarted case: mPid is -1 until a fork succeeds, and kill
        // with -1 would signal every process this user may signal. The waitpid afterwards reaps
        // the child, so no zombie remains.
        if (mPid > 0)
        {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mListen >= 0)
            ::close(mListen);
    }
    bool listening() const { return mPort != 0; }
    quint16 port() const { return mPort; }

    // Accepts the client's connection and starts telnetd on it.
    bool start()
    {
        // The zero poll timeout returns at once and qWaitFor turns the event loop between tries,
        // so the client in this same thread can go on connecting while we wait.
        if (!QTest::qWaitFor(
                [&] {
                    pollfd p{mListen, POLLIN, 0};
                    return ::poll(&p, 1, 0) == 1;
                },
                3000))
            return false;
        const int conn = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            return false;
        // Both names are encoded before the fork, so that the child has nothing to allocate and
        // goes through plain system calls up to the exec.
        const QByteArray program = QFile::encodeName(mTelnetd);
        const QByteArray login = QFile::encodeName(mLogin);
        mPid = ::fork();
        // The accepted socket is close-on-exec, but the copies made by dup2 are not, so telnetd
        // inherits it as descriptors 0 and 1 only. If the exec fails, _exit ends the child without
        // running the test program's own exit handlers and destructors.
        if (mPid == 0)
        {
            ::dup2(conn, 0);
            ::dup2(conn, 1);
            // Error output is sent away from the test's own stderr.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(program.constData(), program.constData(), "-h", "-E", login.constData(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(conn);
        // True means only that the fork worked. A failed exec shows up later, as a connection that
        // ends without a login prompt. The parent has closed its copy of the socket by now; if it
        // kept one, the client would not see the connection end when telnetd exits.
        return mPid > 0;
    }

private:
    QString mTelnetd;
    QString mLogin;
    int mListen = -1;
    quint16 mPort = 0;
    pid_t mPid = -1;
};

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

    // Polls without blocking and sleeps through qWait, which runs the event loop; a blocking
    // accept would stop the client, which lives in the same thread, from getting connected.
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
                // With SO_OOBINLINE the urgent byte stays in the normal stream. Without it that
                // byte would be set aside and missing from data, and the offsets in marks would
                // not line up.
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
        // count is the total size data must reach, not a number of further bytes. After seven
        // bytes have been read, read(8, 50) waits up to 50 ms for one more, and read(7) returns
        // true at once.
        while (data.size() < count && timer.elapsed() < timeoutMs)
        {
            pollfd p{mClient, POLLIN | POLLPRI, 0};
            if (::poll(&p, 1, 0) != 1)
            {
                QTest::qWait(5);
                continue;
            }
            // The mark has to be tested before the recv: it is then about the byte read next,
            // whose offset is the current size of data.
            if (::sockatmark(mClient) == 1)
                marks.append(data.size());
            char c;
            // A closed connection or an error ends the wait at once instead of running into the
            // timeout.
            if (::recv(mClient, &c, 1, 0) != 1)
                return false;
            data.append(c);
        }
        return data.size() >= count;
    }

    // Grows over successive calls of read(). Clear it together with marks, since the marks are
    // offsets into it.
    QByteArray data;
    QList<int> marks;

private:
    int mListen = -1;
    int mClient = -1;
    quint16 mPort = 0;
};
} // namespace

// Private slots are the test cases, run in the order of declaration; a slot named with the suffix
// _data supplies the rows for the slot of the same name. The plain private methods are helpers and
// are not run by themselves. Each test makes its own client and peer, so tests share no connection
// state.
class TestVtTelnet : public QObject
{
    Q_OBJECT

private:
    // A client connected to a fresh server; the opening negotiation has arrived and is cleared.
    bool connectClient(VtTelnet &telnet, FakeTelnetServer &server)
    {
        // The expected nine bytes are IAC WILL AUTHENTICATION (37), IAC DO SUPPRESS-GO-AHEAD (3)
        // and IAC DO STATUS (5). Use this helper only on a client without a window size: a size
        // adds the three bytes of WILL NAWS and the exact comparison fails.
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        if (!server.waitForClient() || !server.waitForBytes(kOpening.size()))
            return false;
        if (server.received() != kOpening)
            return false;
        // From here on the server's byte counts start at zero, so waitForBytes(3) in a test means
        // three bytes after the opening.
        server.clearReceived();
        return telnet.isConnected();
    }

    // For a client that was given a window size before connecting: IAC WILL NAWS (31) directly
    // follows the opening, twelve bytes in all. The received bytes are not cleared here.
    bool connectClientWithNaws(VtTelnet &telnet, FakeTelnetServer &server)
    {
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        return server.waitForClient() && server.waitForBytes(kOpening.size() + 3) &&
               server.received() == kOpening + bytes({255, 251, 31});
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
            // The first connection is taken through authentication and then dropped by the server,
            // which leaves the client with negotiation state from a finished session.
            QVERIFY(connectClient(telnet, first));
            first.send(bytes({255, 250, 37, 1, 0, 0, 255, 240})); // authenticated once
            QVERIFY(first.waitForBytes(8));
            first.dropClient();
            QTRY_COMPARE(out.count(), 1);
        }
        // The second connection opens with the full negotiation and answers prompts again.
        FakeTelnetServer second;
        // Credentials are handed over while disconnected and must survive until the prompt. The
        // opening must come out in full although the same commands were sent on the first
        // connection, so the memory of sent commands may not carry over.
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
        // The explicit length 7 is needed: built from the bare literal, the byte array would end
        // at the NUL.
        QTest::newRow("nul splits runs")
            << QList<QByteArray>{QByteArray("abc\0def", 7)} << QStringList{"abc", "def"};
        QTest::newRow("data byte f2 before text kept")
            << QList<QByteArray>{QByteArray("\xf2hello")} << QStringList{"\u00f2hello"};
        // 0xF2 is the code of DM but a command only after IAC, so alone it is text. The last
        // literal is written in two pieces because "\xf2b" would be read as one longer hex escape.
        QTest::newRow("data byte f2 alone")
            << QList<QByteArray>{QByteArray("a"), QByteArray("\xf2"),
                                 QByteArray("\xf2"
                                            "b")}
            << QStringList{"a", "\u00f2", "\u00f2b"};
        QTest::newRow("iac dm skipped")
            << QList<QByteArray>{bytes({255, 242}) + "go"} << QStringList{"go"};
        // IAC NOP, IAC GA and IAC SB IAC SE yield no message and no empty one; reception has to
        // resume right behind them.
        QTest::newRow("nop, ga and empty suboption do not stop reception")
            << QList<QByteArray>{bytes({255, 241, 255, 249, 255, 250, 255, 240}) + "after"}
            << QStringList{"after"};
        QTest::newRow("unknown suboption consumed")
            << QList<QByteArray>{bytes({255, 250, 99, 1, 2, 255, 240}) + "next"}
            << QStringList{"next"};
        // Inside data, IAC IAC stands for a single byte 255, which Latin-1 shows as U+00FF.
        QTest::newRow("iac iac at the start")
            << QList<QByteArray>{bytes({255, 255}) + "ab"} << QStringList{"\u00ffab"};
        QTest::newRow("iac iac in the middle")
            << QList<QByteArray>{"a" + bytes({255, 255}) + "b"} << QStringList{"a\u00ffb"};
        QTest::newRow("iac iac at the end")
            << QList<QByteArray>{"ab" + bytes({255, 255})} << QStringList{"ab\u00ff"};
        // The first read ends in a lone IAC, which could still start a command. The client has to
        // report "ab", hold the IAC back, and join it with the 255 that opens the next read.
        QTest::newRow("iac iac split over reads")
            << QList<QByteArray>{"ab" + bytes({255}), bytes({255}) + "cd"}
            << QStringList{"ab", "\u00ffcd"};
        // The cut falls inside the suboption's data. Neither half may leak into the text, so the
        // single message is "x".
        QTest::newRow("suboption split over reads")
            << QList<QByteArray>{bytes({255, 250, 31, 0}), bytes({80, 0, 24, 255, 240}) + "x"}
            << QStringList{"x"};
    }

    void textRuns()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, messages);
        // Byte 255 decodes to U+00FF in Latin-1, so the tests see every data byte.
        LocaleCodec codec("ISO-8859-1");
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        for (const QByteArray &read : reads)
        {
            // The pause after each send lets the client read the pieces separately; run together,
            // they would give fewer messages than the rows list.
            server.send(read);
            QTest::qWait(30);
        }
        QTRY_COMPARE(spy.count(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QCOMPARE(spy.at(i).at(0).toString(), messages.at(i));
    }

    // Text, command and text arrive in one send. IAC WILL ECHO ends the first run, so there are
    // two messages, and the command itself is answered with DONT ECHO.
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
        // DO AUTHENTICATION and WILL SUPPRESS-GO-AHEAD would call for WILL 37 and DO 3, both
        // already sent in the opening. Repeating them could make two peers answer each other
        // forever.
        QTest::newRow("answers equal to the opening are swallowed")
            << QList<QByteArray>{bytes({255, 253, 37}), bytes({255, 251, 3})} << QByteArray();
        // The first WILL ECHO gets DONT ECHO. The answer to the second equals the one already sent
        // and is dropped, which uses up that memory, so the third is answered again: three
        // commands, two refusals.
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
        // The option was never switched on, so DONT changes nothing and needs no answer.
        QTest::newRow("dont for an option that is off: nothing")
            << QList<QByteArray>{bytes({255, 254, 24})} << QByteArray();
        QTest::newRow("wont echo answered dont")
            << QList<QByteArray>{bytes({255, 252, 1})} << bytes({255, 254, 1});
        // IAC WILL comes in one read and the option byte in the next, so the parser has to keep an
        // unfinished command between reads.
        QTest::newRow("command split between reads")
            << QList<QByteArray>{bytes({255, 251}), bytes({1})} << bytes({255, 254, 1});
        // Code 1 in the suboption is SEND, and the reply uses 0 for IS, followed by the terminal
        // name.
        QTest::newRow("terminal type send")
            << QList<QByteArray>{bytes({255, 250, 24, 1, 255, 240})}
            << bytes({255, 250, 24, 0}) + "UNKNOWN" + bytes({255, 240});
        // The server offers the authentication type pair 0 0, meaning none; the client replies IS
        // with the same pair, eight bytes in total.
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
        // The three extra bytes are the DONT answering the marker. As the whole buffer is
        // compared, a stray answer ahead of the marker fails the row as well.
        QVERIFY(server.waitForBytes(answers.size() + 3));
        QTest::qWait(20);
        QCOMPARE(server.received(), answers + bytes({255, 254, 77}));
    }

    // Each step: "size WxH" (or "size none") sets the window size, "peer" bytes are sent by
    // the server; after the steps the server has received exactly `answers` (the opening
    // left out). The size before connecting is given separately.
    void naws_data()
    {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<NawsSteps>("steps");
        QTest::addColumn<QByteArray>("answers");
        const QByteArray doNaws = bytes({255, 253, 31});
        const QByteArray dontNaws = bytes({255, 254, 31});
        const QByteArray will = bytes({255, 251, 31});
        const QByteArray wont = bytes({255, 252, 31});
        // Builds the size suboption with width and height as two bytes each, high byte first: 100
        // by 40 gives 0 100 0 40. It does not double bytes of value 255, so rows containing such a
        // byte spell the suboption out by hand.
        const auto sb = [](int w, int h) {
            return bytes({255, 250, 31, w >> 8, w & 0xff, h >> 8, h & 0xff, 255, 240});
        };
        // The repeated 100x40 must send nothing, as only a changed size is reported.
        QTest::newRow("size before connecting: offered, sent after DO, sent on change")
            << QSize(80, 24) << NawsSteps{{"peer", doNaws}, {"size", "100x40"}, {"size", "100x40"}}
            << will + sb(80, 24) + sb(100, 40);
        // Setting the first size on an open connection is what triggers the WILL offer; the size
        // itself waits for the peer's DO.
        QTest::newRow("size after connecting: offered, sent after DO")
            << QSize() << NawsSteps{{"size", "80x24"}, {"peer", doNaws}, {"size", "132x43"}}
            << will + sb(80, 24) + sb(132, 43);
        // Without a size the first DO is refused with WONT. Setting 80x24 then sends WILL, and the
        // second DO counts as agreement to it, so the size follows with no second WILL.
        QTest::newRow("peer asks first without a size: refused, offered once a size is set")
            << QSize() << NawsSteps{{"peer", doNaws}, {"size", "80x24"}, {"peer", doNaws}}
            << wont + will + sb(80, 24);
        // WILL has gone out with the opening, so the first DO completes the agreement and the
        // second one is without effect.
        QTest::newRow("peer asks first with a size: accepted and sent")
            << QSize(90, 30) << NawsSteps{{"peer", doNaws}, {"peer", doNaws}} << will + sb(90, 30);
        // Sizes set before the agreement are not queued: only the latest, 81 by 25, is sent.
        QTest::newRow("no size before the peer agreed")
            << QSize() << NawsSteps{{"size", "80x24"}, {"size", "81x25"}, {"peer", doNaws}}
            << will + sb(81, 25);
        // A 255 in the size would be taken for IAC, so it goes out twice: width 255 is 0 255 255
        // and the payload grows from four bytes to five.
        QTest::newRow("255 doubled in the width")
            << QSize(255, 24) << NawsSteps{{"peer", doNaws}}
            << will + bytes({255, 250, 31, 0, 255, 255, 0, 24, 255, 240});
        // 300 is 1 * 256 + 44, so its bytes are 1 44. Width 65535 has two bytes of 255, which
        // become four.
        QTest::newRow("300 x 255: every 255 doubled")
            << QSize() << NawsSteps{{"size", "300x255"}, {"peer", doNaws}, {"size", "65535x255"}}
            << will + bytes({255, 250, 31, 1, 44, 0, 255, 255, 255, 240}) +
                   bytes({255, 250, 31, 255, 255, 255, 255, 0, 255, 255, 255, 240});
        QTest::newRow("peer stops NAWS: no more sizes")
            << QSize(80, 24) << NawsSteps{{"peer", doNaws}, {"peer", dontNaws}}
            << will + sb(80, 24) + wont;
        // An invalid size takes the option back with WONT.
        QTest::newRow("size withdrawn")
            << QSize(80, 24) << NawsSteps{{"peer", doNaws}, {"size", "none"}}
            << will + sb(80, 24) + wont;
    }

    void naws()
    {
        QFETCH(QSize, before);
        QFETCH(NawsSteps, steps);
        QFETCH(QByteArray, answers);
        FakeTelnetServer server;
        VtTelnet telnet;
        // The rows use a default QSize, which is invalid, for "no size before connecting".
        if (before.isValid())
            telnet.setWindowSize(before);
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(server.waitForClient() && server.waitForBytes(kOpening.size()));
        QTRY_VERIFY(telnet.isConnected());
        for (const auto &step : steps)
        {
            if (step.first == QLatin1String("peer"))
            {
                server.send(step.second);
                QTest::qWait(30);
                continue;
            }
            // "100x40" splits into two parts and gives a size; "none" has no x, stays one part and
            // gives an invalid QSize.
            const QList<QByteArray> wh = step.second.split('x');
            telnet.setWindowSize(wh.size() == 2 ? QSize(wh.at(0).toInt(), wh.at(1).toInt())
                                                : QSize());
            QTest::qWait(10);
        }
        server.send(bytes({255, 251, 77})); // marker: everything before has been handled
        // The opening is counted in rather than cleared, because WILL NAWS may arrive right behind
        // it and a clear at that moment could swallow it.
        const QByteArray expected = kOpening + answers + bytes({255, 254, 77});
        QVERIFY(server.waitForBytes(expected.size()));
        QTest::qWait(20);
        QCOMPARE(server.received().toHex(' '), expected.toHex(' '));
    }

    // windowSize() reports what the peer has agreed to receive, not what was set: it stays invalid
    // until DO NAWS arrives.
    void windowSizeIsKnownOnceAgreed()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        telnet.setWindowSize(80, 24);
        QVERIFY(!telnet.windowSize().isValid()); // not agreed yet
        QVERIFY(connectClientWithNaws(telnet, server));
        server.send(bytes({255, 253, 31}));
        QTRY_COMPARE(telnet.windowSize(), QSize(80, 24));
    }

    void promptLogin()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy required(&telnet, &VtTelnet::loginRequired);
        QSignalSpy messages(&telnet, &VtTelnet::message);
        // The quote in the password checks that it is sent exactly as given, without escaping.
        telnet.login(QStringLiteral("admin"), QStringLiteral("se\"cret"));
        QVERIFY(connectClient(telnet, server));

        // Before the peer asks for authentication the prompt rules are off.
        server.send(QByteArray("login: ") + QByteArray(1, '\0'));
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(required.count(), 0);

        server.send(bytes({255, 250, 37, 1, 0, 0, 255, 240}));
        // The authentication reply is eight bytes; it is awaited and then cleared so that the
        // later comparisons see just the lines typed by the client.
        QVERIFY(server.waitForBytes(8));
        server.clearReceived();

        // The prompt is recognized with other words in front of it, and it is still reported as
        // text.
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
        // The total of 2 is one report for the login prompt and one for this repeated password
        // prompt; the password prompt that was answered adds none.
        QTRY_COMPARE(required.count(), 2);
        QTest::qWait(50);
        QCOMPARE(server.received(), QByteArray("admin\r\nse\"cret\r\n"));
    }

    void shellPromptLogsIn()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        // The pattern is anchored at the end of the text, so it is a trailing "$ " that marks the
        // session as logged in.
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
        // If this text were kept for later, it would turn up with the opening and the exact
        // comparison in connectClient would fail.
        telnet.sendData(QStringLiteral("lost")); // not connected: dropped
        QVERIFY(connectClient(telnet, server));
        telnet.sendData(QStringLiteral("abc"));
        QVERIFY(server.waitForBytes(3));
        QTest::qWait(30);
        QCOMPARE(server.received(), QByteArray("abc"));
        server.clearReceived();

        // Interrupt is followed by a Synch: IAC IP and then IAC DM, four bytes in one control.
        telnet.sendControl(VtTelnet::InterruptProcess);
        QVERIFY(server.waitForBytes(4));
        QCOMPARE(server.received(), bytes({255, 244, 255, 242}));
        server.clearReceived();

        // Erase line and end of file are sent as bare two-byte commands without a Synch. The value
        // 42 between them is no known control and must send nothing, so the total stays at four
        // bytes.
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
        // The opening has to be read off completely before data and marks are cleared; a leftover
        // byte would shift the offsets checked below.
        QVERIFY(peer.read(kOpening.size()));
        QTRY_VERIFY(telnet.isConnected());
        peer.data.clear();
        peer.marks.clear();
        telnet.sendData(QStringLiteral("big"));
        telnet.sendControl(static_cast<VtTelnet::Control>(control));
        // Seven bytes are three of "big", two of the control and two of the DM. The offsets
        // therefore run from 0 to 6, with the DM code at 6.
        QVERIFY(peer.read(7));
        QTest::qWait(30);
        QVERIFY(!peer.read(8, 50)); // nothing more
        QCOMPARE(peer.data, QByteArray("big") + bytes({255, code, 255, 242}));
        // The urgent mark sits on the DM, the last byte of the Synch.
        QCOMPARE(peer.marks, QList<int>{6});
    }

    // A text of one- to four-byte UTF-8 characters, cut at every byte boundary into two
    // reads: the messages together are the text.
    void utf8SplitAtEveryByte()
    {
        LocaleCodec codec("UTF-8");
        const QByteArray text = QStringLiteral("Zürich 控台 €\U0001F600 ok").toUtf8();
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        QString expected;
        for (int cut = 1; cut < text.size(); ++cut)
        {
            // The prefix shows which cut a failing comparison belongs to. With cut 2 the first
            // part ends after the first of the two bytes of "ü", and that byte has to be carried
            // over into the decoding of the next read.
            const QByteArray head = "[" + QByteArray::number(cut) + "]" + text.left(cut);
            const int before = spy.count();
            server.send(head);
            QTRY_VERIFY(spy.count() > before); // the first part was read on its own
            server.send(text.mid(cut) + "\n");
            expected += QString::fromUtf8(head + text.mid(cut) + "\n");
        }
        QString got;
        // Waiting for the length alone lets wrong text of full length go on to the comparison,
        // which then prints both strings.
        QTRY_VERIFY((got = joined(spy)).size() >= expected.size());
        QCOMPARE(got, expected);
    }

    // Segments that begin with the data byte 0xF2 (a bare DM code), each read on its own.
    void segmentsStartingWithF2ArriveWhole()
    {
        LocaleCodec codec("ISO-8859-1");
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        QString expected;
        for (int i = 0; i < 200; ++i)
        {
            // For i = 0 this is F2 30 F2 3B. No IAC precedes either F2, so both are text, at the
            // start of a read as well as in the middle.
            const QByteArray segment = "\xf2" + QByteArray::number(i) + "\xf2;";
            const int before = spy.count();
            server.send(segment);
            QTRY_VERIFY(spy.count() > before);
            expected += QString::fromLatin1(segment);
        }
        QCOMPARE(joined(spy), expected);
    }

    // The peer's Synch: the DM is urgent data. What follows the DM arrives whole.
    void peerSynchKeepsWhatFollows()
    {
        FakeTelnetServer server;
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QVERIFY(connectClient(telnet, server));
        server.send("before ");
        QTRY_VERIFY(joined(spy).contains(QStringLiteral("before")));
        // Only IAC DM itself may vanish from the text. A client that throws away data while
        // looking for the mark would lose "before" or the start of what follows.
        server.sendUrgent(bytes({255, 242}));
        server.send("after the mark");
        QTRY_VERIFY(joined(spy).endsWith(QStringLiteral("after the mark")));
        QCOMPARE(joined(spy), QStringLiteral("before after the mark"));
        // Text sent later is not discarded.
        server.send(bytes({255, 242}) + " more");
        QTRY_COMPARE(joined(spy), QStringLiteral("before after the mark more"));
    }

    // No credentials were handed over: every prompt is the user's. The name is typed and
    // echoed by the server, the password is typed with echo off and never comes back.
    void noCredentialsLeavesPromptsToTheUser()
    {
        FakeTelnetServer server;
        server.setLoginShell(QStringLiteral("alice"), QStringLiteral("s3cret"));
        VtTelnet telnet;
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QSignalSpy required(&telnet, &VtTelnet::loginRequired);
        // connectClient does not fit here: this server carries on a login dialogue, so more than
        // the bare opening can have been received.
        telnet.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(server.waitForClient());
        QTRY_VERIFY(joined(spy).endsWith(QStringLiteral("login: ")));
        // Gives a client that wrongly answers the prompt by itself time to do so before its
        // silence is checked.
        QTest::qWait(150);
        // Only the answers to the server's options went out, no line.
        QVERIFY2(!server.received().contains('\n'), server.received().toHex(' ').constData());
        // Without stored credentials each prompt is reported: one for the name here, a second for
        // the password below.
        QCOMPARE(required.count(), 1);

        telnet.sendData(QStringLiteral("alice\r\n"));
        QTRY_VERIFY(joined(spy).endsWith(QStringLiteral("Password: ")));
        QTest::qWait(150);
        QCOMPARE(server.lines(), QStringList{QStringLiteral("alice")});
        QCOMPARE(required.count(), 2);

        telnet.sendData(QStringLiteral("s3cret\r\n"));
        QTRY_VERIFY(joined(spy).endsWith(QStringLiteral("$ ")));
        QVERIFY(joined(spy).contains(QStringLiteral("Welcome")));
        // The server's list of lines proves that the password was delivered; the text shown to the
        // user must not contain it.
        QVERIFY(!joined(spy).contains(QStringLiteral("s3cret")));
        QCOMPARE(server.lines(), (QStringList{QStringLiteral("alice"), QStringLiteral("s3cret")}));
    }

    // A real telnet server (inetutils telnetd) whose login is a small script: log in, then the
    // shell's `stty size` shows the window size the client sent, before and after a change.
    void realTelnetd_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored credentials") << true;
        QTest::newRow("typed by the user") << false;
    }

    void realTelnetd()
    {
        QFETCH(bool, stored);
        const QString telnetd = QStringLiteral("/usr/sbin/telnetd");
        if (!QFileInfo(telnetd).isExecutable())
            QSKIP("inetutils-telnetd is not installed (/usr/sbin/telnetd)");
        if (::geteuid() != 0)
            QSKIP("telnetd needs root to open its terminal and start the login");
        // Declared before the peer, so on leaving the test telnetd is stopped first and the
        // directory holding its login script is removed afterwards.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = dir.filePath(QStringLiteral("login.sh"));
        {
            // The inner scope closes the file, which flushes it; Linux also refuses to execute a
            // file that is still open for writing.
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n"
                       "printf 'login: '\n"
                       "read user\n"
                       "stty -echo\n"
                       "printf 'Password: '\n"
                       "read pass\n"
                       "stty echo\n"
                       "printf '\\r\\n'\n"
                       "if [ \"$user\" != alice ] || [ \"$pass\" != s3cret ]; then\n"
                       "  echo 'Login incorrect'; exit 1\n"
                       "fi\n"
                       "echo Welcome\n"
                       "PS1='$ ' exec /bin/sh -i\n");
        }
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        TelnetdPeer peer(telnetd, script);
        if (!peer.listening())
            QSKIP("no listening socket for telnetd on 127.0.0.1");

        LocaleCodec codec("UTF-8");
        VtTelnet telnet;
        // Two spies on one signal: this one is cleared between steps to look at fresh output, the
        // other keeps the whole session for the password check at the end.
        QSignalSpy spy(&telnet, &VtTelnet::message);
        QSignalSpy all(&telnet, &VtTelnet::message);
        telnet.setWindowSize(100, 40);
        if (stored)
            telnet.login(QStringLiteral("alice"), QStringLiteral("s3cret"));
        telnet.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        // Has to come after connectToHost, since it waits for that very connection and hands it to
        // telnetd.
        if (!peer.start())
            QSKIP("telnetd could not be started");
        if (!QTest::qWaitFor([&] { return joined(spy).contains(QStringLiteral("login:")); }, 10000))
            QSKIP(qPrintable(
                QStringLiteral("telnetd gave no login prompt; it said: %1").arg(joined(spy))));
        if (!stored)
        {
            // The script asks for the password as soon as it has read a name, so no password
            // prompt after this wait means the client sent no name by itself.
            QTest::qWait(200);
            QVERIFY(!joined(spy).contains(QStringLiteral("Password")));
            telnet.sendData(QStringLiteral("alice\r\n"));
            QTRY_VERIFY_WITH_TIMEOUT(joined(spy).contains(QStringLiteral("Password:")), 5000);
            telnet.sendData(QStringLiteral("s3cret\r\n"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(joined(spy).contains(QStringLiteral("Welcome")), 5000);
        // The prompt is "$ "; trimming removes its trailing space. Commands are typed only once
        // the shell is ready.
        QTRY_VERIFY_WITH_TIMEOUT(joined(spy).trimmed().endsWith(QLatin1Char('$')), 5000);
        QCOMPARE(telnet.windowSize(), QSize(100, 40));

        spy.clear();
        telnet.sendData(QStringLiteral("stty size\r\n"));
        // stty prints rows before columns, so the size 100 by 40 reads "40 100".
        QTRY_VERIFY_WITH_TIMEOUT(joined(spy).contains(QStringLiteral("40 100")), 5000);

        telnet.setWindowSize(120, 50);
        // Gives the new size time to reach the terminal before the shell is asked for it.
        QTest::qWait(100);
        spy.clear();
        telnet.sendData(QStringLiteral("stty size\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(joined(spy).contains(QStringLiteral("50 120")), 5000);

        // Lines of one- to three-byte characters, split wherever the server's writes fall.
        spy.clear();
        // The command is ASCII: without the BINARY option telnetd strips the 8th bit of
        // what it is sent; what it sends back stays 8-bit.
        telnet.sendData(QStringLiteral(
            "i=0; while [ $i -lt 3000 ]; do printf 'line %d Z\\303\\274rich \\346\\216\\247"
            "\\345\\217\\260 \\342\\202\\254\\n' $i; i=$((i+1)); done; echo LINES-END\r\n"));
        // The terminal echoes the typed command, which contains LINES-END after a space. The
        // leading newline matches only the printed line, so the wait does not end on the echo.
        QTRY_VERIFY_WITH_TIMEOUT(joined(spy).contains(QStringLiteral("\nLINES-END")), 20000);
        const QString lines = joined(spy);
        // A decoder that treats each read separately would put U+FFFD where a character was cut in
        // two.
        QVERIFY(!lines.contains(QChar::ReplacementCharacter));
        for (int i = 0; i < 3000; ++i)
        {
            // The terminal sends each newline as CR LF, so a whole line stands between the LF of
            // the line before and its own CR. Requiring both ends shows that nothing was lost or
            // inserted within it.
            const QString line = QStringLiteral("\nline %1 Zürich 控台 €\r").arg(i);
            if (!lines.contains(line))
                QFAIL(qPrintable(QStringLiteral("line %1 did not arrive whole").arg(i)));
        }

        // The script replaced itself with the shell by exec, so leaving the shell ends the login
        // and with it the connection.
        telnet.sendData(QStringLiteral("exit\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!telnet.isConnected(), 5000);
        QVERIFY(!joined(all).contains(QStringLiteral("s3cret")));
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
        // The login flag is set by hand, so the test shows that the close by the peer resets it,
        // without a prompt dialogue.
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
        // Both calls ask for DO LOGOUT (18); just one may reach the server, hence three bytes and
        // not six.
        telnet.logout(); // equal to the one sent before: swallowed
        QVERIFY(server.waitForBytes(3));
        QTest::qWait(30);
        QCOMPARE(server.received(), bytes({255, 253, 18}));

        server.send(bytes({255, 252, 18})); // WONT LOGOUT: the client closes
        QTRY_COMPARE(out.count(), 1);
        QVERIFY(!telnet.isConnected());
        // Counts must stay at 1: loggedOut is reported once for a connection, whichever way it is
        // closed.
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
            // The server is destroyed at the end of this block, which frees a port that was valid
            // a moment ago; connecting to it is then refused.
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

// Runs the tests under a QCoreApplication, which gives the sockets an event loop without needing a
// display. The moc output is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestVtTelnet)
#include "test_VtTelnet.moc"

#include "ConsoleLog.h"
#include "ConsoleSettings.h"
#include "frmComTool.h"
#include "frmTcpClient.h"
#include "frmUdpServer.h"

#include "ConsolePages.h"
#include "MessageCatcher.h"
#include "PtyPair.h"
#include "StallProbe.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// Floods from a peer on another thread to the console pages: every byte counted, the GUI
// thread never held long, memory bounded by the log's tail.
namespace {
constexpr qint64 kStreamBytes = 10 << 20;
// The page's own work in one go, and what the whole flood may add to resident memory.
constexpr double kStallMs = 100;
constexpr qint64 kRssGrowthKb = 64 * 1024;

// Bytes of a stream: random in hex mode; in text mode UTF-8 text of one-, two- and
// three-byte characters (no zero byte), so that characters straddle every slice.
QByteArray streamBytes(bool hex)
{
    QByteArray data;
    data.reserve(int(kStreamBytes));
    QRandomGenerator random(54);
    if (hex)
    {
        data.resize(int(kStreamBytes));
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), int(kStreamBytes / 4));
        return data;
    }
    const QByteArray pieces[] = {QByteArray("abc "), QStringLiteral("ü").toUtf8(),
                                 QStringLiteral("控台").toUtf8(), QByteArray("\r\n")};
    while (data.size() < kStreamBytes)
        data += pieces[random.bounded(4)];
    data.truncate(int(kStreamBytes));
    // Whole characters only: cut back to the last ASCII byte.
    while (uchar(data.back()) >= 0x80)
        data.chop(1);
    return data;
}

// The kernel's count of datagrams dropped on the UDP socket bound to this port.
qint64 udpDrops(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local =
        QByteArray(":") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n'))
    {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 12 && fields.at(1).endsWith(local))
            return fields.last().toLongLong();
    }
    return -1;
}

quint16 freePort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Waits for the end of a flood; the checks afterwards tell what is missing.
template <typename F> void settle(F done)
{
    if (!QTest::qWaitFor(done, 120000))
        qWarning("the flood did not settle within two minutes");
}

// Everything counted and shown in the caption, the GUI thread never held long, memory and
// the log bounded; wholeText: valid UTF-8 was sent, so no character may arrive broken.
void checkFlood(QWidget *page, const char *what, const StallProbe &probe, qint64 counted,
                qint64 expected, const QString &caption, bool wholeText)
{
    qInfo("%s: longest GUI-thread work %.1f ms (timer late by at most %.1f ms wall clock), "
          "resident memory +%lld KiB",
          what, probe.longestWorkMs(), probe.longestLateMs(), probe.rssGrowthKb());
    QVERIFY2(counted == expected,
             qPrintable(QStringLiteral("counted %1 of %2 bytes").arg(counted).arg(expected)));
    QCOMPARE(child<QPushButton>(page, "btnReceiveCount")->text(), caption.arg(expected));
    QVERIFY2(probe.longestWorkMs() < kStallMs, qPrintable(QString::number(probe.longestWorkMs())));
    QVERIFY2(probe.rssGrowthKb() < kRssGrowthKb, qPrintable(QString::number(probe.rssGrowthKb())));
    auto *view = child<QTextEdit>(page, "txtMain");
    QTest::qWait(3 * ConsoleLog::kFrameMs);
    QVERIFY2(view->document()->characterCount() <= ConsoleLog::kDefaultTail + 200,
             qPrintable(QString::number(view->document()->characterCount())));
    if (wholeText)
        QVERIFY(!view->toPlainText().contains(QChar::ReplacementCharacter));
}
} // namespace

class TestConsoleFloods : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void udpServerSustainedStream_data();
    void udpServerSustainedStream();
    void tcpClientTenMiB_data();
    void tcpClientTenMiB();
    void serialTenMiB_data();
    void serialTenMiB();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MessageCatcher> m_boxes;
};

void TestConsoleFloods::init()
{
    m_env.reset(new TestEnv);
    m_boxes.reset(new MessageCatcher);
    ConsoleSettings::setProgramFolder(m_env->workDir());
}

void TestConsoleFloods::cleanup()
{
    QCOMPARE(m_boxes->count(), 0);
    m_boxes.reset();
    ConsoleSettings::setProgramFolder(QString());
    m_env.reset();
}

void TestConsoleFloods::udpServerSustainedStream_data()
{
    QTest::addColumn<bool>("hex");
    QTest::newRow("hex") << true;
    QTest::newRow("text") << false;
}

// 10,000 datagrams of 1 to 65,507 bytes, paced so that the kernel drops none.
void TestConsoleFloods::udpServerSustainedStream()
{
    QFETCH(bool, hex);
    ConsoleSettings::HexReceiveUdpServer = hex;
    ConsoleSettings::UdpListenIP = QStringLiteral("127.0.0.1");
    const quint16 port = freePort(SOCK_DGRAM);
    ConsoleSettings::UdpListenPort = port;
    frmUdpServer page;
    page.resize(800, 600);
    page.show();
    click(&page, "btnListen");
    QCOMPARE(child<QPushButton>(&page, "btnListen")->text(), QStringLiteral("关闭"));

    // At most this much unread at the page: well inside its receive buffer.
    auto *socket = page.findChild<QUdpSocket *>();
    QVERIFY(socket);
    const qint64 window =
        socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toLongLong() / 4;
    QVERIFY(window >= 65536);
    std::atomic<qint64> received{0};
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};
    std::atomic<qint64> sent{0};
    StallProbe probe([&] { received = page.receiveCounter(); });
    probe.start();
    std::thread sender([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        QByteArray payload(65507, '\0');
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32 *>(payload.data()), payload.size() / 4);
        qint64 total = 0;
        std::deque<qint64> ends;
        for (int i = 0; i < 10000; ++i)
        {
            const int size = int(random.bounded(1, 65508));
            // Datagrams not yet counted by the page: their bytes and their number (a small
            // datagram takes far more of the buffer than its size) stay bounded.
            const auto waiting = [&] {
                while (!ends.empty() && ends.front() <= received.load())
                    ends.pop_front();
                return !ends.empty() &&
                       (total - received.load() + size > window || ends.size() >= 32);
            };
            while (!done && waiting())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (done)
                break;
            const int offset = int(random.bounded(65508 - size));
            ::sendto(fd, payload.constData() + offset, size_t(size), 0,
                     reinterpret_cast<sockaddr *>(&to), sizeof(to));
            total += size;
            ends.push_back(total);
            sent = total;
        }
        ::close(fd);
        finished = true;
    });
    settle([&] { return finished.load() && page.receiveCounter() == sent.load(); });
    probe.stop();
    done = true;
    sender.join();
    QCOMPARE(udpDrops(port), 0);
    QVERIFY2(finished, "the sender could not get every datagram out");
    // Random datagrams are no UTF-8 text.
    checkFlood(&page, hex ? "udp server, hex" : "udp server, text", probe, page.receiveCounter(),
               sent.load(), QStringLiteral("接收 : %1 字节"), false);
}

void TestConsoleFloods::tcpClientTenMiB_data()
{
    QTest::addColumn<bool>("hex");
    QTest::newRow("hex") << true;
    QTest::newRow("text") << false;
}

// A server on another thread writes 10 MiB as fast as TCP lets it, then closes.
void TestConsoleFloods::tcpClientTenMiB()
{
    QFETCH(bool, hex);
    const QByteArray data = streamBytes(hex);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    QCOMPARE(::listen(listener, 1), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);

    ConsoleSettings::HexReceiveTcpClient = hex;
    ConsoleSettings::TcpServerIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::TcpServerPort = ntohs(addr.sin_port);
    frmTcpClient page;
    page.resize(800, 600);
    page.show();

    std::atomic<bool> stop{false};
    std::thread server([&] {
        pollfd waiting{listener, POLLIN, 0};
        while (!stop && ::poll(&waiting, 1, 50) == 0)
        {}
        const int conn = stop ? -1 : ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        qint64 off = 0;
        while (conn >= 0 && !stop && off < data.size())
        {
            pollfd p{conn, POLLOUT, 0};
            if (::poll(&p, 1, 1) != 1)
                continue;
            const ssize_t n =
                ::send(conn, data.constData() + off, size_t(data.size() - off), MSG_NOSIGNAL);
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n <= 0)
                break;
            off += n;
        }
        if (conn >= 0)
            ::close(conn);
    });
    StallProbe probe;
    probe.start();
    click(&page, "btnConnect");
    settle([&] { return page.receiveCounter() == data.size() && !page.isConnected(); });
    probe.stop();
    stop = true;
    server.join();
    ::close(listener);
    checkFlood(&page, hex ? "tcp client, hex" : "tcp client, text", probe, page.receiveCounter(),
               data.size(), QStringLiteral("清空接收 : %1 字节"), !hex);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!page.isConnected());
    // The view catches up with the last lines within a few frames.
    QTRY_VERIFY(child<QTextEdit>(&page, "txtMain")
                    ->toPlainText()
                    .endsWith(QStringLiteral("接收: 服务器断开")));
}

void TestConsoleFloods::serialTenMiB_data()
{
    QTest::addColumn<bool>("hex");
    QTest::newRow("hex") << true;
    QTest::newRow("text") << false;
}

// 10 MiB written into the other end of a socat pty pair.
void TestConsoleFloods::serialTenMiB()
{
    QFETCH(bool, hex);
    PtyPair pty;
    if (!pty.start())
        QSKIP("socat could not make a pty pair");
    const QByteArray data = streamBytes(hex);
    ConsoleSettings::HexReceive = hex;
    frmComTool page;
    page.resize(800, 600);
    page.show();
    auto *ports = child<QComboBox>(&page, "cboxPortName");
    ports->addItem(pty.pageEnd());
    ports->setCurrentIndex(ports->count() - 1);
    click(&page, "btnOpen");
    QVERIFY(page.isOpen());

    const int peer =
        ::open(QFile::encodeName(pty.peerEnd()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(peer >= 0);
    termios raw{};
    ::tcgetattr(peer, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(peer, TCSANOW, &raw);
    std::atomic<bool> stop{false};
    StallProbe probe;
    probe.start();
    std::thread writer([&] {
        qint64 off = 0;
        while (!stop && off < data.size())
        {
            pollfd p{peer, POLLOUT, 0};
            if (::poll(&p, 1, 1) != 1)
                continue;
            const ssize_t n = ::write(peer, data.constData() + off,
                                      size_t(qMin<qint64>(data.size() - off, 65536)));
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n <= 0)
                break;
            off += n;
        }
    });
    settle([&] { return page.receiveCounter() == data.size(); });
    probe.stop();
    stop = true;
    writer.join();
    ::close(peer);
    checkFlood(&page, hex ? "serial, hex" : "serial, text", probe, page.receiveCounter(),
               data.size(), QStringLiteral("接收 : %1 字节"), !hex);
}

QTEST_MAIN(TestConsoleFloods)
#include "test_ConsoleFloods.moc"

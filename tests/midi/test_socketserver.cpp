/*
 * Drives a UDP server that binds a pair of neighbouring ports, control on the given port and data
 * on the one above, and a session that passes that server's datagrams on. The tests open and close
 * the pair by emitting the server's own signals and read port() or call sendTo() straight after,
 * so that work must be done by the time emit returns. Datagrams and ticks come back as signals,
 * which need a running event loop; hence the QTRY macros and waits. All traffic stays on the
 * loopback address.
 */
#include "MidiTestHelpers.h"
#include "TestEnv.h"
#include "VtMidiSession.h"
#include "VtMidiSocketServer.h"
#include "VtRtpMidiPeer.h"

#include <QtTest>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QUuid>

// One recvFrom emission. Address and payload are copied into byte arrays, so the record does not
// depend on the signal's pointers after the slot returns.
struct Received
{
    bool v4;
    bool ctrl;
    QByteArray address;
    int port;
    QByteArray data;
};

class TestSocketServer : public QObject
{
    Q_OBJECT

private slots:
    void portZeroMeansDefault();
    void takenDataPortLeavesServerClosed();
    void datagramsAreReportedOneByOne();
    void ticksStopWithRelease();
    void sendPicksSocketPair();
    void sessionProperties();

private:
    TestEnv m_env;
};

void TestSocketServer::portZeroMeansDefault()
{
    VtMidiSocketServer server;
    QCOMPARE(server.port(), -1);
    emit server.sigCreateSocket(0, true, false);
    QCOMPARE(server.port(), 5008);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    // With ctrl false this leaves through the data socket; the result is the number of bytes sent.
    QCOMPARE(server.sendTo(true, false, "x", 1, "127.0.0.1", peer.localPort()), qint64(1));
    emit server.sigReleaseSocket();
    QCOMPARE(server.port(), -1);
}

void TestSocketServer::takenDataPortLeavesServerClosed()
{
    const int port = freePortPair();
    QVERIFY(port);
    QUdpSocket blocker;
    // Occupies the upper port alone, so the control bind succeeds and the data bind fails.
    QVERIFY(blocker.bind(QHostAddress::LocalHost, quint16(port + 1)));
    VtMidiSocketServer server;
    emit server.sigCreateSocket(port, true, false);
    // Half a pair counts as closed: port() stays at -1.
    QCOMPARE(server.port(), -1);
    // the control socket that did bind still sends until released
    QVERIFY(server.sendTo(true, true, "x", 1, "127.0.0.1", port + 1) == 1);
    emit server.sigReleaseSocket();
    // Release closes the leftover control socket too, so the call that returned 1 above now
    // returns -1.
    QCOMPARE(server.sendTo(true, true, "x", 1, "127.0.0.1", port + 1), qint64(-1));
}

void TestSocketServer::datagramsAreReportedOneByOne()
{
    const int port = freePortPair();
    VtMidiSocketServer server;
    emit server.sigCreateSocket(port, true, false);
    QCOMPARE(server.port(), port);
    QList<Received> items;
    connect(&server, &VtMidiSocketServer::recvFrom, this,
            [&](bool v4, bool ctrl, const char *address, int from, const char *data, int length) {
                items.append({v4, ctrl, QByteArray(address), from, QByteArray(data, length)});
            });
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    sender.writeDatagram("first", QHostAddress::LocalHost, quint16(port));
    sender.writeDatagram("second!", QHostAddress::LocalHost, quint16(port));
    sender.writeDatagram(QByteArray(3000, 'z'), QHostAddress::LocalHost, quint16(port + 1));
    // the largest UDP payload over IPv4
    QByteArray largest(65507, 'L');
    // The last of the indexes 0 to 65506 gets its own value, so a payload that lost its end would
    // not compare equal.
    largest[65506] = 'E';
    QCOMPARE(sender.writeDatagram(largest, QHostAddress::LocalHost, quint16(port + 1)),
             qint64(largest.size()));
    // The indexes below rest on the order of the reports: two from the control port, then two from
    // the data port, as sent.
    QTRY_COMPARE(items.size(), 4);
    QCOMPARE(items.at(0).v4, true);
    QCOMPARE(items.at(0).ctrl, true);
    QCOMPARE(items.at(0).address, QByteArray("127.0.0.1"));
    QCOMPARE(items.at(0).port, int(sender.localPort()));
    QCOMPARE(items.at(0).data, QByteArray("first"));
    QCOMPARE(items.at(1).data, QByteArray("second!"));
    QCOMPARE(items.at(2).ctrl, false);
    // read whole, at the size each datagram has
    QCOMPARE(items.at(2).data, QByteArray(3000, 'z'));
    QCOMPARE(items.at(3).data, largest);
}

void TestSocketServer::ticksStopWithRelease()
{
    const int port = freePortPair();
    VtMidiSocketServer server;
    QList<uint64_t> ticks;
    connect(&server, &VtMidiSocketServer::sessionTick, this,
            [&ticks](uint64_t tick) { ticks.append(tick); });
    emit server.sigCreateSocket(port, true, false);
    emit server.sigStartTick();
    QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 2, 2000);
    // 100 microsecond units of the uptime clock, about 200 ms apart
    QVERIFY(ticks.at(1) - ticks.at(0) >= 1000);
    // 200 ms are 2000 units, and the bounds of 1000 and 10000 (100 ms and 1 s) leave room for a
    // busy machine. The subtraction is unsigned: a clock running backwards would wrap to a huge
    // value and fail here.
    QVERIFY(ticks.at(1) - ticks.at(0) < 10000);
    QVERIFY(VtMidiSocketServer::currentTick() >= ticks.at(1));
    emit server.sigReleaseSocket();
    QCOMPARE(server.port(), -1);
    const int count = ticks.size();
    // Long enough for two more ticks at 200 ms each, had the timer survived the release.
    QTest::qWait(500);
    QCOMPARE(ticks.size(), count);
}

void TestSocketServer::sendPicksSocketPair()
{
    const int port = freePortPair();
    VtMidiSocketServer server;
    emit server.sigCreateSocket(port, true, false);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    // The pair was opened for IPv4 alone, so a send with v4 false has no socket to use and returns
    // -1.
    QCOMPARE(server.sendTo(false, true, "abc", 3, "127.0.0.1", peer.localPort()), qint64(-1));
    QCOMPARE(server.sendTo(true, true, "abc", 3, "not an address", peer.localPort()), qint64(-1));
    QCOMPARE(server.sendTo(true, false, "abc", 3, "127.0.0.1", peer.localPort()), qint64(3));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    const QNetworkDatagram datagram = peer.receiveDatagram();
    QCOMPARE(datagram.data(), QByteArray("abc"));
    // from the data port
    QCOMPARE(datagram.senderPort(), port + 1);
}

void TestSocketServer::sessionProperties()
{
    VtMidiSession session;
    QVERIFY(!QUuid(session.id()).isNull());
    // QUuid also parses text without braces, so the stored form needs its own check.
    QVERIFY(session.id().startsWith('{'));
    QCOMPARE(session.inputMidi(), QStringLiteral("--"));
    QCOMPARE(session.outputMidi(), QStringLiteral("--"));
    QVERIFY(!session.isEnabled());
    QVERIFY(!session.rtpSession());
    session.setVirtualPortName(QStringLiteral("studio"));
    // The first name sticks; a later call changes nothing.
    session.setVirtualPortName(QStringLiteral("other"));
    QCOMPARE(session.virtualPortName(), QStringLiteral("studio"));

    VtRtpMidiPeer a, b;
    session.addPeer(&a);
    session.addPeer(&a);
    session.addPeer(nullptr);
    session.addPeer(&b);
    // Four calls leave two entries, because a peer already listed and a null pointer are both
    // ignored.
    QCOMPARE(session.peerCount(), 2);
    QCOMPARE(session.peerAt(1), &b);
    QVERIFY(!session.peerAt(-1));
    QVERIFY(!session.peerAt(2));
    // The result tells whether the peer was listed, so removing it again returns false.
    QVERIFY(session.removePeer(&a));
    QVERIFY(!session.removePeer(&a));

    // the session re-emits its server's datagrams
    const int port = freePortPair();
    emit session.socketServer()->sigCreateSocket(port, true, false);
    QSignalSpy spy(&session, &VtMidiSession::recvFrom);
    QUdpSocket sender;
    sender.writeDatagram("hi", QHostAddress::LocalHost, quint16(port));
    // The event loop first runs inside wait(), so the datagram cannot be reported before the spy
    // is waiting for it.
    QVERIFY(spy.wait(1000));
}

QTEST_MAIN(TestSocketServer)
#include "test_socketserver.moc"

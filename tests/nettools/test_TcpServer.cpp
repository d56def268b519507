#include "ConsoleSettings.h"
#include "TcpServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// The TCP server console's networking, on 127.0.0.1 only.
class TestTcpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startNeedsAnUsableAddress_data();
    void startNeedsAnUsableAddress();
    void clientsAreListedAndAnnounced();
    void writeToOneOrAll();
    void receivedTextFollowsOptions_data();
    void receivedTextFollowsOptions();
    void simulatedDeviceRepliesAfterReport();
    void peerCloseRemovesClientOnce();
    void removeOneAndStopAll();

private:
    std::unique_ptr<QTcpSocket> connectClient();
    static QByteArray readSome(QTcpSocket *socket, int wanted, int timeoutMs = 3000);

    std::unique_ptr<TcpServer> m_server;
};

void TestTcpServer::init()
{
    ConsoleSettings::TcpListenIP = QStringLiteral("127.0.0.1");
    ConsoleSettings::TcpListenPort = 0;
    ConsoleSettings::HexSendTcpServer = false;
    ConsoleSettings::HexReceiveTcpServer = false;
    ConsoleSettings::AsciiTcpServer = false;
    ConsoleSettings::DebugTcpServer = false;
    ConsoleSettings::netDeviceKeys.clear();
    ConsoleSettings::netDeviceReplies.clear();
    m_server.reset(new TcpServer);
}

void TestTcpServer::cleanup()
{
    m_server.reset();
}

std::unique_ptr<QTcpSocket> TestTcpServer::connectClient()
{
    QSignalSpy connected(m_server.get(), &TcpServer::clientConnected);
    std::unique_ptr<QTcpSocket> socket(new QTcpSocket);
    socket->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    if (!socket->waitForConnected(3000) || !connected.wait(3000))
        return nullptr;
    return socket;
}

QByteArray TestTcpServer::readSome(QTcpSocket *socket, int wanted, int timeoutMs)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (data.size() < wanted && clock.elapsed() < timeoutMs)
    {
        QCoreApplication::processEvents();
        socket->waitForReadyRead(50);
        data += socket->readAll();
    }
    return data;
}

void TestTcpServer::startNeedsAnUsableAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("listens");
    QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << false << true;
    QTest::newRow("port in use") << QStringLiteral("127.0.0.1") << true << false;
    QTest::newRow("no address") << QStringLiteral("not an address") << false << false;
    QTest::newRow("empty") << QString() << false << false;
}

void TestTcpServer::startNeedsAnUsableAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    QFETCH(bool, listens);
    QTcpServer other;
    if (taken)
    {
        QVERIFY(other.listen(QHostAddress::LocalHost));
        ConsoleSettings::TcpListenPort = other.serverPort();
    }
    ConsoleSettings::TcpListenIP = address;
    QCOMPARE(m_server->start(), listens);
    QCOMPARE(m_server->isListening(), listens);
}

void TestTcpServer::clientsAreListedAndAnnounced()
{
    // The stored port is taken by its low 16 bits.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ConsoleSettings::TcpListenPort = 65536 + port;
    QVERIFY(m_server->start());
    QCOMPARE(m_server->serverPort(), port);

    QSignalSpy notices(m_server.get(), &TcpServer::sendData);
    QSignalSpy connected(m_server.get(), &TcpServer::clientConnected);
    auto first = connectClient();
    auto second = connectClient();
    QVERIFY(first && second);
    QCOMPARE(connected.size(), 2);
    QCOMPARE(connected.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(connected.at(0).at(1).toInt(), int(first->localPort()));
    QCOMPARE(connected.at(1).at(1).toInt(), int(second->localPort()));
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.at(0).at(2).toString(), QStringLiteral("客户端上线"));

    const QList<TcpClient *> clients = m_server->clientList();
    QCOMPARE(clients.size(), 2);
    QCOMPARE(clients.at(0)->getPort(), int(first->localPort()));
    QCOMPARE(clients.at(1)->getPort(), int(second->localPort()));
}

void TestTcpServer::writeToOneOrAll()
{
    QVERIFY(m_server->start());
    auto first = connectClient();
    auto second = connectClient();
    QVERIFY(first && second);
    QSignalSpy sent(m_server.get(), &TcpServer::sendData);

    // Same address, told apart by the port.
    m_server->writeData(QStringLiteral("127.0.0.1"), second->localPort(), QStringLiteral("to two"));
    QCOMPARE(readSome(second.get(), 6), QByteArray("to two"));
    QCOMPARE(readSome(first.get(), 1, 200), QByteArray());
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(1).toInt(), int(second->localPort()));

    ConsoleSettings::HexSendTcpServer = true;
    m_server->writeData(QStringLiteral("16 FF 01"));
    QCOMPARE(readSome(first.get(), 3), QByteArray("\x16\xff\x01"));
    QCOMPARE(readSome(second.get(), 3), QByteArray("\x16\xff\x01"));
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(1).at(2).toString(), QStringLiteral("16 FF 01"));

    // No such client: nothing sent, nothing reported.
    m_server->writeData(QStringLiteral("127.0.0.1"), 1, QStringLiteral("nobody"));
    QCOMPARE(sent.size(), 3);
}

void TestTcpServer::receivedTextFollowsOptions_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf8") << false << false << QByteArray("温度") << QStringLiteral("温度");
    QTest::newRow("utf8 to zero") << false << false << QByteArray("ab\0cd", 5)
                                  << QStringLiteral("ab");
    QTest::newRow("hex") << true << false << QByteArray("\x16\xff") << QStringLiteral("16 FF");
    QTest::newRow("control") << false << true
                             << QByteArray("\x02"
                                           "AB\r")
                             << QStringLiteral("\\STXAB\\CR");
    QTest::newRow("hex wins") << true << true << QByteArray("\x02") << QStringLiteral("02");
}

void TestTcpServer::receivedTextFollowsOptions()
{
    QFETCH(bool, hex);
    QFETCH(bool, ascii);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ConsoleSettings::HexReceiveTcpServer = hex;
    ConsoleSettings::AsciiTcpServer = ascii;
    QVERIFY(m_server->start());
    auto client = connectClient();
    QVERIFY(client);
    QSignalSpy received(m_server.get(), &TcpServer::receiveData);
    client->write(bytes);
    QVERIFY(received.wait(3000));
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(received.at(0).at(1).toInt(), int(client->localPort()));
    QCOMPARE(received.at(0).at(2).toString(), text);
}

void TestTcpServer::simulatedDeviceRepliesAfterReport()
{
    ConsoleSettings::DebugTcpServer = true;
    ConsoleSettings::netDeviceKeys = QStringList{"ping x", "ping"};
    ConsoleSettings::netDeviceReplies = QStringList{"wrong", "pong"};
    QVERIFY(m_server->start());
    auto client = connectClient();
    QVERIFY(client);

    QStringList order;
    connect(m_server.get(), &TcpServer::receiveData, this,
            [&](const QString &, int, const QString &data) { order << "received " + data; });
    connect(m_server.get(), &TcpServer::sendData, this,
            [&](const QString &, int, const QString &data) { order << "sent " + data; });
    client->write("ping");
    QCOMPARE(readSome(client.get(), 4), QByteArray("pong"));
    QCOMPARE(order, (QStringList{"received ping", "sent pong"}));

    // The whole text must equal a key.
    client->write("ping!");
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(readSome(client.get(), 1, 200), QByteArray());
}

void TestTcpServer::peerCloseRemovesClientOnce()
{
    QVERIFY(m_server->start());
    auto first = connectClient();
    auto second = connectClient();
    QVERIFY(first && second);
    const int port = first->localPort();
    QSignalSpy gone(m_server.get(), &TcpServer::clientDisconnected);
    QSignalSpy notices(m_server.get(), &TcpServer::sendData);
    QPointer<TcpClient> leaving = m_server->clientList().first();

    first->disconnectFromHost();
    QVERIFY(gone.wait(3000));
    QTest::qWait(50);
    QVERIFY(gone.size() >= 1);
    QCOMPARE(gone.at(0).at(1).toInt(), port);
    QCOMPARE(notices.size(), gone.size());
    QCOMPARE(notices.at(0).at(2).toString(), QStringLiteral("客户端下线"));
    QCOMPARE(m_server->clientList().size(), 1);
    QCOMPARE(m_server->clientList().first()->getPort(), int(second->localPort()));
    QTRY_VERIFY(leaving.isNull()); // deleted back in the event loop

    m_server->writeData(QStringLiteral("127.0.0.1"), port, QStringLiteral("late"));
    QCOMPARE(notices.size(), gone.size());
}

void TestTcpServer::removeOneAndStopAll()
{
    QVERIFY(m_server->start());
    auto first = connectClient();
    auto second = connectClient();
    auto third = connectClient();
    QVERIFY(first && second && third);

    m_server->remove(QStringLiteral("127.0.0.1"), second->localPort());
    QCOMPARE(m_server->clientList().size(), 2);
    QVERIFY(second->state() == QAbstractSocket::UnconnectedState ||
            second->waitForDisconnected(3000));

    m_server->stop();
    QVERIFY(m_server->clientList().isEmpty());
    QVERIFY(!m_server->isListening());
    QVERIFY(first->state() == QAbstractSocket::UnconnectedState ||
            first->waitForDisconnected(3000));
    QVERIFY(third->state() == QAbstractSocket::UnconnectedState ||
            third->waitForDisconnected(3000));
}

QTEST_MAIN(TestTcpServer)
#include "test_TcpServer.moc"

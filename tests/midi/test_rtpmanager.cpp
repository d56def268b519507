#include "MidiPortRegistry.h"
#include "MidiTestHelpers.h"
#include "RtpMidiLibrary.h"
#include "TestEnv.h"
#include "VirtualMidi.h"
#include "VtMidiSession.h"
#include "VtMidiSocketServer.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"
#include "VtRtpMIdiManager.h"
#include "VtRtpMidiPeer.h"

#include <QHostInfo>
#include <QUdpSocket>
#include <QtTest>

// Two sessions of the one manager talk to each other over 127.0.0.1.
class TestRtpManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void sessionNames();
    void unknownIdsChangeNothing();
    void startFailsOnTakenPortAndRecovers();
    void sessionsConnectExchangeMidiAndClose();
    void removingStartedSessionKeepsPeers();

private:
    VtMidiSession *startedSession(int port, const QString &name);

    TestEnv m_env;
};

void TestRtpManager::initTestCase()
{
    RtpMidiLibrary::setLibraryPath(qEnvironmentVariable("VT_BIN_DIR") +
                                   QStringLiteral("/libRtpMidi.so"));
    QVERIFY2(RtpMidiLibrary::instance().isLoaded(),
             qPrintable(RtpMidiLibrary::instance().errorText()));
    QVERIFY(VtRtpMIdiManager::instance());
}

void TestRtpManager::cleanup()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    for (VtMidiSession *session : manager->sessions())
        manager->removeSession(session->id());
    while (manager->peerCount())
        manager->removePeer(manager->peerAt(0)->id);
}

VtMidiSession *TestRtpManager::startedSession(int port, const QString &name)
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    VtMidiSession *session = manager->addSession();
    session->setPort(port);
    session->setBonjourName(name);
    if (!manager->createSession(session->id()))
        return nullptr;
    return session;
}

void TestRtpManager::sessionNames()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    QSignalSpy added(manager, &VtRtpMIdiManager::sigSessonAdd);
    const QString host = QHostInfo::localHostName();
    VtMidiSession *first = manager->addSession();
    VtMidiSession *second = manager->addSession();
    VtMidiSession *third = manager->addSession();
    QCOMPARE(first->localName(), host);
    QCOMPARE(first->bonjourName(), host);
    QCOMPARE(second->localName(), host + QStringLiteral("(1)"));
    QCOMPARE(third->bonjourName(), host + QStringLiteral("(2)"));
    for (VtMidiSession *s : {first, second, third})
    {
        QCOMPARE(s->port(), 5004);
        QVERIFY(!s->isEnabled());
        QCOMPARE(s->socketServer()->port(), -1);
    }
    QCOMPARE(added.count(), 3);
    QCOMPARE(added.at(1).at(0).toString(), second->id());
    QCOMPARE(manager->findSession(second->id()), second);
}

void TestRtpManager::unknownIdsChangeNothing()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    VtMidiSession *session = manager->addSession();
    VtRtpMidiPeer *peer = manager->addPeer(QStringLiteral("p"), QStringLiteral("127.0.0.1"), 5004);
    QVERIFY(!manager->createSession(QStringLiteral("{nope}")));
    QVERIFY(!manager->closeSession(QStringLiteral("{nope}")));
    QVERIFY(!manager->closeSession(session->id())); // not started
    QVERIFY(!manager->removeSession(QStringLiteral("{nope}")));
    QVERIFY(!manager->connectPeer(session->id(), peer->id)); // stopped session
    QVERIFY(!manager->connectPeer(QString(), peer->id));
    QVERIFY(!manager->connectPeer(session->id(), QString()));
    QVERIFY(!manager->disconnectPeer(peer->id));
    QVERIFY(!manager->removePeer(QStringLiteral("{nope}")));
    QVERIFY(!manager->peerAt(-1));
    QVERIFY(!manager->peerAt(manager->peerCount()));
    QCOMPARE(manager->findPeerByAddress(QStringLiteral("127.0.0.1"), 5004), peer);
    QVERIFY(!manager->findPeerByAddress(QStringLiteral("127.0.0.1"), 5005));
    // two records may share address and port
    VtRtpMidiPeer *twin = manager->addPeer(QStringLiteral("q"), QStringLiteral("127.0.0.1"), 5004);
    QVERIFY(twin->id != peer->id);
    QCOMPARE(manager->peerCount(), 2);
}

void TestRtpManager::startFailsOnTakenPortAndRecovers()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    const int port = freePortPair();
    QUdpSocket blocker;
    QVERIFY(blocker.bind(QHostAddress::LocalHost, quint16(port)));
    VtMidiSession *session = manager->addSession();
    session->setPort(port);
    QTest::ignoreMessage(QtDebugMsg, "could not open sockets!");
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!manager->createSession(session->id()));
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(!session->isEnabled());
    QVERIFY(!session->rtpSession());
    QCOMPARE(session->socketServer()->port(), -1);
    QCOMPARE(manager->findSession(session->id()), session);

    session->setPort(freePortPair());
    session->setBonjourName(QStringLiteral("Recovered"));
    QVERIFY(manager->createSession(session->id()));
    QVERIFY(session->isEnabled());
    QCOMPARE(session->socketServer()->port(), session->port());
    QCOMPARE(session->virtualPortName(), QStringLiteral("Recovered"));
    QVERIFY(VtMidiVirtualManager::instance()->findPort(QStringLiteral("Recovered")));
    // a second start of a running session is refused
    QVERIFY(!manager->createSession(session->id()));

    QSignalSpy aborted(manager, &VtRtpMIdiManager::sigSessionAbort);
    QVERIFY(manager->closeSession(session->id()));
    QCOMPARE(aborted.count(), 1);
    QVERIFY(!session->isEnabled());
    QCOMPARE(session->socketServer()->port(), -1);
    QVERIFY(!VtMidiVirtualManager::instance()->findPort(QStringLiteral("Recovered")));

    // started again under a new name, the session's port follows the name and goes with a stop
    session->setBonjourName(QStringLiteral("Renamed"));
    for (int run = 0; run < 2; ++run)
    {
        QVERIFY(manager->createSession(session->id()));
        QCOMPARE(session->virtualPortName(), QStringLiteral("Renamed"));
        QVERIFY(manager->closeSession(session->id()));
        QCOMPARE(session->virtualPortName(), QStringLiteral("Renamed"));
        QVERIFY(!VtMidiVirtualManager::instance()->findPort(QStringLiteral("Renamed")));
    }
}

void TestRtpManager::sessionsConnectExchangeMidiAndClose()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    const int portA = freePortPair();
    VtMidiSession *a = startedSession(portA, QStringLiteral("Side A"));
    const int portB = freePortPair();
    VtMidiSession *b = startedSession(portB, QStringLiteral("Side B"));
    QVERIFY(a && b);

    QSignalSpy connected(manager, &VtRtpMIdiManager::sigConnectPeer);
    QSignalSpy latency(manager, &VtRtpMIdiManager::sigPeerLatency);
    QSignalSpy aborted(manager, &VtRtpMIdiManager::sigPeerAbort);
    QSignalSpy peerAdded(manager, &VtRtpMIdiManager::sigPeerAdded);
    VtRtpMidiPeer *toB =
        manager->addPeer(QStringLiteral("to B"), QStringLiteral("127.0.0.1"), portB);
    QCOMPARE(peerAdded.count(), 1);
    QVERIFY(manager->connectPeer(a->id(), toB->id));
    QCOMPARE(toB->session, a);
    QCOMPARE(a->peerCount(), 1);
    QCOMPARE(connected.first(), (QVariantList{a->id(), toB->id}));
    QCOMPARE(latency.first().mid(0, 2), (QVariantList{a->id(), toB->id}));
    // connecting a connected record again is refused
    QVERIFY(!manager->connectPeer(a->id(), toB->id));

    // B adopts A as a new record, without sigPeerAdded
    QTRY_COMPARE(b->peerCount(), 1);
    VtRtpMidiPeer *fromA = b->peerAt(0);
    QCOMPARE(fromA->address, QStringLiteral("127.0.0.1"));
    QCOMPARE(fromA->port, portA);
    QCOMPARE(fromA->name, QStringLiteral("Side A"));
    QCOMPARE(manager->peerCount(), 2);
    QCOMPARE(peerAdded.count(), 1);
    QVERIFY(connected.contains(QVariantList{b->id(), fromA->id}));

    // a measured latency is reported in whole milliseconds
    QTRY_VERIFY_WITH_TIMEOUT(latency.count() >= 3, 5000);

    // MIDI from A's input device reaches B's virtual port and B's routing signal
    QList<QByteArray> routed;
    QStringList routedNames;
    auto routing = connect(manager, &VtRtpMIdiManager::sigRoutingMidi, this,
                           [&](QString name, const unsigned char *buff) {
                               routedNames << name;
                               routed << QByteArray(reinterpret_cast<const char *>(buff),
                                                    int(manager->routingLength()));
                           });
    a->setInputMidi(QStringLiteral("Keys"));
    b->setOutputMidi(QStringLiteral("Synth"));
    const unsigned char note[] = {0x90, 0x3C, 0x7F, 0x00};
    manager->sendMidi(QStringLiteral("Other"), note, 4);
    manager->sendMidi(QStringLiteral("Keys"), note, 4);
    QTRY_COMPARE(routed.size(), 1);
    QCOMPARE(routed.first(), QByteArray("\x90\x3c\x7f", 3));
    QCOMPARE(routedNames.first(), QStringLiteral("Synth"));
    disconnect(routing);

    // B's side: closing takes its peer out, then the session; A hears the goodbye
    QSignalSpy sessionAbort(manager, &VtRtpMIdiManager::sigSessionAbort);
    aborted.clear();
    QVERIFY(manager->closeSession(b->id()));
    QCOMPARE(aborted.first(), (QVariantList{b->id(), fromA->id}));
    QCOMPARE(sessionAbort.count(), 1);
    QCOMPARE(b->peerCount(), 0);
    QVERIFY(!fromA->session);
    QVERIFY(!fromA->peer);
    QTRY_COMPARE(aborted.count(), 2);
    QCOMPARE(aborted.at(1), (QVariantList{a->id(), toB->id}));
    QVERIFY(!toB->session);
    QCOMPARE(a->peerCount(), 0);
    QCOMPARE(manager->peerCount(), 2);

    // B restarted: A invites again and B reuses its record for A
    QVERIFY(manager->createSession(b->id()));
    QVERIFY(manager->connectPeer(a->id(), toB->id));
    QTRY_COMPARE(b->peerCount(), 1);
    QCOMPARE(b->peerAt(0), fromA);
    QCOMPARE(manager->peerCount(), 2);

    // a disconnect ends the peer on both sides
    aborted.clear();
    QVERIFY(manager->disconnectPeer(toB->id));
    QCOMPARE(aborted.first(), (QVariantList{a->id(), toB->id}));
    QVERIFY(!manager->disconnectPeer(toB->id));
    QTRY_COMPARE(b->peerCount(), 0);
}

void TestRtpManager::removingStartedSessionKeepsPeers()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    VtMidiSession *a = startedSession(freePortPair(), QStringLiteral("Keeper A"));
    const int portB = freePortPair();
    VtMidiSession *b = startedSession(portB, QStringLiteral("Keeper B"));
    QVERIFY(a && b);
    VtRtpMidiPeer *toB = manager->addPeer(QStringLiteral("B"), QStringLiteral("127.0.0.1"), portB);
    QVERIFY(manager->connectPeer(a->id(), toB->id));
    QTRY_COMPARE(b->peerCount(), 1);

    QSignalSpy removed(manager, &VtRtpMIdiManager::sigSessionRemoved);
    QSignalSpy sessionAbort(manager, &VtRtpMIdiManager::sigSessionAbort);
    QSignalSpy peerRemoved(manager, &VtRtpMIdiManager::sigPeerRemoved);
    const QString id = a->id();
    QVERIFY(manager->removeSession(id));
    QCOMPARE(removed.first().first().toString(), id);
    QCOMPARE(sessionAbort.count(), 0);
    QVERIFY(!manager->findSession(id));
    QCOMPARE(manager->findPeer(toB->id), toB);
    QVERIFY(!toB->session);
    QVERIFY(!toB->peer);
    QVERIFY(!VtMidiVirtualManager::instance()->findPort(QStringLiteral("Keeper A")));

    // removing a connected record takes it out of its session, without sigPeerAbort
    VtRtpMidiPeer *fromA = b->peerAt(0);
    QSignalSpy aborted(manager, &VtRtpMIdiManager::sigPeerAbort);
    QVERIFY(manager->removePeer(fromA->id));
    QCOMPARE(peerRemoved.count(), 1);
    QCOMPARE(aborted.count(), 0);
    QCOMPARE(b->peerCount(), 0);
}

QTEST_MAIN(TestRtpManager)
#include "test_rtpmanager.moc"

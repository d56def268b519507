#include "ProcessDefaults.h"

#include <QSet>
#include <QtTest>

class TestProcessDefaults : public QObject
{
    Q_OBJECT

private slots:
    void consoleDefaults()
    {
        QCOMPARE(ProcessDefaults::sendIntervals,
                 QStringList({"10", "50", "100", "500", "1000", "1500", "3000"}));
        QCOMPARE(ProcessDefaults::netConfigFile, QString("netconfig.ini"));
        QCOMPARE(ProcessDefaults::comConfigFile, QString("spconfig.ini"));
        QCOMPARE(ProcessDefaults::netDeviceFile, QString("netdevice.txt"));
        QCOMPARE(ProcessDefaults::comDeviceFile, QString("spdevice.txt"));
        QCOMPARE(ProcessDefaults::netSendFile, QString("netsend.txt"));
        QCOMPARE(ProcessDefaults::comSendFile, QString("spsend.txt"));
        QCOMPARE(ProcessDefaults::portName, QString("COM1"));
        QCOMPARE(ProcessDefaults::parityStopBit, QString("无"));
        QCOMPARE(ProcessDefaults::comNetMode, QString("Tcp_Client"));
        QCOMPARE(ProcessDefaults::webServerIP, QString("ws://127.0.0.1"));
        for (const QString &ip : {ProcessDefaults::comServerIP, ProcessDefaults::tcpServerIP,
                                  ProcessDefaults::tcpListenIP, ProcessDefaults::udpServerIP,
                                  ProcessDefaults::udpListenIP, ProcessDefaults::webListenIP})
            QCOMPARE(ip, QString("127.0.0.1"));
    }

    void eventTypesAreDistinctAndCustom()
    {
        const QSet<int> types{ProcessDefaults::ClosedEvent, ProcessDefaults::ValueEvent,
                              ProcessDefaults::MtcEvent};
        QCOMPARE(types.size(), 3);
        for (int t : types)
        {
            QVERIFY(t >= QEvent::User && t <= QEvent::MaxUser);
        }
        // Registered in this order.
        QVERIFY(ProcessDefaults::ClosedEvent != ProcessDefaults::ValueEvent);
        // A type registered now is none of them.
        QVERIFY(!types.contains(QEvent::registerEventType()));
    }

    void locksAreDistinctAndUnlocked()
    {
        QList<QMutex *> locks{&ProcessDefaults::registerLoginManagerMutex(),
                              &ProcessDefaults::midiVirtualManagerMutex(),
                              &ProcessDefaults::rtpMidiManagerMutex(),
                              &ProcessDefaults::midiServiceMutex(),
                              &ProcessDefaults::telnetManagerMutex(),
                              &ProcessDefaults::testChartMutex(),
                              &ProcessDefaults::mediaLibraryMutex()};
        QCOMPARE(QSet<QMutex *>(locks.begin(), locks.end()).size(), locks.size());
        for (QMutex *m : locks)
        {
            QVERIFY(m->tryLock());
            m->unlock();
        }
    }
};

QTEST_GUILESS_MAIN(TestProcessDefaults)
#include "test_ProcessDefaults.moc"

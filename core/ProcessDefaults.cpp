#include "ProcessDefaults.h"

namespace ProcessDefaults {
const QString netConfigFile = QStringLiteral("netconfig.ini");
const QString comConfigFile = QStringLiteral("spconfig.ini");
const QString netDeviceFile = QStringLiteral("netdevice.txt");
const QString comDeviceFile = QStringLiteral("spdevice.txt");
const QString netSendFile = QStringLiteral("netsend.txt");
const QString comSendFile = QStringLiteral("spsend.txt");
const QStringList sendIntervals = {
    QStringLiteral("10"),   QStringLiteral("50"),   QStringLiteral("100"), QStringLiteral("500"),
    QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("3000")};
const QString portName = QStringLiteral("COM1");
const QString parityStopBit = QStringLiteral("无");
const QString comNetMode = QStringLiteral("Tcp_Client");
const QString comServerIP = QStringLiteral("127.0.0.1");
const QString tcpServerIP = QStringLiteral("127.0.0.1");
const QString tcpListenIP = QStringLiteral("127.0.0.1");
const QString udpServerIP = QStringLiteral("127.0.0.1");
const QString udpListenIP = QStringLiteral("127.0.0.1");
const QString webListenIP = QStringLiteral("127.0.0.1");
const QString webServerIP = QStringLiteral("ws://127.0.0.1");

// Function-local statics: usable from any static initialiser, no order issues.
QMutex &registerLoginManagerMutex()
{
    static QMutex m;
    return m;
}
QMutex &midiVirtualManagerMutex()
{
    static QMutex m;
    return m;
}
QMutex &rtpMidiManagerMutex()
{
    static QMutex m;
    return m;
}
QMutex &midiServiceMutex()
{
    static QMutex m;
    return m;
}
QMutex &telnetManagerMutex()
{
    static QMutex m;
    return m;
}
QMutex &testChartMutex()
{
    static QMutex m;
    return m;
}
QMutex &mediaLibraryMutex()
{
    static QMutex m;
    return m;
}

// Registered in this order at static initialisation.
const QEvent::Type ClosedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type ValueEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type MtcEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace ProcessDefaults

#pragma once

#include <QEvent>
#include <QMutex>
#include <QString>
#include <QStringList>

// Values built before main() that live until the process ends.
namespace ProcessDefaults {
// Debugging consoles: file names, send intervals and default addresses.
extern const QString netConfigFile;     // "netconfig.ini"
extern const QString comConfigFile;     // "spconfig.ini"
extern const QString netDeviceFile;     // "netdevice.txt"
extern const QString comDeviceFile;     // "spdevice.txt"
extern const QString netSendFile;       // "netsend.txt"
extern const QString comSendFile;       // "spsend.txt"
extern const QStringList sendIntervals; // "10", "50", ... "3000"
extern const QString portName;          // "COM1"
extern const QString parityStopBit;     // "无"
extern const QString comNetMode;        // "Tcp_Client"
extern const QString comServerIP;       // "127.0.0.1"
extern const QString tcpServerIP;
extern const QString tcpListenIP;
extern const QString udpServerIP;
extern const QString udpListenIP;
extern const QString webListenIP;
extern const QString webServerIP; // "ws://127.0.0.1"

// Locks guarding the first creation of lazily built singletons.
QMutex &registerLoginManagerMutex();
QMutex &midiVirtualManagerMutex();
QMutex &rtpMidiManagerMutex();
QMutex &midiServiceMutex();
QMutex &telnetManagerMutex();
QMutex &testChartMutex();
QMutex &mediaLibraryMutex();

// Event types the MIDI devices post to themselves.
extern const QEvent::Type ClosedEvent;
extern const QEvent::Type ValueEvent;
extern const QEvent::Type MtcEvent;
} // namespace ProcessDefaults

#pragma once

#include <QString>
#include <QUrl>

// Hosts that let a request run into its time-out. Further requests to such a
// host fail at once for a short cool-off (a start-up waits on a dead host only
// once); any answer from the host ends its cool-off. Thread-safe.
class UnansweredHosts
{
public:
    static constexpr int kCoolOffMs = 60000;

    static void noteTimeOut(const QUrl &url);
    static void noteAnswer(const QUrl &url);
    static bool isCoolingOff(const QUrl &url);
    // Forgets every host (tests).
    static void clear();
    // "host:port" of an address; empty without a host.
    static QString key(const QUrl &url);
};

#pragma once

#include <QByteArray>
#include <QString>

// A plain HTTP GET made on the calling (worker) thread with an event loop of
// its own. Runs with the system's proxy settings.
class MakerHttp
{
public:
    struct Options
    {
        QByteArray userAgent; // empty: no agent name
        bool closeConnection = false;
        int connectTimeoutMs = 20000;
        int receiveTimeoutMs = 5000;
        // Stop reading after this many body bytes; 0 ends the request once its
        // status line is in, keeping no body.
        int maxBodyBytes = 0;
    };
    struct Result
    {
        bool answered = false; // a status line arrived
        int status = 0;
        QByteArray body; // at most maxBodyBytes
    };

    static Result get(const QString &url, const Options &options);

    // Ends every running and later request at once (program end).
    static void abortAll();
    static bool aborted();
    // Back to normal operation (tests).
    static void resetAbort();
};

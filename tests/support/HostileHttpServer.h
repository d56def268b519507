#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

// An HTTP/1.0 server on 127.0.0.1 for answers a well-behaved server never gives:
// a Content-Length that does not match the body, a body trickled out byte by
// byte, any status with any body. Every connection is closed after the answer.
class HostileHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders;   // raw header lines, each ending in "\r\n"
        qint64 contentLength = -1; // -1: the body's size; -2: no Content-Length header
        int chunkBytes = 0;        // > 0: send the body in pieces of this size ...
        int intervalMs = 0;        // ... one every intervalMs
    };

    explicit HostileHttpServer(QObject *parent = nullptr);
    ~HostileHttpServer() override;

    QString baseUrl() const;
    // Paths without a route answer 404.
    void route(const QString &path, const Answer &answer);
    QStringList requestedPaths() const { return m_paths; }

private:
    struct Transfer
    {
        QByteArray pending;
        QTimer *timer = nullptr;
        int chunkBytes = 0;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void sendNext(QTcpSocket *socket);
    void release(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, Transfer> m_transfers;
    QStringList m_paths;
};

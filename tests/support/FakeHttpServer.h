#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that stands in for the maker's web
// services. Routes answer by method and path; every request is logged.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString method;
        QString path;
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QMap<QByteArray, QByteArray> headers;
        int delayMs = 0;         // wait this long before answering
        bool drop = false;       // close the connection without an answer
        int dropAfterBytes = -1; // with drop: send this many body bytes first
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QUrl url(const QString &path) const;

    // method "*" matches any method; a path ending in "*" matches by prefix.
    void route(const QString &method, const QString &path, const Reply &reply);
    void route(const QString &method, const QString &path, Handler handler);
    void routeJson(const QString &method, const QString &path, const QByteArray &json,
                   int status = 200);
    void clearRoutes();
    // Answer for requests that match no route (default: 404 with an empty body).
    void setFallback(const Reply &reply);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString &path) const;
    int requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }
    // Spins the event loop until at least n requests arrived or the time is up.
    bool waitForRequests(int n, int timeoutMs = 5000);

signals:
    void requestReceived(const FakeHttpServer::Request &request);

private:
    struct Route
    {
        QString method;
        QString path;
        Handler handler;
    };
    struct Connection
    {
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    static void writeReply(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QList<Route> m_routes;
    Reply m_fallback;
    QList<Request> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
};

Q_DECLARE_METATYPE(FakeHttpServer::Request)

#pragma once

#include "RequestOperator.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QThread;
class QTimer;

// One web request: a JSON body posted to one address, tagged with its
// operator. The request and its time-out timer live in a thread of their own;
// the network reply lives with the access manager that sends it.
class VtNetworkRequest : public QObject
{
    Q_OBJECT

public:
    VtNetworkRequest();
    ~VtNetworkRequest() override;

    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    void setParams(const QJsonObject &params) { m_params = params; }
    QJsonObject params() const { return m_params; }
    void setOperator(RequestOperator oper) { m_operator = oper; }
    RequestOperator requestOperator() const { return m_operator; }
    void setTimeout(int ms);
    int timeout() const;
    // Most body bytes kept; a longer answer ends as a network error.
    void setMaxBodyBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBytes; }
    // The body holds a password or token: sent only where that is safe.
    void setCarriesSecret(bool secret) { m_secret = secret; }

    // Moves the request and its timer to the request's own thread and starts it.
    void runInOwnThread(bool own);

    // Posts the parameters as compact JSON with the given manager (call it in
    // the manager's thread).
    void send(QNetworkAccessManager *manager);

    // How long after sending the request gives up on a late answer and ends
    // its thread: a multiple of the time-out.
    static constexpr int kGiveUpFactor = 4;

signals:
    void requestFinished(QByteArray array);
    void requestError(QNetworkReply::NetworkError error);
    void requestTimeOut(RequestOperator oper);
    void startTimer();
    // The request has ended (answered or given up); its thread is stopping.
    void ended();

protected slots:
    void onRequest(QByteArray body);
    void onError(QNetworkReply::NetworkError error);

private:
    void finish();
    void failAtOnce(QNetworkReply::NetworkError error);

    QString m_url;
    QString m_method = QStringLiteral("POST");
    QJsonObject m_params;
    QNetworkRequest m_request;
    RequestOperator m_operator = Login;
    QPointer<QNetworkReply> m_reply;
    QThread *m_thread = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_giveUp = nullptr;
    bool m_ended = false;
    bool m_secret = false;
    qint64 m_maxBytes = 1 << 20;
};

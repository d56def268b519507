#include "VtNetworkRequest.h"

#include "BoundedReply.h"
#include "UnansweredHosts.h"
#include "VtServiceConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

VtNetworkRequest::VtNetworkRequest()
{
    static const int registered = qRegisterMetaType<RequestOperator>("RequestOperator");
    Q_UNUSED(registered);
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        UnansweredHosts::noteTimeOut(QUrl(m_url));
        emit requestTimeOut(m_operator);
    });
    connect(this, &VtNetworkRequest::startTimer, this, [this] {
        if (m_timer->isActive())
            m_timer->stop();
        m_timer->start();
        m_giveUp->start(qMax(m_timer->interval(), 1000) * kGiveUpFactor);
    });

    m_giveUp = new QTimer(this);
    m_giveUp->setSingleShot(true);
    connect(m_giveUp, &QTimer::timeout, this, [this] {
        // No answer long after the time-out: stop waiting so the thread ends.
        if (m_reply)
            QMetaObject::invokeMethod(m_reply, "abort", Qt::QueuedConnection);
        finish();
    });
}

VtNetworkRequest::~VtNetworkRequest()
{
    if (m_thread)
    {
        m_thread->quit();
        if (m_thread != QThread::currentThread())
            m_thread->wait();
        delete m_thread;
    }
}

void VtNetworkRequest::setTimeout(int ms)
{
    m_timer->setInterval(ms);
}

int VtNetworkRequest::timeout() const
{
    return m_timer->interval();
}

void VtNetworkRequest::runInOwnThread(bool own)
{
    if (!own || m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("VtNetworkRequest"));
    moveToThread(m_thread);
    m_thread->start();
}

void VtNetworkRequest::send(QNetworkAccessManager *manager)
{
    const QUrl url(m_url);
    if (m_secret && !VtServiceConfig::mayCarrySecrets(m_url))
    {
        if (!url.host().isEmpty())
            qWarning().noquote() << "Refused to send credentials without encryption to"
                                 << url.host();
        failAtOnce(QNetworkReply::ProtocolUnknownError);
        return;
    }
    if (UnansweredHosts::isCoolingOff(url))
    {
        failAtOnce(QNetworkReply::TimeoutError);
        return;
    }
    m_request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    m_request.setUrl(url);
    const QByteArray body = QJsonDocument(m_params).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = manager->post(m_request, body);
    m_reply = reply;
    auto *reader = new BoundedReply(reply, m_maxBytes, BoundedReply::Fail, reply);
    QPointer<VtNetworkRequest> self(this);
    // The reply belongs to the manager's thread: read it there and hand the
    // results to this request's thread in order (error first, then body).
    connect(reader, &BoundedReply::finished, reply, [self, reply, reader, url] {
        if (reader->status() > 0)
            UnansweredHosts::noteAnswer(url);
        const QNetworkReply::NetworkError e = reader->error();
        const QByteArray data = reader->body();
        reply->deleteLater();
        if (!self)
            return;
        if (e != QNetworkReply::NoError)
            QMetaObject::invokeMethod(self, "onError", Qt::QueuedConnection,
                                      Q_ARG(QNetworkReply::NetworkError, e));
        QMetaObject::invokeMethod(self, "onRequest", Qt::QueuedConnection, Q_ARG(QByteArray, data));
    });
    emit startTimer();
}

// Ends the request without sending it, through the same error road.
void VtNetworkRequest::failAtOnce(QNetworkReply::NetworkError error)
{
    QMetaObject::invokeMethod(this, "onError", Qt::QueuedConnection,
                              Q_ARG(QNetworkReply::NetworkError, error));
    QMetaObject::invokeMethod(this, "onRequest", Qt::QueuedConnection,
                              Q_ARG(QByteArray, QByteArray()));
}

void VtNetworkRequest::onRequest(QByteArray body)
{
    if (m_ended)
        return;
    emit requestFinished(body);
    if (m_timer->isActive())
        m_timer->stop();
    m_reply = nullptr;
    finish();
}

void VtNetworkRequest::onError(QNetworkReply::NetworkError error)
{
    if (m_ended)
        return;
    emit requestError(error);
    if (m_timer->isActive())
        m_timer->stop();
}

// Ends the request: timers stop, the object goes back to the main thread to
// be deleted there, and its own thread quits.
void VtNetworkRequest::finish()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    m_giveUp->stop();
    const bool inOwnThread = m_thread && QThread::currentThread() == m_thread;
    if (inOwnThread)
        moveToThread(QCoreApplication::instance()->thread());
    emit ended();
    if (inOwnThread)
        m_thread->quit();
}

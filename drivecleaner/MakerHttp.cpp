#include "MakerHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace {
std::atomic<bool> g_aborted{false};
} // namespace

void MakerHttp::abortAll()
{
    g_aborted = true;
}

bool MakerHttp::aborted()
{
    return g_aborted;
}

void MakerHttp::resetAbort()
{
    g_aborted = false;
}

MakerHttp::Result MakerHttp::get(const QString &url, const Options &options)
{
    Result result;
    const QUrl target(url);
    if (g_aborted || !target.isValid() || target.scheme() != QLatin1String("http") ||
        target.host().isEmpty())
        return result;

    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, options.userAgent);
    if (options.closeConnection)
        request.setRawHeader("Connection", "Close");
    request.setTransferTimeout(options.receiveTimeoutMs);

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool enough = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&]() {
        if (options.maxBodyBytes < 0)
            return;
        result.body += reply->read(options.maxBodyBytes - result.body.size());
        if (result.body.size() >= options.maxBodyBytes)
        {
            enough = true;
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.answered = result.status > 0;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Connecting and answering together may take no longer than both limits.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(options.connectTimeoutMs + options.receiveTimeoutMs);
    QTimer abortPoll;
    QObject::connect(&abortPoll, &QTimer::timeout, reply, [reply]() {
        if (g_aborted)
            reply->abort();
    });
    abortPoll.start(50);
    if (!reply->isFinished())
        loop.exec();

    if (!enough)
    {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.answered = status.isValid() && !g_aborted;
        result.status = result.answered ? status.toInt() : 0;
        if (result.answered)
        {
            const QByteArray rest = reply->readAll();
            if (options.maxBodyBytes < 0)
                result.body = rest;
            else
                result.body += rest.left(options.maxBodyBytes - result.body.size());
        }
        else
        {
            result.body.clear();
        }
    }
    delete reply;
    return result;
}

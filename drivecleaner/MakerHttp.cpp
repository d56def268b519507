#include "MakerHttp.h"

#include "BoundedReply.h"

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
    BoundedReply reader(reply, qMax(0, options.maxBodyBytes), BoundedReply::Stop);
    QEventLoop loop;
    QObject::connect(&reader, &BoundedReply::finished, &loop, &QEventLoop::quit);
    // Connecting and answering together may take no longer than both limits.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &reader, &BoundedReply::abort);
    deadline.start(options.connectTimeoutMs + options.receiveTimeoutMs);
    QTimer abortPoll;
    QObject::connect(&abortPoll, &QTimer::timeout, &reader, [&reader]() {
        if (g_aborted)
            reader.abort();
    });
    abortPoll.start(50);
    if (!reader.isFinished())
        loop.exec();

    result.status = reader.status();
    result.answered = result.status > 0 && !g_aborted;
    if (result.answered)
        result.body = reader.body();
    else
        result.status = 0;
    delete reply;
    return result;
}

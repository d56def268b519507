#include "UnansweredHosts.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_lock;
QHash<QString, qint64> g_since; // key -> monotonic ms of the time-out

qint64 now()
{
    static QElapsedTimer clock;
    static bool started = false;
    if (!started)
    {
        clock.start();
        started = true;
    }
    return clock.elapsed();
}
} // namespace

QString UnansweredHosts::key(const QUrl &url)
{
    if (url.host().isEmpty())
        return QString();
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

void UnansweredHosts::noteTimeOut(const QUrl &url)
{
    const QString k = key(url);
    if (k.isEmpty())
        return;
    QMutexLocker lock(&g_lock);
    if (!g_since.contains(k))
        qWarning().noquote() << "No answer from" << k << "- further requests fail at once for"
                             << kCoolOffMs / 1000 << "s";
    g_since.insert(k, now());
}

void UnansweredHosts::noteAnswer(const QUrl &url)
{
    const QString k = key(url);
    QMutexLocker lock(&g_lock);
    g_since.remove(k);
}

bool UnansweredHosts::isCoolingOff(const QUrl &url)
{
    const QString k = key(url);
    if (k.isEmpty())
        return false;
    QMutexLocker lock(&g_lock);
    const auto it = g_since.constFind(k);
    if (it == g_since.constEnd())
        return false;
    if (now() - it.value() < kCoolOffMs)
        return true;
    g_since.remove(k);
    return false;
}

void UnansweredHosts::clear()
{
    QMutexLocker lock(&g_lock);
    g_since.clear();
}

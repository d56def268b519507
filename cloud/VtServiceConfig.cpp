/*
 * Reads and writes the service settings through the store that DecodeOperator provides, without
 * caching, so a changed value is seen by the next call. The setters store what they are given;
 * trimming, slash removal and range checks happen on reading.
 */
#include "VtServiceConfig.h"

#include "DecodeOperator.h"

#include <QHostAddress>
#include <QUrl>

namespace {
QString text(const char *key, const QString &fallback = QString())
{
    return DecodeOperator::instance()->settings()->value(QLatin1String(key), fallback).toString();
}
void store(const char *key, const QVariant &value)
{
    DecodeOperator::instance()->settings()->setValue(QLatin1String(key), value);
}
// Base addresses are joined with paths that start with "/".
QString base(const char *key)
{
    QString url = text(key).trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

QString VtServiceConfig::accountServiceUrl()
{
    return base("Services/AccountUrl");
}
QString VtServiceConfig::tokenServiceUrl()
{
    return base("Services/TokenUrl");
}
QString VtServiceConfig::marketServiceUrl()
{
    return base("Services/MarketUrl");
}
QString VtServiceConfig::updateServerUrl()
{
    return base("Services/UpdateUrl");
}

QString VtServiceConfig::passwordSalt()
{
    return text("Services/PasswordSalt", QString::fromLatin1(defaultPasswordSalt()));
}

int VtServiceConfig::blockingWaitMs()
{
    bool ok = false;
    // Read as text so that a missing, non-numeric, zero or negative value falls back: "2500" gives
    // 2500, while "0" and "abc" both give 10000.
    const int ms = text("Services/WaitMs").toInt(&ok);
    return ok && ms > 0 ? ms : 10000;
}

void VtServiceConfig::setAccountServiceUrl(const QString &url)
{
    store("Services/AccountUrl", url);
}
void VtServiceConfig::setTokenServiceUrl(const QString &url)
{
    store("Services/TokenUrl", url);
}
void VtServiceConfig::setMarketServiceUrl(const QString &url)
{
    store("Services/MarketUrl", url);
}
void VtServiceConfig::setUpdateServerUrl(const QString &url)
{
    store("Services/UpdateUrl", url);
}
void VtServiceConfig::setBlockingWaitMs(int ms)
{
    store("Services/WaitMs", ms);
}

bool VtServiceConfig::mayCarrySecrets(const QString &url)
{
    const QUrl target(url);
    if (!target.isValid() || target.host().isEmpty())
        return false;
    if (target.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress address(target.host());
    return !address.isNull() && address.isLoopback();
}

#pragma once

#include <QString>

// Addresses and fixed values of the maker's web services, kept in the main
// program's settings store so that they can be changed without a new build.
// An address that is not configured makes every request to it fail at once
// as a network error.
class VtServiceConfig
{
public:
    static QString accountServiceUrl(); // "Services/AccountUrl", e.g. http://host:7001
    static QString tokenServiceUrl();   // "Services/TokenUrl"
    static QString marketServiceUrl();  // "Services/MarketUrl"
    static QString updateServerUrl();   // "Services/UpdateUrl"
    // The salt appended to passwords before hashing ("Services/PasswordSalt").
    static QString passwordSalt();
    // Upper bound for the blocking list loads and the update check, in ms
    // ("Services/WaitMs", default 10000).
    static int blockingWaitMs();

    static void setAccountServiceUrl(const QString &url);
    static void setTokenServiceUrl(const QString &url);
    static void setMarketServiceUrl(const QString &url);
    static void setUpdateServerUrl(const QString &url);
    static void setBlockingWaitMs(int ms);

    // A password or token may go only to an https address or to a loopback host.
    static bool mayCarrySecrets(const QString &url);

    static const char *defaultPasswordSalt() { return "qzt7mbxr2wk"; }
};

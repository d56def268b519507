#include "MakerSites.h"

#include "ShellLauncher.h"
#include "VirtualDrives.h"

#include <QSettings>
#include <QStringList>

QString MakerSites::value(const char *key)
{
    QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
    return settings.value(QLatin1String(key)).toString().trimmed();
}

QString MakerSites::downloadHost()
{
    return value("DownloadHost");
}

QString MakerSites::reportHost()
{
    return value("ReportHost");
}

QString MakerSites::mainSite()
{
    return value("MainSite");
}

QString MakerSites::forumSite()
{
    return value("ForumSite");
}

QString MakerSites::address(const QString &host, const QString &path)
{
    if (host.isEmpty())
        return QString();
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

bool MakerSites::openPage(const QString &host, const QString &path)
{
    const QString page = address(host, path);
    if (page.isEmpty())
        return false;
    ShellLauncher::execute(QStringLiteral("open"), page, QString(), QString(),
                           ShellLauncher::ShowNormal);
    return true;
}

int MakerSites::mapDrives(VirtualDrives *drives)
{
    QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
    if (!settings.contains(QStringLiteral("Drives")))
        return drives->mapMountedVolumes();
    static const QStringList types{"unknown", "norootdir", "removable", "fixed",
                                   "remote",  "cdrom",     "ramdisk"};
    int count = 0;
    for (const QString &entry : settings.value(QStringLiteral("Drives")).toStringList())
    {
        const int first = entry.indexOf(QLatin1Char(':'));
        const int second = entry.indexOf(QLatin1Char(':'), first + 1);
        if (first != 1 || second < 0)
            continue;
        const int type = types.indexOf(entry.mid(first + 1, second - first - 1).toLower());
        if (type < 0)
            continue;
        if (drives->map(entry.at(0).toUpper(), entry.mid(second + 1),
                        VirtualDrives::DriveType(type)))
            ++count;
    }
    return count;
}

#pragma once

#include <QString>

class VirtualDrives;

// Trakwash's settings (organisation "Pellmor", application "Trakwash"): the
// maker's hosts and the drive letters. A host is a base address such as
// "http://host:port"; an empty one is not configured and is never contacted.
class MakerSites
{
public:
    static QString downloadHost(); // "DownloadHost": the published build
    static QString reportHost();   // "ReportHost": usage reports
    static QString mainSite();     // "MainSite": topic, home and download pages
    static QString forumSite();    // "ForumSite"

    // The host followed by the path; empty when the host is not configured.
    static QString address(const QString &host, const QString &path);
    // Opens the page in the user's browser; false when the host is not configured.
    static bool openPage(const QString &host, const QString &path);

    // Maps the drives of the "Drives" setting, entries "<letter>:<type>:<folder>"
    // with type fixed, removable, remote, cdrom or ramdisk. Without the setting
    // the mounted volumes are mapped. Returns how many drives were mapped.
    static int mapDrives(VirtualDrives *drives);

private:
    static QString value(const char *key);
};

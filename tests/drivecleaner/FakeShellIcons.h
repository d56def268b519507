#pragma once

#include "ShellIcons.h"

#include <QMap>
#include <mutex>
#include <QStringList>

// Icons and version sizes by local path; a path without an entry has no icon.
class FakeShellIcons : public ShellIcons
{
public:
    struct Entry
    {
        quint32 versionSize = 0;
        int iconCount = 0;
        bool hasIcon = false;
        IconBitmap bitmap;
    };

    quint32 versionInfoSize(const QString &localPath) override;
    int iconCount(const QString &localPath) override;
    bool firstIcon(const QString &localPath, IconBitmap *bitmap) override;

    void set(const QString &localPath, const Entry &entry);
    QStringList seenPaths() const;

    // A 32 x 32, 32-bit icon whose pixels are one repeated value.
    static Entry icon(quint32 pixel, int count = 1, quint32 versionSize = 0);

private:
    mutable std::mutex m_mutex;
    QMap<QString, Entry> m_entries;
    QStringList m_seen;
};

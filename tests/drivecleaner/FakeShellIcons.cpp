#include "FakeShellIcons.h"

#include <QtEndian>

quint32 FakeShellIcons::versionInfoSize(const QString &localPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.append(localPath);
    return m_entries.value(localPath).versionSize;
}

int FakeShellIcons::iconCount(const QString &localPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.append(localPath);
    return m_entries.value(localPath).iconCount;
}

bool FakeShellIcons::firstIcon(const QString &localPath, IconBitmap *bitmap)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.append(localPath);
    const auto it = m_entries.constFind(localPath);
    if (it == m_entries.constEnd() || !it->hasIcon)
        return false;
    *bitmap = it->bitmap;
    return true;
}

void FakeShellIcons::set(const QString &localPath, const Entry &entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.insert(localPath, entry);
}

QStringList FakeShellIcons::seenPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

FakeShellIcons::Entry FakeShellIcons::icon(quint32 pixel, int count, quint32 versionSize)
{
    Entry entry;
    entry.versionSize = versionSize;
    entry.iconCount = count;
    entry.hasIcon = true;
    entry.bitmap.width = 32;
    entry.bitmap.height = 32;
    entry.bitmap.planes = 1;
    entry.bitmap.bitsPerPixel = 32;
    entry.bitmap.pixels.resize(32 * 32 * 4);
    for (int i = 0; i < 32 * 32; ++i)
        qToLittleEndian(pixel, entry.bitmap.pixels.data() + i * 4);
    return entry;
}

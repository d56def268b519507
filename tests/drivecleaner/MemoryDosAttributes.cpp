#include "MemoryDosAttributes.h"

bool MemoryDosAttributes::read(const QString &localPath, quint32 *attributes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.append(localPath);
    if (m_mode == Unreadable)
        return false;
    *attributes = m_values.value(localPath, 0);
    return true;
}

bool MemoryDosAttributes::write(const QString &localPath, quint32 attributes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.append(localPath);
    if (m_mode == RefusesWrites || m_mode == Unreadable)
        return false;
    if (m_mode == Working)
        m_values.insert(localPath, attributes);
    return true;
}

void MemoryDosAttributes::set(const QString &localPath, quint32 attributes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.insert(localPath, attributes);
}

quint32 MemoryDosAttributes::get(const QString &localPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.value(localPath, 0);
}

QStringList MemoryDosAttributes::seenPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

void MemoryDosAttributes::setMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

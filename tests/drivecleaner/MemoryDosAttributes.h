#pragma once

#include "DosAttributes.h"

#include <QMap>
#include <mutex>
#include <QStringList>

// DOS attributes kept in memory by local path; records every path it is asked about.
class MemoryDosAttributes : public DosAttributes
{
public:
    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;

    void set(const QString &localPath, quint32 attributes);
    quint32 get(const QString &localPath) const;
    QStringList seenPaths() const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, quint32> m_values;
    QStringList m_seen;
};

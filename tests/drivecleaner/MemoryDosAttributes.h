#pragma once

#include "DosAttributes.h"

#include <QMap>
#include <mutex>
#include <QStringList>

// DOS attributes kept in memory by local path; records every path it is asked about.
class MemoryDosAttributes : public DosAttributes
{
public:
    // How the store answers: as a volume with attributes, one that refuses
    // every write, one that accepts writes but keeps the old bits, or one
    // whose attributes cannot be read at all.
    enum Mode
    {
        Working,
        RefusesWrites,
        IgnoresWrites,
        Unreadable
    };

    bool read(const QString &localPath, quint32 *attributes) override;
    bool write(const QString &localPath, quint32 attributes) override;

    void set(const QString &localPath, quint32 attributes);
    quint32 get(const QString &localPath) const;
    QStringList seenPaths() const;
    void setMode(Mode mode);

private:
    mutable std::mutex m_mutex;
    QMap<QString, quint32> m_values;
    QStringList m_seen;
    Mode m_mode = Working;
};

#include "ScanSystem.h"

#include <QSettings>
#include <QStandardPaths>

ScanSystem &ScanSystem::current()
{
    static ScanSystem system;
    return system;
}

void ScanSystem::install(const ScanSystem &system)
{
    current() = system;
}

QString ScanSystem::defaultCommonDataFolder()
{
    QSettings settings(QStringLiteral("Pellmor"), QStringLiteral("Trakwash"));
    const QString configured = settings.value(QStringLiteral("CommonDataFolder")).toString();
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

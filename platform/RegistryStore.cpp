#include "RegistryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString groupOf(const QString &key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return g;
}
} // namespace

QString RegistryStore::pathForHive(Hive hive)
{
    if (hive == Machine)
    {
        const QByteArray env = qgetenv("VT_MACHINE_REGISTRY");
        return env.isEmpty() ? QStringLiteral("/etc/vantrel/registry.ini")
                             : QString::fromLocal8Bit(env);
    }
    const QByteArray env = qgetenv("VT_USER_REGISTRY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantrel/registry.ini");
}

RegistryStore::RegistryStore(Hive hive) : m_path(pathForHive(hive))
{}

bool RegistryStore::readValue(const QString &key, const QString &name, QVariant &value) const
{
    QFileInfo fi(m_path);
    if (!fi.exists() || !fi.isReadable())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return false;
    s.beginGroup(groupOf(key));
    if (!s.contains(name))
        return false;
    value = s.value(name);
    return true;
}

bool RegistryStore::readDword(const QString &key, const QString &name, quint32 &value) const
{
    QVariant v;
    if (!readValue(key, name, v))
        return false;
    bool ok = false;
    const qulonglong n = v.toString().trimmed().toULongLong(&ok, 0);
    if (!ok || n > 0xFFFFFFFFull)
        return false;
    value = quint32(n);
    return true;
}

bool RegistryStore::writeValue(const QString &key, const QString &name, const QVariant &value)
{
    QFileInfo fi(m_path);
    if (!QDir().mkpath(fi.absolutePath()))
        return false;
    if (fi.exists() ? !fi.isWritable() : !QFileInfo(fi.absolutePath()).isWritable())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    s.setValue(name, value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RegistryStore::writeDword(const QString &key, const QString &name, quint32 value)
{
    return writeValue(key, name, QString::number(value));
}

bool RegistryStore::removeValue(const QString &key, const QString &name)
{
    QFileInfo fi(m_path);
    if (!fi.exists() || !fi.isWritable())
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    s.remove(name);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RegistryStore::keyExists(const QString &key) const
{
    if (!QFileInfo::exists(m_path))
        return false;
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

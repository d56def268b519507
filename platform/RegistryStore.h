#pragma once

#include <QString>
#include <QVariant>

// A small stand-in for the Windows registry. Each hive is an INI file:
// - Machine (HKEY_LOCAL_MACHINE): $VT_MACHINE_REGISTRY, else /etc/vantrel/registry.ini
// - User (HKEY_CURRENT_USER): $VT_USER_REGISTRY, else <config folder>/vantrel/registry.ini
// Keys are backslash paths ("SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies").
class RegistryStore
{
public:
    enum Hive
    {
        Machine,
        User
    };

    explicit RegistryStore(Hive hive);

    QString filePath() const { return m_path; }

    // Reads a value. False when the file or value cannot be read.
    bool readValue(const QString &key, const QString &name, QVariant &value) const;
    bool readDword(const QString &key, const QString &name, quint32 &value) const;

    // Writes a value, creating the key (and file) when needed. False when the
    // hive cannot be written (no rights, folder missing and not creatable).
    bool writeValue(const QString &key, const QString &name, const QVariant &value);
    bool writeDword(const QString &key, const QString &name, quint32 value);

    bool removeValue(const QString &key, const QString &name);
    bool keyExists(const QString &key) const;

    static QString pathForHive(Hive hive);

private:
    QString m_path;
};

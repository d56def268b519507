#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// Gives a test its own HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR and working folder, all below one temporary folder, and points
// QSettings' user paths there. Everything is restored (and removed) on destruction.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString configDir() const { return root() + QStringLiteral("/config"); }
    QString cacheDir() const { return root() + QStringLiteral("/cache"); }
    QString dataDir() const { return root() + QStringLiteral("/data"); }
    QString runtimeDir() const { return root() + QStringLiteral("/runtime"); }
    QString workDir() const { return root() + QStringLiteral("/work"); }
    // Machine-wide registry stand-in (VT_MACHINE_REGISTRY) inside the folder.
    QString machineRegistry() const { return root() + QStringLiteral("/machine/registry.ini"); }

    // A path below root(); parent folders are created.
    QString path(const QString &relative) const;
    // Writes a file below root() and returns its path.
    QString writeFile(const QString &relative, const QByteArray &content) const;

    // Sets an environment variable for the lifetime of this object.
    void setEnv(const char *name, const QByteArray &value);

    // Removes every file of the program's settings stores (a clean machine).
    void clearSettings() const;

private:
    void remember(const char *name);

    QTemporaryDir m_dir;
    QString m_oldCwd;
    QMap<QByteArray, QByteArray> m_saved;
    QMap<QByteArray, bool> m_wasSet;
};

/*
 * Gives a test its own home, settings, cache, data, runtime and work folders under one temporary
 * root, and points the environment, QSettings and the current directory at them. Variables are
 * changed through setEnv, which saves the former state first so that the destructor can put it
 * back. The object has to be built before the first QSettings, because setPath does not affect
 * existing ones.
 */
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

TestEnv::TestEnv() : m_dir(QDir::tempPath() + QStringLiteral("/vt-test-XXXXXX"))
{
    // Taken before the switch at the end of the constructor, so the destructor can return there.
    m_oldCwd = QDir::currentPath();
    for (const QString &d : {home(), configDir(), cacheDir(), dataDir(), runtimeDir(), workDir()})
        QDir().mkpath(d);
    ::chmod(QFile::encodeName(runtimeDir()).constData(), 0700);

    setEnv("HOME", QFile::encodeName(home()));
    setEnv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    setEnv("XDG_CACHE_HOME", QFile::encodeName(cacheDir()));
    setEnv("XDG_DATA_HOME", QFile::encodeName(dataDir()));
    setEnv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    QDir().mkpath(root() + QStringLiteral("/tmp"));
    setEnv("TMPDIR", QFile::encodeName(root() + QStringLiteral("/tmp")));
    setEnv("VT_MACHINE_REGISTRY", QFile::encodeName(machineRegistry()));
    setEnv("VT_USER_REGISTRY",
           QFile::encodeName(configDir() + QStringLiteral("/vantrel/registry.ini")));

    // QSettings caches its user folders on first use: point them here explicitly.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir());
    const QString systemDir = root() + QStringLiteral("/etc/xdg");
    QDir().mkpath(systemDir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, systemDir);

    QDir::setCurrent(workDir());
}

TestEnv::~TestEnv()
{
    QDir::setCurrent(m_oldCwd);
    for (auto it = m_wasSet.constBegin(); it != m_wasSet.constEnd(); ++it)
    {
        // A variable that did not exist before is removed again rather than left behind as an
        // empty one.
        if (it.value())
            qputenv(it.key().constData(), m_saved.value(it.key()));
        else
            qunsetenv(it.key().constData());
    }
}

void TestEnv::remember(const char *name)
{
    const QByteArray key(name);
    // Only the first call for a name saves anything. If HOME is set twice, the second call would
    // otherwise store the test's own value as the original.
    if (m_wasSet.contains(key))
        return;
    // qgetenv gives an empty array for unset and for empty variables alike, so this flag keeps the
    // two apart.
    m_wasSet.insert(key, qEnvironmentVariableIsSet(name));
    m_saved.insert(key, qgetenv(name));
}

void TestEnv::setEnv(const char *name, const QByteArray &value)
{
    remember(name);
    qputenv(name, value);
}

QString TestEnv::path(const QString &relative) const
{
    const QString p = root() + QLatin1Char('/') + relative;
    // Creates the parent folders only; the last part of the path is left for the caller to make.
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

QString TestEnv::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString p = path(relative);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return p;
}

void TestEnv::clearSettings() const
{
    // Clear through QSettings first so its in-process cache forgets the values too.
    if (!QCoreApplication::organizationName().isEmpty())
    {
        QSettings s;
        s.clear();
        s.sync();
    }
    // Whatever is left in the folder goes too, hidden entries and subfolders included, because
    // QSettings clears only its own values.
    QDir config(configDir());
    for (const QFileInfo &fi :
         config.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    {
        if (fi.fileName() == QLatin1String("vantrel-protect"))
            continue; // the user's protection key survives, as on a real machine
        if (fi.isDir())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

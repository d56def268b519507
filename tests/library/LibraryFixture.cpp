/*
 * Points the default SQLite connection at a database below the test folder. Construction registers
 * the connection if it is missing and opens a first library through reopen(), which takes the file
 * path from Setting so that both agree on it.
 */
#include "LibraryFixture.h"

#include "Setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>

LibraryFixture::LibraryFixture()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    if (!QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    reopen(QStringLiteral("Lib"));
}

LibraryFixture::~LibraryFixture()
{
    // Passing false fetches the connection without opening it.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
}

bool LibraryFixture::reopen(const QString &name)
{
    const QString parent = m_env.path(QStringLiteral("libraries"));
    QDir().mkpath(parent);
    Setting::instance()->setResourceDb(parent, name);
    m_dbPath = Setting::instance()->resourceDbPath();
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    // A new database name takes effect only when the connection is next opened.
    db.close();
    db.setDatabaseName(m_dbPath);
    return db.open();
}

QString LibraryFixture::thumbnailFolder() const
{
    return Setting::instance()->resourceThumbnailFolder();
}

QString LibraryFixture::media(const QString &name) const
{
    return m_env.path(QStringLiteral("media/") + name);
}

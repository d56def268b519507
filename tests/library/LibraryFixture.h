#pragma once

#include "TestEnv.h"

#include <QString>

// A test's own settings store and an open library database on the default
// connection, with its thumbnail folder set in the library settings.
class LibraryFixture
{
public:
    LibraryFixture();
    ~LibraryFixture();

    TestEnv &env() { return m_env; }
    QString dbPath() const { return m_dbPath; }
    QString thumbnailFolder() const;
    // A folder for media files below the test folder.
    QString media(const QString &name) const;
    // Opens a fresh database file (the previous one is closed).
    bool reopen(const QString &name);

private:
    TestEnv m_env;
    QString m_dbPath;
};

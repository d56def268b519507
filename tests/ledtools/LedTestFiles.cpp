/*
 * Each call opens its own QFile; read() gives the same empty result for empty and for unreadable
 * files.
 */
#include "LedTestFiles.h"

#include <QFile>

QByteArray LedTestFiles::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool LedTestFiles::write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

#include "LibraryQuery.h"

#include "ISqlCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <sys/vfs.h>

bool LibraryQuery::run(QSqlQuery &query, const QString &statement, const QVariantList &values,
                       QString &error)
{
    // Has to be set before the statement runs. Callers can then only step through the rows with
    // next(), and the driver need not cache them.
    query.setForwardOnly(true);
    bool ok;
    if (values.isEmpty())
    {
        ok = query.exec(statement);
    }
    else
    {
        ok = query.prepare(statement);
        if (ok)
        {
            for (const QVariant &value : values)
                query.addBindValue(value);
            ok = query.exec();
        }
    }
    if (!ok)
    {
        error = query.lastError().text().trimmed();
        // Qt refuses statements on a closed connection without setting an error.
        if (error.isEmpty())
            error = QStringLiteral("database not open");
    }
    return ok;
}

bool LibraryQuery::createTableIfMissing(const QString &table, const QList<SqlColumn *> &columns,
                                        QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    return sql->tableExists(table, error) || sql->createTable(table, columns, error);
}

bool LibraryQuery::removeRow(const QString &table, const QString &keyColumn, const QVariant &key,
                             SqlValueMap &row, QString &error)
{
    ISqlCommand *sql = ISqlCommand::instance();
    QString readError;
    // Read before the delete, since the caller needs the column values of a row that is gone
    // afterwards.
    row = sql->selectRow(table, keyColumn, key, readError);
    if (row.isEmpty())
    {
        // Nothing to remove: a failure, and the caller announces nothing.
        error = readError.isEmpty()
                    ? QStringLiteral("No row of %1 has %2 %3").arg(table, keyColumn, key.toString())
                    : readError;
        return false;
    }
    return sql->remove(table, keyColumn, key, error);
}

QList<SqlValueMap> LibraryQuery::relatePairs(const QString &table, const QString &column,
                                             const QString &value, const QStringList &resIds,
                                             bool &ok, QString &error)
{
    ok = true;
    QList<SqlValueMap> added;
    // An invalid QSqlDatabase makes QSqlQuery fall back to the default connection.
    QSqlQuery lookUp{QSqlDatabase()};
    QSqlQuery insert{QSqlDatabase()};
    lookUp.setForwardOnly(true);
    if (!lookUp.prepare(
            QStringLiteral("select 1 from %1 where resId=? and %2=?").arg(table, column)) ||
        !insert.prepare(QStringLiteral("insert into %1 (relationId, resId, %2) values (?, ?, ?)")
                            .arg(table, column)))
    {
        // The || stops at the first prepare that fails, so only one of the two texts has something
        // to say.
        error = lookUp.lastError().text() + insert.lastError().text();
        ok = false;
        return added;
    }
    for (const QString &resId : resIds)
    {
        lookUp.addBindValue(resId);
        lookUp.addBindValue(value);
        if (!lookUp.exec())
        {
            error = lookUp.lastError().text();
            ok = false;
            return added;
        }
        // Looked up after the earlier inserts of this loop, so an id listed twice is stored once:
        // for the ids a, a the first pass inserts the pair and the second finds it.
        const bool present = lookUp.next();
        // Ends the read before the insert and lets the prepared look-up be bound again.
        lookUp.finish();
        if (present)
            continue;
        const QString relationId = QUuid::createUuid().toString();
        insert.addBindValue(relationId);
        insert.addBindValue(resId);
        insert.addBindValue(value);
        if (!insert.exec())
        {
            // Rows inserted before the failure are still in the returned list. Nothing is rolled
            // back here; that is left to a transaction around the call.
            error = insert.lastError().text();
            ok = false;
            return added;
        }
        added << SqlValueMap{{QStringLiteral("relationId"), relationId},
                             {QStringLiteral("resId"), resId},
                             {column, value}};
    }
    return added;
}

QList<SqlValueMap> LibraryQuery::rows(const QString &statement, const QVariantList &values,
                                      QString &error)
{
    QSqlQuery query{QSqlDatabase()};
    QList<SqlValueMap> out;
    // A failure and a statement without rows both give an empty list; only the failure sets error.
    if (!run(query, statement, values, error))
        return out;
    while (query.next())
        out << ISqlCommand::recordOf(query);
    return out;
}

void LibraryQuery::ensureIndexes(const QSqlDatabase &db)
{
    static const char *const statements[] = {
        "create index if not exists resourcePathIndex on resourceMananger(resourcePath)",
        "create index if not exists resLabelResIndex on resLabelRelationMananger(resId)",
        "create index if not exists resLabelLabelIndex on resLabelRelationMananger(labelId)",
        "create index if not exists resFolderResIndex on resFolderRelationManager(resId)",
        "create index if not exists resFolderFolderIndex on resFolderRelationManager(folderId)",
        // Is this pair related already: both columns, or a label on many resources makes
        // every look-up read all of its relations.
        "create index if not exists resLabelPairIndex on resLabelRelationMananger(resId, labelId)",
        "create index if not exists resFolderPairIndex on resFolderRelationManager(resId, "
        "folderId)",
    };
    // Each index is made by a statement of its own, so a file that lacks one table still gets the
    // indexes of the others.
    for (const char *statement : statements)
    {
        QSqlQuery query{db};
        query.exec(QString::fromLatin1(statement)); // a missing table leaves it out
    }
}

void LibraryQuery::tuneConnection(const QSqlDatabase &db, bool writable)
{
    QSqlQuery query{db};
    // The WAL form is recorded in the file itself, so a connection that does not write leaves the
    // form as it finds it.
    if (writable)
        query.exec(localFileSystem(db.databaseName())
                       ? QStringLiteral("PRAGMA journal_mode=WAL")
                       : QStringLiteral("PRAGMA journal_mode=DELETE"));
    // The limit is 256 * 1024 * 1024 bytes, that is 256 MiB of address space at most, not memory
    // taken up front.
    query.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
}

void LibraryQuery::closeFile(const QSqlDatabase &db)
{
    QSqlQuery query{db};
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

bool LibraryQuery::localFileSystem(const QString &path)
{
    struct statfs fs;
    // The folder is asked about rather than the file, so the answer also holds for a library not
    // created yet. When the folder cannot be examined it counts as not local, which selects the
    // rollback journal.
    if (::statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) != 0)
        return false;
    // Network and user-space file systems: WAL's shared memory is not shared there.
    static const unsigned long kRemote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs, ...)
        0x00C36400, // Ceph
        0x5346414F, // AFS
        0x73757245, // Coda
        0x01021997, // 9P
        0x47504653, // GPFS
        0x0BD00BD0, // Lustre
    };
    for (unsigned long type : kRemote)
    {
        if ((unsigned long)(fs.f_type) == type)
            return false;
    }
    return true;
}

QString LibraryQuery::readOnlyOptions(const QString &name)
{
    QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
    // Without this option SQLite would take the whole URI for a plain file name.
    if (name.startsWith(QLatin1String("file:")))
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    return options;
}

bool LibraryQuery::walHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // Byte 18 is the header's write version, 2 for WAL and 1 for the rollback journal. The size
    // check comes first, so an empty or short file is never indexed.
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2;
}

bool LibraryQuery::tableNames(const QSqlDatabase &db, QStringList &names, QString &error)
{
    QSqlQuery query{db};
    query.setForwardOnly(true);
    // SQLite reads the file with the first query rather than on opening, so a file that is no
    // database shows itself here.
    if (!query.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
    {
        error = query.lastError().text().trimmed();
        if (error.isEmpty())
            error = QStringLiteral("database not open");
        return false;
    }
    // Names are appended; what the caller's list held before stays in it.
    while (query.next())
        names << query.value(0).toString();
    return true;
}

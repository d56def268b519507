/*
 * Stores folders as rows of one table and turns rows back into folder objects. Reads go through
 * fromRow, and a successful insert or removal is announced on the global signal hub after the
 * database has accepted it. The folder type is not a column, so folders read back from the table
 * have type 0.
 */
#include "FolderManager.h"

#include "Folder.h"
#include "GlobalSignalManager.h"
#include "ISqlCommand.h"
#include "LibraryQuery.h"

#include <QUuid>

namespace {
// Folder.cpp spells the same table name out for its rename, so the two must change together.
const QString kTable = QStringLiteral("folderManager");
}

FolderManager::FolderManager()
{
    mColumns << new SqlColumn{QStringLiteral("folderId"), QStringLiteral("varchar[128]"),
                              PrimaryKey}
             << new SqlColumn{QStringLiteral("folderName"), QStringLiteral("varchar[128]"),
                              NoConstraint};
}

FolderManager::~FolderManager()
{
    qDeleteAll(mColumns);
}

// The result is never null: a row without a folderId gives a folder with empty id and name, so
// callers test the id and not the pointer.
IFolderPtr FolderManager::fromRow(const SqlValueMap &row, int type)
{
    auto *folder = new Folder(type);
    folder->fromRecord(row);
    return IFolderPtr(folder);
}

IFolderPtr FolderManager::addFolder(const QString &name, int type, QString &error)
{
    const SqlValueMap row{{QStringLiteral("folderId"), QUuid::createUuid().toString()},
                          {QStringLiteral("folderName"), name}};
    if (!ISqlCommand::instance()->insert(kTable, row, error))
        return {};
    // Built from the inserted row, so the caller and the signal share one object that has the
    // given type.
    IFolderPtr folder = fromRow(row, type);
    Q_EMIT GlobalSignalManager::instance()->folderAdded({folder});
    return folder;
}

IFolderPtr FolderManager::makeFolder(const QString &name, int type)
{
    // Neither inserts nor announces. The fresh id has no row, so a later setName on this folder
    // leaves its name as it is.
    return fromRow({{QStringLiteral("folderId"), QUuid::createUuid().toString()},
                    {QStringLiteral("folderName"), name}},
                   type);
}

bool FolderManager::removeFolder(const QString &folderId, QString &error)
{
    SqlValueMap row;
    if (!LibraryQuery::removeRow(kTable, QStringLiteral("folderId"), folderId, row, error))
        return false;
    // Built from the row that removeRow was given to fill, as the folder can no longer be looked
    // up by now.
    Q_EMIT GlobalSignalManager::instance()->folderRemoved({fromRow(row)});
    return true;
}

int FolderManager::folderCount()
{
    return int(ISqlCommand::instance()->count(kTable));
}

IFolderPtr FolderManager::folderById(const QString &folderId)
{
    QString error;
    return fromRow(
        ISqlCommand::instance()->selectRow(kTable, QStringLiteral("folderId"), folderId, error));
}

IFolderPtr FolderManager::folderAt(int position)
{
    QString error;
    return fromRow(ISqlCommand::instance()->selectRowAt(kTable, position, error));
}

IFolderPtrList FolderManager::allFolders()
{
    QSqlQuery query = ISqlCommand::instance()->selectAll(kTable);
    IFolderPtrList list;
    while (query.next())
        list << fromRow(ISqlCommand::recordOf(query));
    return list;
}

IFolderPtrList FolderManager::foldersByName(const QString &text)
{
    QString error;
    IFolderPtrList list;
    // Matches the whole name, not a pattern, and may give several folders because folderName has
    // no constraint. The text is bound to the placeholder, so quotes in it need no escaping.
    for (const SqlValueMap &row : LibraryQuery::rows(
             QStringLiteral("select * from %1 where folderName=?").arg(kTable), {text}, error))
        list << fromRow(row);
    return list;
}

bool FolderManager::initTable(QString &error)
{
    return LibraryQuery::createTableIfMissing(kTable, mColumns, error);
}

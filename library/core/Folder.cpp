/*
 * Keeps one folder's id, name and type, and writes a rename to the database row before changing
 * itself. Records carry only id and name, and clones are built from them.
 */
#include "Folder.h"

#include "GlobalSignalManager.h"
#include "ISqlCommand.h"

Folder::Folder(int type) : mType(type)
{}

void Folder::setName(const QString &sName)
{
    if (sName == mName)
        return;
    QString error;
    // Renaming a row that is not there changes nothing and is a failure.
    if (!ISqlCommand::instance()->exists(QStringLiteral("folderManager"),
                                         QStringLiteral("folderId"), mId, error))
        return;
    if (!ISqlCommand::instance()->updateValue(QStringLiteral("folderManager"),
                                              QStringLiteral("folderId"), mId,
                                              QStringLiteral("folderName"), sName, error))
        return;
    // Set only after the write succeeded, so object and row agree, and before clone(), so that the
    // announced copy already has the new name.
    mName = sName;
    Q_EMIT GlobalSignalManager::instance()->folderNameChanged(clone(), sName);
}

void Folder::fromRecord(const SqlValueMap &record)
{
    if (!record.contains(QStringLiteral("folderId")))
        return;
    mId = record.value(QStringLiteral("folderId")).toString();
    mName = record.value(QStringLiteral("folderName")).toString();
}

SqlValueMap Folder::toRecord() const
{
    return {{QStringLiteral("folderId"), mId}, {QStringLiteral("folderName"), mName}};
}

IFolderPtr Folder::clone() const
{
    // The type goes in through the constructor because the record does not hold it.
    auto *copy = new Folder(mType);
    copy->fromRecord(toRecord());
    return IFolderPtr(copy);
}

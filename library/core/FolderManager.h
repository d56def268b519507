/*
 * Declares the table access for folders, with the table layout held as a list of column
 * descriptions that initTable uses.
 */
#pragma once

#include "IFolderManager.h"
#include "SqlColumn.h"
#include "SqlValueMap.h"

class FolderManager : public IFolderManager
{
public:
    FolderManager();
    ~FolderManager() override;

    IFolderPtr addFolder(const QString &name, int type, QString &error) override;
    IFolderPtr makeFolder(const QString &name, int type) override;
    bool removeFolder(const QString &folderId, QString &error) override;
    int folderCount() override;
    IFolderPtr folderById(const QString &folderId) override;
    IFolderPtr folderAt(int position) override;
    IFolderPtrList allFolders() override;
    IFolderPtrList foldersByName(const QString &text) override;
    bool initTable(QString &error) override;

private:
    /* Callers that read from the table leave type at 0, since no column stores it. */
    static IFolderPtr fromRow(const SqlValueMap &row, int type = 0);

    /* Owned: created in the constructor and deleted in the destructor. */
    QList<SqlColumn *> mColumns;
};

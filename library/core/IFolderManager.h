/*
 * Interface for adding, removing and finding folders by id, position or name. Adding, removing and
 * setting up the table take an error string; the look-ups, the count and makeFolder have no way to
 * pass one back.
 */
#pragma once

#include "IFolder.h"

#include <QObject>

// The folder table; also makes the built-in folders that are never stored.
class IFolderManager : public QObject
{
    Q_OBJECT
public:
    virtual IFolderPtr addFolder(const QString &name, int type, QString &error) = 0;
    virtual IFolderPtr makeFolder(const QString &name, int type) = 0;
    virtual bool removeFolder(const QString &folderId, QString &error) = 0;
    virtual int folderCount() = 0;
    virtual IFolderPtr folderById(const QString &folderId) = 0;
    virtual IFolderPtr folderAt(int position) = 0;
    virtual IFolderPtrList allFolders() = 0;
    virtual IFolderPtrList foldersByName(const QString &text) = 0;
    virtual bool initTable(QString &error) = 0;
};

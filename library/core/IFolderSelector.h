#pragma once

#include "IFolder.h"

#include <QObject>

// What the user has selected; every change is announced on the hub.
class IFolderSelector : public QObject
{
    Q_OBJECT
public:
    virtual void setSelectedFolders(const IFolderPtrList &list) = 0;
    virtual void selectFolder(const IFolderPtr &item) = 0;
    virtual void deselectFolder(const IFolderPtr &item) = 0;
    virtual IFolderPtrList selectedFolders() const = 0;
};

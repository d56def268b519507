#pragma once

#include "IResource.h"

#include <QObject>

// What the user has selected; every change is announced on the hub.
class IResourceSelector : public QObject
{
    Q_OBJECT
public:
    virtual void setSelectedResources(const IResourcePtrList &list) = 0;
    virtual void selectResource(const IResourcePtr &item) = 0;
    virtual void deselectResource(const IResourcePtr &item) = 0;
};

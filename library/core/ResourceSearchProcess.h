#pragma once

#include "IFolder.h"
#include "IResource.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class IExplorer;

// A resource search of one search type, limited to the resources one folder stands
// for. The base finds nothing.
class ResourceSearchProcess
{
public:
    struct Statement
    {
        QString text;
        QVariantList values;
    };

    virtual ~ResourceSearchProcess() = default;
    // The rows of the search; runs statement().
    IResourcePtrList searchResources(IExplorer *explorer, const IFolderPtr &folder, int type,
                                     const QVariant &value);
    // The statement the search runs; an empty text finds nothing.
    virtual Statement statement(const IFolderPtr &folder, int type, const QVariant &value) const;

protected:
    // The rows a folder stands for, dustbin rule applied; an empty text for a folder
    // type that stands for nothing.
    static Statement resourceQueryForFolder(const IFolderPtr &folder);
    static QString notDeleted(const QString &inner);
    // Runs the statement; a failure is logged and gives an empty list.
    static IResourcePtrList run(const Statement &statement);
};

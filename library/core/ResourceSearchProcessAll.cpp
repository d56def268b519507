#include "ResourceSearchProcessAll.h"

#include "ICommon.h"

IResourcePtrList ResourceSearchProcessAll::searchResources(IExplorer *, const IFolderPtr &folder,
                                                           int, const QVariant &value)
{
    return run(resourceQueryForFolder(folder));
}

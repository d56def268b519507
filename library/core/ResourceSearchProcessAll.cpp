/*
 * Passes on the folder's own query unchanged; search type and value play no part.
 */
#include "ResourceSearchProcessAll.h"

#include "ICommon.h"

ResourceSearchProcess::Statement ResourceSearchProcessAll::statement(const IFolderPtr &folder, int,
                                                                     const QVariant &) const
{
    return resourceQueryForFolder(folder);
}

#include "ResourceSearchProcessInitial.h"

#include "ICommon.h"

IResourcePtrList ResourceSearchProcessInitial::searchResources(IExplorer *,
                                                               const IFolderPtr &folder, int,
                                                               const QVariant &value)
{
    Statement scope = resourceQueryForFolder(folder);
    if (scope.text.isEmpty())
        return run(scope);
    scope.text =
        QStringLiteral("select * from (%1) where resourceName like ? escape '/'").arg(scope.text);
    scope.values << ICommon::escapeLikePattern(value.toString()) + QStringLiteral("%");
    return run(scope);
}

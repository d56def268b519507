#include "ResourceSearchProcessKeyword.h"

#include "ICommon.h"

IResourcePtrList ResourceSearchProcessKeyword::searchResources(IExplorer *,
                                                               const IFolderPtr &folder, int,
                                                               const QVariant &value)
{
    Statement scope = resourceQueryForFolder(folder);
    if (scope.text.isEmpty())
        return run(scope);
    scope.text =
        QStringLiteral("select * from (%1) where resourceName like ? escape '/'").arg(scope.text);
    scope.values << QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(value.toString()));
    return run(scope);
}

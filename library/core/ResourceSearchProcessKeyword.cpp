/*
 * Wraps the folder's query in a filter on the resource name.
 */
#include "ResourceSearchProcessKeyword.h"

#include "ICommon.h"

ResourceSearchProcess::Statement
ResourceSearchProcessKeyword::statement(const IFolderPtr &folder, int, const QVariant &value) const
{
    Statement scope = resourceQueryForFolder(folder);
    if (scope.text.isEmpty())
        return scope;
    scope.text =
        QStringLiteral("select * from (%1) where resourceName like ? escape '/'").arg(scope.text);
    // Only %1 is replaced and the outer percent signs stay as wildcards: "ab" is bound as "%ab%".
    scope.values << QStringLiteral("%%1%").arg(ICommon::escapeLikePattern(value.toString()));
    return scope;
}

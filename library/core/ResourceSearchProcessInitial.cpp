/*
 * Narrows the folder's query to names that begin with the text. The pattern is appended last
 * because the wrapped query's question marks come first.
 */
#include "ResourceSearchProcessInitial.h"

#include "ICommon.h"

ResourceSearchProcess::Statement
ResourceSearchProcessInitial::statement(const IFolderPtr &folder, int, const QVariant &value) const
{
    Statement scope = resourceQueryForFolder(folder);
    if (scope.text.isEmpty())
        return scope;
    scope.text =
        QStringLiteral("select * from (%1) where resourceName like ? escape '/'").arg(scope.text);
    scope.values << ICommon::escapeLikePattern(value.toString()) + QStringLiteral("%");
    return scope;
}

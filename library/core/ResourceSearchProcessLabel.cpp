/*
 * Narrows the folder's query to resources linked to a label with the given name.
 */
#include "ResourceSearchProcessLabel.h"

#include "ICommon.h"

ResourceSearchProcess::Statement
ResourceSearchProcessLabel::statement(const IFolderPtr &folder, int, const QVariant &value) const
{
    Statement scope = resourceQueryForFolder(folder);
    if (scope.text.isEmpty())
        return scope;
    // The deleted rows are filtered out once more, so a folder of type 3, whose rows are all
    // flagged deleted, gives no result here.
    scope.text =
        notDeleted(QStringLiteral("select * from (%1) where resourceId in (select resId from "
                                  "resLabelRelationMananger where labelId in (select labelId from "
                                  "labelManager where labelName = ?))")
                       .arg(scope.text));
    scope.values << value.toString();
    return scope;
}

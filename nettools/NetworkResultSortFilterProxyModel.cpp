#include "NetworkResultSortFilterProxyModel.h"

#include "VtNetworkUtils.h"

#include <QRegularExpression>

namespace {
constexpr int kAddressColumn = 2;
constexpr int kColumns = 4;
} // namespace

bool NetworkResultSortFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                         const QModelIndex &sourceParent) const
{
    const QRegularExpression pattern = filterRegularExpression();
    if (pattern.pattern().isEmpty())
        return true;
    // An invalid expression matches nothing.
    if (!pattern.isValid())
        return false;
    for (int column = 0; column < kColumns; ++column)
    {
        const QModelIndex index = sourceModel()->index(sourceRow, column, sourceParent);
        if (pattern.match(index.data(Qt::DisplayRole).toString()).hasMatch())
            return true;
    }
    return false;
}

bool NetworkResultSortFilterProxyModel::lessThan(const QModelIndex &left,
                                                 const QModelIndex &right) const
{
    if (!left.isValid() || !right.isValid() || left.column() != kAddressColumn ||
        right.column() != kAddressColumn)
        return false;
    const QVariant leftValue = left.data(Qt::DisplayRole);
    const QVariant rightValue = right.data(Qt::DisplayRole);
    if (!leftValue.canConvert<QString>() || !rightValue.canConvert<QString>())
        return false;
    const QString leftText = leftValue.toString();
    const QString rightText = rightValue.toString();
    if (!VtNetworkUtils::isIPv4Address(leftText) || !VtNetworkUtils::isIPv4Address(rightText))
        return false;
    const QStringList leftParts = leftText.split(QLatin1Char('.'));
    const QStringList rightParts = rightText.split(QLatin1Char('.'));
    if (leftParts.size() != rightParts.size() || leftParts.isEmpty())
        return false;
    for (int i = 0; i < leftParts.size(); ++i)
    {
        const uint a = leftParts.at(i).toUInt();
        const uint b = rightParts.at(i).toUInt();
        if (a != b)
            return a < b;
    }
    return false;
}

#pragma once

#include <QSortFilterProxyModel>

// Keeps scan results in numeric address order (column 2) and shows the rows in
// which any column matches the filter.
class NetworkResultSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

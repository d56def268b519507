/*
 * Shows a map of commands as a two-column list and narrows it while the user types. Each change of
 * the search text runs refresh, which filters the full map and rebuilds the tree; mCommands itself
 * stays untouched, so deleting characters brings entries back.
 */
#include "VtMacroCmdlineWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

VtMacroCmdlineWidget::VtMacroCmdlineWidget(QMap<QString, QString> commands, QWidget *parent)
    : QWidget(parent), mSearchEdit(new QLineEdit(this)), mSearchBtn(new QToolButton(this)),
      mTree(new QTreeWidget(this)), mCommands(std::move(commands))
{
    mSearchBtn->setObjectName(QStringLiteral("mSearchBtn"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(mSearchEdit, 1);
    row->addWidget(mSearchBtn, 0);
    layout->addLayout(row);
    layout->addWidget(mTree, 1);

    mTree->setIndentation(0);
    mTree->setColumnCount(2);
    mTree->setHeaderLabels({tr("指令"), tr("备注")});
    mTree->header()->setStretchLastSection(true);

    connect(mSearchEdit, &QLineEdit::textChanged, this, &VtMacroCmdlineWidget::refresh);
    // Signal to signal: the tree's selection change is passed on as this widget's own, with the
    // same item pointers.
    connect(mTree, &QTreeWidget::currentItemChanged, this,
            &VtMacroCmdlineWidget::currentItemChanged);
    fillTree(mCommands);
    setObjectName(QStringLiteral("VtMacroCmdlineWidget"));
}

QMap<QString, QString> VtMacroCmdlineWidget::filterCommands(const QString &text) const
{
    if (text.isEmpty())
        return mCommands;
    QMap<QString, QString> result;
    // QMap iterates in key order, so the rows come out sorted by keyword, filtered or not.
    for (auto it = mCommands.cbegin(); it != mCommands.cend(); ++it)
    {
        if (it.key().contains(text, Qt::CaseInsensitive) ||
            it.value().contains(text, Qt::CaseInsensitive))
            result.insert(it.key(), it.value());
    }
    return result;
}

void VtMacroCmdlineWidget::fillTree(const QMap<QString, QString> &commands)
{
    // Deletes the previous items, so a pointer received from currentItemChanged is good only until
    // the next change of the search text.
    mTree->clear();
    QList<QTreeWidgetItem *> items;
    for (auto it = commands.cbegin(); it != commands.cend(); ++it)
    {
        // Created without a parent; addTopLevelItems below hands all of them to the tree at once,
        // which then owns them.
        auto *item = new QTreeWidgetItem;
        item->setText(0, it.key());
        item->setToolTip(0, it.key());
        item->setText(1, it.value());
        item->setToolTip(1, it.value());
        item->setData(1, Qt::UserRole, it.value());
        items.append(item);
    }
    mTree->addTopLevelItems(items);
}

void VtMacroCmdlineWidget::refresh()
{
    fillTree(filterCommands(mSearchEdit->text()));
}

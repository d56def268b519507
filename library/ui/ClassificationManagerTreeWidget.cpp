/*
 * Lets resources dragged onto the tree land in a stored folder or in the dustbin. Each move passes
 * the entry under the cursor to hoverItem, which remembers the last eligible one and highlights
 * it; the drop then goes to that remembered entry. A right click on an entry is passed on as a
 * signal, while one on empty space is dropped.
 */
#include "ClassificationManagerTreeWidget.h"

#include "ClassificationTreeItemFolder.h"
#include "Explorer.h"
#include "FolderSelector.h"
#include "ResourceListWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace {
bool dustbinSelected()
{
    const IFolderPtrList selected = FolderSelector::instance()->selectedFolders();
    return !selected.isEmpty() && selected.first() && selected.first()->type() == 3;
}
} // namespace

ClassificationManagerTreeWidget::ClassificationManagerTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{}

void ClassificationManagerTreeWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (QTreeWidgetItem *item = itemAt(event->pos()))
        Q_EMIT itemMenuSignal(event, item);
}

void ClassificationManagerTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
}

bool ClassificationManagerTreeWidget::isEligibleTarget(ClassificationTreeItemFolder *item)
{
    if (!item || !item->folder())
        return false;
    const int type = item->folder()->type();
    // Types 1 and 2 take no drops. The dustbin, type 3, refuses them while it is the first
    // selected entry.
    return type == 0 || (type == 3 && !dustbinSelected());
}

void ClassificationManagerTreeWidget::hoverItem(QTreeWidgetItem *item)
{
    auto *folderItem = dynamic_cast<ClassificationTreeItemFolder *>(item);
    // Empty space and the row above the stored folders end up as null after the cast, and
    // isEligibleTarget turns null down.
    if (!isEligibleTarget(folderItem) || folderItem == mDropTargetItem)
        return;
    if (mDropTargetItem)
        mDropTargetItem->setDrop(false);
    mDropTargetItem = folderItem;
    mDropTargetItem->setDrop(true);
}

void ClassificationManagerTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    hoverItem(itemAt(event->pos()));
    event->accept();
}

void ClassificationManagerTreeWidget::dropPaths(const QStringList &paths)
{
    if (!mDropTargetItem)
        return;
    IFolderPtr folder = mDropTargetItem->folder();
    QString error;
    if (folder && folder->type() == 0)
        Explorer::instance()->addResourcesToFolder(paths, folder->id(), error);
    else if (folder && folder->type() == 3 && !dustbinSelected())
        Explorer::instance()->moveResourcesToDustbin(paths, error);
    // Unmark the entry first, as the pointer to it is lost on the next line.
    mDropTargetItem->setDrop(false);
    mDropTargetItem = nullptr;
}

void ClassificationManagerTreeWidget::dropEvent(QDropEvent *event)
{
    dropPaths(ResourceListWidget::readDragData(event->mimeData()));
    event->accept();
}

#pragma once

#include <QTreeWidget>

class ClassificationTreeItemFolder;

// The folder tree widget: drops of resources on folders and the dustbin.
class ClassificationManagerTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ClassificationManagerTreeWidget(QWidget *parent = nullptr);
    ClassificationTreeItemFolder *dropTargetItem() const { return mDropTargetItem; }
    // Whether resources dragged now may land on the entry.
    static bool isEligibleTarget(ClassificationTreeItemFolder *item);
    // Highlights the entry when it is eligible; otherwise the last target stays.
    void hoverItem(QTreeWidgetItem *item);
    // Hands the paths to the highlighted target and clears the highlight.
    void dropPaths(const QStringList &paths);

Q_SIGNALS:
    void itemMenuSignal(QContextMenuEvent *event, QTreeWidgetItem *item);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ClassificationTreeItemFolder *mDropTargetItem = nullptr;
};

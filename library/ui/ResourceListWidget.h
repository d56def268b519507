#pragma once

#include <QListWidget>
#include <QStringList>

class QMimeData;

// The tile list: context menus as signals, and dragging resources out.
class ResourceListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ResourceListWidget(QWidget *parent = nullptr);
    // Paths of the selected resource tiles, in selection order.
    QStringList selectedPaths() const;
    // "resListItemData" with the paths, and the file URL of the first one.
    static QMimeData *makeDragData(const QStringList &paths);
    static QStringList readDragData(const QMimeData *data);

Q_SIGNALS:
    void itemMenuSignal(QContextMenuEvent *event, QListWidgetItem *item);
    void blackMenuSignal(QContextMenuEvent *event);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};

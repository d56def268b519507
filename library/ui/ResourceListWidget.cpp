/*
 * Turns right clicks into signals and selected tiles into a drag. startDrag collects the paths,
 * makeDragData packs them into mime data and readDragData unpacks the same format, so the writer
 * and the reader must change together.
 */
#include "ResourceListWidget.h"

#include "ResourceViewItem.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QUrl>

ResourceListWidget::ResourceListWidget(QWidget *parent) : QListWidget(parent)
{}

QStringList ResourceListWidget::selectedPaths() const
{
    QStringList paths;
    for (QListWidgetItem *item : selectedItems())
    {
        // List items are not QObjects, so dynamic_cast picks out the resource tiles; other items
        // are skipped.
        auto *tile = dynamic_cast<ResourceViewItem *>(item);
        if (tile && tile->resource())
            paths << tile->resource()->path();
    }
    return paths;
}

QMimeData *ResourceListWidget::makeDragData(const QStringList &paths)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count leads so that the reader knows when to stop: two paths are stored as the number 2
    // and then two strings.
    out << qint32(paths.size());
    for (const QString &path : paths)
        out << path;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("resListItemData"), bytes);
    if (!paths.isEmpty())
        data->setUrls({QUrl(QStringLiteral("file:") + paths.first(), QUrl::TolerantMode)});
    // The caller owns the result; startDrag passes it on to QDrag.
    return data;
}

QStringList ResourceListWidget::readDragData(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasFormat(QStringLiteral("resListItemData")))
        return paths;
    QDataStream in(data->data(QStringLiteral("resListItemData")));
    qint32 count = 0;
    in >> count;
    // The stream status ends the loop on short data: a count of 5 followed by two strings yields
    // two paths, not five.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
    {
        QString path;
        in >> path;
        if (in.status() == QDataStream::Ok)
            paths << path;
    }
    return paths;
}

void ResourceListWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (QListWidgetItem *item = itemAt(event->pos()))
        Q_EMIT itemMenuSignal(event, item);
    else
        Q_EMIT blackMenuSignal(event);
}

void ResourceListWidget::startDrag(Qt::DropActions)
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    QPixmap image;
    for (QListWidgetItem *item : selectedItems())
    {
        if (dynamic_cast<ResourceViewItem *>(item))
        {
            image = item->data(Qt::UserRole + 2).value<QPixmap>();
            break;
        }
    }
    // The image is forced to a 54 x 54 square, which puts the hot spot at (27, 27). Without a
    // thumbnail it stays null and the hot spot is (0, 0).
    if (!image.isNull())
        image = image.scaled(54, 54, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    auto *drag = new QDrag(this);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    drag->setMimeData(makeDragData(paths));
    // exec returns only when the drag has ended.
    drag->exec(Qt::CopyAction);
}

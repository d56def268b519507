/*
 * Fills a tile from its resource and fetches the picture lazily: the first read of role UserRole +
 * 2 sends the request, and setThumbnail stores the image under that same role.
 */
#include "ResourceViewItem.h"

#include "ThumbnailLoader.h"

ResourceViewItem::ResourceViewItem(const IResourcePtr &res, QListWidget *view)
    : QListWidgetItem(view, QListWidgetItem::Type), mResource(res)
{
    refresh();
}

ResourceViewItem::ResourceViewItem(QListWidget *view) : QListWidgetItem(view, QListWidgetItem::Type)
{}

void ResourceViewItem::setResource(const IResourcePtr &res)
{
    mResource = res;
    refresh();
}

void ResourceViewItem::refresh()
{
    // A tile made without a resource stays blank until setResource gives it one.
    if (!mResource)
        return;
    const QString name = mResource->name();
    setText(name);
    setData(Qt::UserRole + 1, name);
}

QVariant ResourceViewItem::data(int role) const
{
    if (role == Qt::UserRole + 2 && !mThumbnailAsked && mResource)
    {
        // Views read data() again on each repaint; the flag keeps that to one request per tile.
        mThumbnailAsked = true;
        ThumbnailLoader::instance()->request(mResource->resourceId(), mResource->thumbnailPath(),
                                             mResource->path(), mResource->mediaType());
    }
    return QListWidgetItem::data(role);
}

void ResourceViewItem::setThumbnail(const QImage &image)
{
    setData(Qt::UserRole + 2, QPixmap::fromImage(image));
}

#include "ResourceViewItem.h"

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
    if (!mResource)
        return;
    const QString name = mResource->name();
    setText(name);
    setData(Qt::UserRole + 1, name);
    setData(Qt::UserRole + 2, mResource->thumbnail());
}

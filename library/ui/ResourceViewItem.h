#pragma once

#include "IResource.h"

#include <QListWidgetItem>

// One tile of the resource view.
class ResourceViewItem : public QListWidgetItem
{
public:
    explicit ResourceViewItem(const IResourcePtr &res, QListWidget *view = nullptr);
    explicit ResourceViewItem(QListWidget *view = nullptr);
    IResourcePtr resource() const { return mResource; }
    void setResource(const IResourcePtr &res);
    void refresh();
    // The thumbnail is asked for when the tile is painted, and read off the GUI thread.
    QVariant data(int role) const override;
    void setThumbnail(const QImage &image);

private:
    IResourcePtr mResource;
    mutable bool mThumbnailAsked = false;
};

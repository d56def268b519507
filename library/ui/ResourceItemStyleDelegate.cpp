#include "ResourceItemStyleDelegate.h"

#include <QPainter>
#include <QPixmap>
#include <QTextOption>

ResourceItemStyleDelegate::ResourceItemStyleDelegate(QObject *parent) : QStyledItemDelegate(parent)
{}

QSize ResourceItemStyleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(itemWidth() + mMargin, itemHeight() + mMargin);
}

QSize ResourceItemStyleDelegate::fitSize(const QSize &image, const QSize &area)
{
    int w = image.width();
    int h = image.height();
    if (w <= 0 || h <= 0)
        return QSize(0, 0);
    const double ratio = double(image.width()) / double(image.height());
    while ((w > area.width() || h > area.height()) && w > 0)
    {
        --w;
        h = int(w / ratio);
    }
    return QSize(w, h);
}

QRect ResourceItemStyleDelegate::thumbnailRect(const QRect &tile, const QSize &imageSize) const
{
    const QRect area(tile.left() + mMargin, tile.top() + mMargin, tile.width() - 2 * mMargin,
                     iconHeight() - 2 * mMargin);
    const QSize size = fitSize(imageSize, area.size());
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void ResourceItemStyleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect rect = opt.rect;

    if (opt.state & QStyle::State_Selected)
    {
        painter->save();
        painter->setClipRect(rect);
        painter->setBrush(QBrush(QColor(0, 128, 255)));
        painter->drawRect(rect);
        painter->restore();
    }

    painter->save();
    painter->setClipRect(rect);
    const QImage image = index.data(Qt::UserRole + 2).value<QPixmap>().toImage();
    if (!image.isNull())
        painter->drawImage(thumbnailRect(rect, image.size()), image);
    painter->restore();

    painter->save();
    painter->setClipRect(rect);
    const QRectF band(rect.left(), rect.top() + iconHeight(), rect.width(), textHeight());
    painter->drawText(band, index.data(Qt::UserRole + 1).toString(), QTextOption(Qt::AlignHCenter));
    painter->restore();
}

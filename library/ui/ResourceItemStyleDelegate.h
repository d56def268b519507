#pragma once

#include <QStyledItemDelegate>

// Paints a resource tile (selection fill, thumbnail, name) and gives its size.
class ResourceItemStyleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ResourceItemStyleDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setScale(double scale) { mScale = scale; }
    double scale() const { return mScale; }
    int itemWidth() const { return int(mItemWidth * mScale); }
    int itemHeight() const { return int(mItemHeight * mScale); }
    int iconHeight() const { return int(mIconHeight * mScale); }
    int textHeight() const { return int(mTextHeight * mScale); }
    int margin() const { return mMargin; }

    // Where the thumbnail lands in a tile whose top-left corner is at (0, 0).
    QRect thumbnailRect(const QRect &tile, const QSize &imageSize) const;
    // Shrinks an image one pixel of width at a time until it fits; never enlarges.
    static QSize fitSize(const QSize &image, const QSize &area);

private:
    double mScale = 1.0;
    int mItemWidth = 192;
    int mItemHeight = 148;
    int mIconHeight = 108;
    int mTextHeight = 40;
    int mMargin = 2;
};

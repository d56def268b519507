/*
 * Lays items out from left to right and starts a new row when the next one does not fit. doLayout
 * serves both purposes: heightForWidth runs it as a dry run to measure, setGeometry runs it to
 * move the items. Spacing comes from the constructor, then from the parent, then from the item's
 * own style.
 */
#include "TolvaFlowLayout.h"

#include <QWidget>

TolvaFlowLayout::TolvaFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), mHSpace(hSpacing), mVSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

TolvaFlowLayout::TolvaFlowLayout(int margin, int hSpacing, int vSpacing)
    : mHSpace(hSpacing), mVSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// Frees the layout items, which the layout owns; the widgets they wrap are not deleted with them.
// The loop ends because takeAt(0) returns null on an empty list.
TolvaFlowLayout::~TolvaFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TolvaFlowLayout::addItem(QLayoutItem *item)
{
    mItems.append(item);
}

QLayoutItem *TolvaFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < mItems.size() ? mItems.at(index) : nullptr;
}

QLayoutItem *TolvaFlowLayout::takeAt(int index)
{
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
}

int TolvaFlowLayout::count() const
{
    return mItems.size();
}

QSize TolvaFlowLayout::sizeHint() const
{
    return minimumSize();
}

// Wide enough for the largest item alone, since the rest can wrap. Items of 80x20 and 50x30 give
// 80x30, and margins of 9 make that 98x48.
QSize TolvaFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : mItems)
        size = size.expandedTo(item->minimumSize());
    const int m = contentsMargins().left();
    return size + QSize(2 * m, 2 * m);
}

Qt::Orientations TolvaFlowLayout::expandingDirections() const
{
    return {};
}

void TolvaFlowLayout::setGeometry(const QRect &rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

bool TolvaFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TolvaFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

int TolvaFlowLayout::horizontalSpacing() const
{
    return mHSpace >= 0 ? mHSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int TolvaFlowLayout::verticalSpacing() const
{
    return mVSpace >= 0 ? mVSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// A parent widget answers through its style, a parent layout through its own spacing. Without a
// parent the result is -1, which sends doLayout to the style of each item's widget.
int TolvaFlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject *parentObject = parent();
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType())
    {
        auto *pw = static_cast<QWidget *>(parentObject);
        return pw->style()->pixelMetric(pm, nullptr, pw);
    }
    return static_cast<QLayout *>(parentObject)->spacing();
}

// Returns the height used, margins included. For a width of 100 with spacing 5, no margins and
// three 40x20 items, the first two sit at x 0 and 45; the third would end at 130, so it moves to y
// 25 and the result is 45.
int TolvaFlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(+left, +top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    for (QLayoutItem *item : mItems)
    {
        const QWidget *wid = item->widget();
        int spaceX = horizontalSpacing();
        if (spaceX == -1 && wid)
            spaceX = wid->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                 Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1 && wid)
            spaceY = wid->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                 Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The trailing gap does not count towards the fit. A lineHeight of 0 means the row is
        // still empty, so an item wider than the row stays there instead of leaving a blank row
        // above it.
        if (nextX - spaceX > effective.right() && lineHeight > 0)
        {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Subtracting rect.y() turns the bottom coordinate into a height.
    return y + lineHeight - rect.y() + bottom;
}

#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items left to right and wraps them onto further lines.
class TolvaFlowLayout : public QLayout
{
public:
    explicit TolvaFlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1,
                             int vSpacing = -1);
    explicit TolvaFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~TolvaFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem *> mItems;
    int mHSpace;
    int mVSpace;
};

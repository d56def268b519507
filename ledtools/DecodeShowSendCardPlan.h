#pragma once

#include "SendCardPlanLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

// Shows how the screen's cabinets are divided among sending cards and reports
// the card count and one line per card on every paint.
class DecodeShowSendCardPlan : public QWidget
{
    Q_OBJECT

public:
    explicit DecodeShowSendCardPlan(QWidget *parent = nullptr);

    void setPlanParams(qint64 cardCapacity, int cardMaxWidth, int cardMaxHeight, int columns,
                       int rows, const QSize &boxPixelSize);

    const QList<QColor> &palette() const { return colors; }
    qint64 currentSendCardNum() const { return sendCardNum; }
    QList<QString> currentSendCardInfos() const { return sendCardInfos; }

    // The plan of the stored figures, computed when they were set.
    const SendCardPlanLayout &layout() const { return plan; }
    // Draws the detailed plan at f picture pixels per plan unit, as it is shown at
    // shownScale widget pixels per plan unit.
    void paintDetailed(QPainter &painter, double f, double shownScale) const;

signals:
    void sendCardNumChanged(qint64 num);
    void sendCardInfosChanged(QList<QString> list);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPlan(QPainter &painter);
    QPixmap renderDetailed(double shownScale) const;
    QImage renderOverview(const QSize &target) const;

    qint64 cardCapacity = 0;
    int cardMaxWidth = 0;
    int cardMaxHeight = 0;
    int columns = 0;
    int rows = 0;
    QSize boxPixelSize;
    QList<QColor> colors;
    qint64 sendCardNum = 0;
    QList<QString> sendCardInfos;
    SendCardPlanLayout plan;
    // The plan as last drawn, fitted to the widget; redrawn when the figures or the size change.
    QPixmap fitted;
    QPoint fittedAt;
    QSize fittedFor;
};

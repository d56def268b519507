#include "DecodeShowSendCardPlan.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>

namespace {

// Longest side of the off-screen plan picture. A plan larger than this is drawn
// scaled down, so a screen of many cabinets cannot exhaust memory.
constexpr int kMaxPictureSide = 4096;

} // namespace

DecodeShowSendCardPlan::DecodeShowSendCardPlan(QWidget *parent) : QWidget(parent)
{
    static const char *const names[] = {
        "#110FBA", "#0665FE", "#06E3FD", "#82FFA2", "#49FF78", "#1CDDB2", "#EEE6FE",
        "#EDC1FE", "#F06AFD", "#EB2868", "#FD97A4", "#FDD69B", "#FCC2C1", "#FDCDCB",
        "#FDA2DB", "#F7E0FC", "#00E0FC", "#01A4FF", "#0082E4", "#0260DB", "#022279"};
    for (const char *name : names)
        colors.append(QColor(QLatin1String(name)));
}

void DecodeShowSendCardPlan::setPlanParams(int capacity, int maxWidth, int maxHeight,
                                           int columnCount, int rowCount, const QSize &boxSize)
{
    cardCapacity = capacity;
    cardMaxWidth = maxWidth;
    cardMaxHeight = maxHeight;
    columns = columnCount;
    rows = rowCount;
    boxPixelSize = boxSize;
    update();
}

SendCardPlanLayout DecodeShowSendCardPlan::layout() const
{
    return SendCardPlanLayout::compute(cardCapacity, cardMaxWidth, cardMaxHeight, columns, rows,
                                       boxPixelSize, colors.size());
}

void DecodeShowSendCardPlan::paintEvent(QPaintEvent *)
{
    sendCardInfos.clear();
    QPainter painter(this);
    paintPlan(painter);
}

void DecodeShowSendCardPlan::paintPlan(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(215, 215, 215));
    painter.drawRect(rect());

    const SendCardPlanLayout plan = layout();
    if (!plan.valid)
        return;

    const int unit = SendCardPlanLayout::kCabinetUnit;
    const qint64 planW = static_cast<qint64>(columns) * unit;
    const qint64 planH = static_cast<qint64>(rows) * unit;
    const double f = std::min(1.0, double(kMaxPictureSide) / double(std::max(planW, planH)));
    QPixmap picture(std::max(1, int(planW * f)), std::max(1, int(planH * f)));
    picture.fill(Qt::transparent);

    QPainter pp(&picture);
    pp.setRenderHint(QPainter::Antialiasing);
    pp.scale(f, f);
    pp.setPen(QPen(Qt::black, 1));
    pp.drawRect(QRectF(0, 0, double(planW), double(planH)));

    pp.setPen(QPen(QColor(255, 0, 0), 1));
    QFont font = pp.font();
    font.setPixelSize(std::max(1, plan.fullRowHeight * unit));
    pp.setFont(font);
    for (const SendCardPlanLayout::Card &card : plan.cards)
    {
        pp.setBrush(colors.at(card.colorIndex));
        pp.drawRect(card.rect);
        pp.drawText(card.textPos, QString::number(card.number));
        sendCardInfos.append(card.line);
    }
    sendCardNum = plan.sendCardNum;

    emit sendCardNumChanged(sendCardNum);
    emit sendCardInfosChanged(sendCardInfos);

    QPen gridPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pp.setPen(gridPen);
    pp.setBrush(Qt::NoBrush);
    for (int c = 0; c < columns; ++c)
        for (int w = 0; w < rows; ++w)
            pp.drawRect(c * unit, w * unit, unit, unit);
    pp.end();

    const double s = std::min(double(width()) / double(planW), double(height()) / double(planH));
    painter.translate(int((width() - planW * s) / 2), int((height() - planH * s) / 2));
    const QPixmap scaled =
        picture.scaled(width(), int(planH * s), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(0, 0, scaled);
}

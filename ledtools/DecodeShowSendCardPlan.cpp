#include "DecodeShowSendCardPlan.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <algorithm>

namespace {

// Longest side of the off-screen plan picture. A plan larger than this is drawn
// scaled down, so a screen of many cabinets cannot exhaust memory.
constexpr int kMaxPictureSide = 4096;
// Grid lines closer than this (in pixels of the fitted picture) are left out of
// the overview of a large plan: they would only cover the card colours.
constexpr double kMinOverviewLineGap = 4.0;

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

void DecodeShowSendCardPlan::setPlanParams(qint64 capacity, int maxWidth, int maxHeight,
                                           int columnCount, int rowCount, const QSize &boxSize)
{
    cardCapacity = capacity;
    cardMaxWidth = maxWidth;
    cardMaxHeight = maxHeight;
    columns = columnCount;
    rows = rowCount;
    boxPixelSize = boxSize;
    plan = SendCardPlanLayout::compute(cardCapacity, cardMaxWidth, cardMaxHeight, columns, rows,
                                       boxPixelSize, colors.size());
    fitted = QPixmap();
    update();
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

    if (!plan.valid)
    {
        // No card is drawn; the reason is written where the plan would be.
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         plan.reason);
        return;
    }

    const qint64 planW = qint64(columns) * SendCardPlanLayout::kCabinetUnit;
    const qint64 planH = qint64(rows) * SendCardPlanLayout::kCabinetUnit;
    const double s = std::min(double(width()) / double(planW), double(height()) / double(planH));
    if (fitted.isNull() || fittedFor != size())
    {
        fittedFor = size();
        fittedAt = QPoint(int((width() - planW * s) / 2), int((height() - planH * s) / 2));
        if (plan.detailed)
            fitted = renderDetailed(s).scaled(width(), int(planH * s), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation);
        else
            fitted = QPixmap::fromImage(
                renderOverview(QSize(std::max(1, int(planW * s)), std::max(1, int(planH * s)))));
    }

    sendCardNum = plan.sendCardNum;
    sendCardInfos = plan.lines();
    emit sendCardNumChanged(sendCardNum);
    emit sendCardInfosChanged(sendCardInfos);

    painter.translate(fittedAt);
    painter.drawPixmap(0, 0, fitted);
}

QPixmap DecodeShowSendCardPlan::renderDetailed(double shownScale) const
{
    const int unit = SendCardPlanLayout::kCabinetUnit;
    const qint64 planW = qint64(columns) * unit;
    const qint64 planH = qint64(rows) * unit;
    // A plan larger than the picture is drawn scaled down; as the picture is shown
    // in the widget, twice the widget's size is all the detail it can show.
    const qint64 side = std::max(planW, planH);
    const int widgetSide = std::max(1024, 2 * std::max(width(), height()));
    const double f = side <= kMaxPictureSide
                         ? 1.0
                         : double(std::min(kMaxPictureSide, widgetSide)) / double(side);
    QPixmap picture(std::max(1, int(planW * f)), std::max(1, int(planH * f)));
    picture.fill(Qt::transparent);
    QPainter pp(&picture);
    paintDetailed(pp, f, shownScale);
    pp.end();
    return picture;
}

void DecodeShowSendCardPlan::paintDetailed(QPainter &pp, double f, double shownScale) const
{
    const int unit = SendCardPlanLayout::kCabinetUnit;
    const qint64 planW = qint64(columns) * unit;
    const qint64 planH = qint64(rows) * unit;
    pp.setRenderHint(QPainter::Antialiasing);
    pp.scale(f, f);
    pp.setPen(QPen(Qt::black, 1));
    pp.drawRect(QRectF(0, 0, double(planW), double(planH)));

    pp.setPen(QPen(QColor(255, 0, 0), 1));
    QFont font = pp.font();
    font.setPixelSize(std::max(1, plan.fullRowHeight * unit));
    pp.setFont(font);
    const QFontMetricsF metrics(font);
    for (const SendCardPlanLayout::Card &card : plan.cards)
    {
        pp.setBrush(colors.at(card.colorIndex));
        pp.drawRect(card.rect);
        const QString number = QString::number(card.number);
        const QRectF glyphs = metrics.tightBoundingRect(number);
        QPointF at = card.textPos;
        const double top = at.y() + glyphs.top();
        const double bottom = at.y() + glyphs.bottom();
        if (glyphs.height() > card.rect.height())
        {
            // Taller than its card: drawn smaller, centred in the card.
            QFont smaller = font;
            const double k = 0.8 * card.rect.height() / glyphs.height();
            smaller.setPixelSize(std::max(1, int(font.pixelSize() * k)));
            const QRectF g = QFontMetricsF(smaller).tightBoundingRect(number);
            pp.setFont(smaller);
            pp.drawText(QPointF(at.x(), card.rect.center().y() + 0.5 - g.center().y()), number);
            pp.setFont(font);
            continue;
        }
        // A number the plain position would cut at the card's top or bottom is centred.
        if (top < card.rect.top() || bottom > card.rect.top() + card.rect.height())
            at.setY(card.rect.top() + card.rect.height() / 2.0 - glyphs.center().y());
        pp.drawText(at, number);
    }

    // The cabinet grid over the cards: one line per cabinet column and row, where
    // the lines stand apart as shown; closer lines would only cover the cards.
    if (unit * shownScale < kMinOverviewLineGap)
        return;
    QPen gridPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pp.setPen(gridPen);
    pp.setBrush(Qt::NoBrush);
    QVector<QLineF> lines;
    lines.reserve(columns + rows + 2);
    for (int c = 0; c <= columns; ++c)
        lines.append(QLineF(double(c) * unit, 0, double(c) * unit, double(planH)));
    for (int w = 0; w <= rows; ++w)
        lines.append(QLineF(0, double(w) * unit, double(planW), double(w) * unit));
    pp.drawLines(lines);
}

QImage DecodeShowSendCardPlan::renderOverview(const QSize &target) const
{
    // Drawn at the size it is shown: each pixel takes the colour of the card it
    // falls in, so the work grows with the picture, not with the cards.
    QImage image(target, QImage::Format_RGB32);
    const int unit = SendCardPlanLayout::kCabinetUnit;
    const double sx = double(columns) / target.width(); // cabinets per pixel
    const double sy = double(rows) / target.height();
    const int palette = colors.size();

    QVector<int> columnOffset(target.width());
    for (int x = 0; x < target.width(); ++x)
    {
        const int cabinet = std::min(columns - 1, int((x + 0.5) * sx));
        const int j = std::min(plan.cardColumns - 1, cabinet / plan.columnWidth);
        columnOffset[x] = j % palette;
    }
    QVector<QRgb> rgb(palette);
    for (int k = 0; k < palette; ++k)
        rgb[k] = colors.at(k).rgb();
    for (int y = 0; y < target.height(); ++y)
    {
        const int cabinet = std::min(rows - 1, int((y + 0.5) * sy));
        const int i = std::min(plan.cardRows - 1, cabinet / plan.fullRowHeight);
        const int rowOffset = plan.colorIndexAt(i, 0, palette);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            line[x] = rgb[(rowOffset + columnOffset[x]) % palette];
    }

    QPainter pp(&image);
    const double px = double(target.width()) / (double(columns) * unit); // pixels per plan unit
    const double py = double(target.height()) / (double(rows) * unit);
    auto drawGrid = [&](int count, int step, int last, bool vertical) {
        QVector<QLineF> lines;
        for (int k = 0; k <= count; ++k)
        {
            const double at = double(std::min<qint64>(qint64(k) * step, last)) * unit;
            lines.append(vertical ? QLineF(at * px, 0, at * px, target.height())
                                  : QLineF(0, at * py, target.width(), at * py));
        }
        pp.drawLines(lines);
    };
    if (unit * std::min(px, py) >= kMinOverviewLineGap)
    {
        pp.setPen(QPen(Qt::black, 1));
        drawGrid(columns, 1, columns, true);
        drawGrid(rows, 1, rows, false);
    }
    if (plan.columnWidth * unit * px >= kMinOverviewLineGap &&
        plan.fullRowHeight * unit * py >= kMinOverviewLineGap)
    {
        pp.setPen(QPen(QColor(255, 0, 0), 1));
        drawGrid(plan.cardColumns, plan.columnWidth, columns, true);
        drawGrid(plan.cardRows, plan.fullRowHeight, rows, false);
    }
    pp.setPen(QPen(Qt::black, 1));
    pp.setBrush(Qt::NoBrush);
    pp.drawRect(0, 0, target.width() - 1, target.height() - 1);
    pp.end();
    return image;
}

#include "SendCardPlanLayout.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {

// Divides in single precision and rounds a remaining fraction up.
int ceilDiv(float a, float b)
{
    const float q = a / b;
    const int whole = static_cast<int>(q);
    return q > static_cast<float>(whole) ? whole + 1 : whole;
}

} // namespace

QList<QString> SendCardPlanLayout::lines() const
{
    QList<QString> result;
    if (!valid)
        return result;
    if (!detailed)
    {
        result.append(QCoreApplication::translate("DecodeShowSendCardPlan",
                                                  "共%1张卡（%2列×%3行），每张最大%4X%5")
                          .arg(sendCardNum)
                          .arg(cardColumns)
                          .arg(cardRows)
                          .arg(columnWidth)
                          .arg(fullRowHeight));
        return result;
    }
    for (const Card &card : cards)
        result.append(card.line);
    return result;
}

int SendCardPlanLayout::colorIndexAt(int i, int j, int paletteSize) const
{
    // Both kinds of plan colour the k-th card (row by row) with index k modulo the palette.
    return int((qint64(i) * cardColumns + j) % paletteSize);
}

int SendCardPlanLayout::cardColumnsAt(int j) const
{
    return j == cardColumns - 1 ? columns - (cardColumns - 1) * columnWidth : columnWidth;
}

int SendCardPlanLayout::cardRowsAt(int i) const
{
    return i == cardRows - 1 ? rows - (cardRows - 1) * fullRowHeight : fullRowHeight;
}

SendCardPlanLayout SendCardPlanLayout::compute(int cardCapacity, int cardMaxWidth,
                                               int cardMaxHeight, int columns, int rows,
                                               const QSize &boxPixelSize, int paletteSize)
{
    SendCardPlanLayout plan;
    const int bw = boxPixelSize.width();
    const int bh = boxPixelSize.height();
    if (bw < 1 || bh < 1 || columns < 1 || rows < 1 || paletteSize < 1)
        return plan;

    const qint64 k64 = static_cast<qint64>(cardCapacity) / (static_cast<qint64>(bw) * bh);
    const int K = static_cast<int>(k64);
    const int A = cardMaxWidth / bw;
    const int B = cardMaxHeight / bh;
    if (A <= 0 || B <= 0)
        return plan;

    // The first h with rows / h <= B.
    const int h = rows / (B + 1) + 1;
    const int l = rows / h;
    const float r = static_cast<float>(K) / static_cast<float>(l);
    if (!(r >= 1.0f))
        return plan;

    int u = 0;
    int n = 0;
    int full = 0;
    plan.capacityLimited = static_cast<float>(A) > r;
    if (plan.capacityLimited)
    {
        u = ceilDiv(static_cast<float>(columns), r);
        n = ceilDiv(static_cast<float>(rows), static_cast<float>(l));
        full = l;
    }
    else
    {
        u = ceilDiv(static_cast<float>(columns), static_cast<float>(A));
        const int k = K / A;
        n = ceilDiv(static_cast<float>(rows), static_cast<float>(k));
        full = ceilDiv(static_cast<float>(rows), static_cast<float>(n));
    }
    const int m = ceilDiv(static_cast<float>(columns), static_cast<float>(u));

    plan.valid = true;
    plan.columns = columns;
    plan.rows = rows;
    plan.cardColumns = u;
    plan.cardRows = n;
    plan.columnWidth = m;
    plan.fullRowHeight = full;
    const qint64 total = qint64(n) * u;
    plan.sendCardNum = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    plan.detailed = total <= kMaxDetailedCards;
    if (!plan.detailed)
        return plan;

    const QString word = QCoreApplication::translate("DecodeShowSendCardPlan", "卡");
    const int unit = kCabinetUnit;
    int counter = 0;
    for (int i = 0; i < n; ++i)
    {
        const int cardRowsHere = plan.cardRowsAt(i);
        for (int j = 0; j < u; ++j)
        {
            const int cardColumnsHere = plan.cardColumnsAt(j);
            Card card;
            card.rect =
                QRect(j * m * unit, i * full * unit, cardColumnsHere * unit, cardRowsHere * unit);
            card.number = counter + 1;
            card.colorIndex = plan.capacityLimited ? counter : (card.number - 1) % paletteSize;
            const int x = card.rect.x();
            const int y = card.rect.y();
            if (plan.capacityLimited)
                card.textPos =
                    QPoint(x, static_cast<int>(static_cast<float>(y) +
                                               static_cast<float>(full * unit) / 2.0f + 200.0f));
            else
                card.textPos = QPoint(x, y + full * unit / 2 + 200);
            card.columns = cardColumnsHere;
            card.rows = cardRowsHere;
            card.line = QStringLiteral("%1%2:%3")
                            .arg(word)
                            .arg(card.number)
                            .arg(QStringLiteral("%1X%2").arg(cardColumnsHere).arg(cardRowsHere));
            plan.cards.append(card);
            ++counter;
            if (plan.capacityLimited && counter == paletteSize)
                counter = 0;
        }
    }
    return plan;
}

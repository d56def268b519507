/*
 * Divides a screen of cabinets into a grid of sending cards from a card's pixel capacity and its
 * largest width and height. compute first turns these limits into whole cabinets, then finds the
 * card columns and rows, and last builds one record per card unless the plan is too large. lines
 * and the index and size helpers read the finished plan, so they also serve a plan that has counts
 * but no card records.
 */
#include "SendCardPlanLayout.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// a / b rounded up, for a >= 0 and b > 0.
qint64 ceilDiv(qint64 a, qint64 b)
{
    // The remainder is tested instead of adding b - 1 first, which could overflow for a large a.
    return a / b + (a % b != 0 ? 1 : 0);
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
    // The last card row takes what the full ones leave: 10 rows at 3 per card in 4 card rows leave
    // 10 - 3 * 3 = 1.
    return i == cardRows - 1 ? rows - (cardRows - 1) * fullRowHeight : fullRowHeight;
}

SendCardPlanLayout SendCardPlanLayout::compute(qint64 cardCapacity, int cardMaxWidth,
                                               int cardMaxHeight, int columns, int rows,
                                               const QSize &boxPixelSize, int paletteSize)
{
    SendCardPlanLayout plan;
    const int bw = boxPixelSize.width();
    const int bh = boxPixelSize.height();
    if (bw < 1 || bh < 1)
    {
        plan.reason =
            QCoreApplication::translate("DecodeShowSendCardPlan", "箱体像素为%1X%2，无法排布发送卡")
                .arg(bw)
                .arg(bh);
        return plan;
    }
    if (columns < 1 || rows < 1)
    {
        plan.reason = QCoreApplication::translate("DecodeShowSendCardPlan",
                                                  "屏幕没有箱体（%1X%2），无法排布发送卡")
                          .arg(columns)
                          .arg(rows);
        return plan;
    }
    // The colour index is taken modulo paletteSize, so an empty palette must stop here. This is
    // the one refusal without a reason text.
    if (paletteSize < 1)
        return plan;

    // Every figure is a whole number: the Part's float quotients are compared and
    // rounded here exactly, so no rounding can make a divisor 0 or a count wrap.
    const qint64 K = std::max<qint64>(0, cardCapacity) / (qint64(bw) * bh);
    // A and B are the whole cabinets that fit a card's width and height; K above is the number its
    // capacity allows. A cabinet larger than the card gives 0 and is refused below, which also
    // keeps the later division by A valid.
    const int A = cardMaxWidth / bw;
    const int B = cardMaxHeight / bh;
    if (A <= 0)
    {
        plan.reason = QCoreApplication::translate("DecodeShowSendCardPlan",
                                                  "箱体宽%1像素，超过发送卡最大宽度%2像素")
                          .arg(bw)
                          .arg(cardMaxWidth);
        return plan;
    }
    if (B <= 0)
    {
        plan.reason = QCoreApplication::translate("DecodeShowSendCardPlan",
                                                  "箱体高%1像素，超过发送卡最大高度%2像素")
                          .arg(bh)
                          .arg(cardMaxHeight);
        return plan;
    }

    // The first h with rows / h <= B.
    const int h = rows / (B + 1) + 1;
    // With 10 rows and B = 4, h is 10 / 5 + 1 = 3 and l is 10 / 3 = 3. B is at least 1 here, so h
    // is never above rows and l is at least 1, as the divisions by l need.
    const int l = rows / h;
    // r = K / l cabinets across one card; a card must hold at least one column of a block.
    if (K < l)
    {
        plan.reason =
            QCoreApplication::translate("DecodeShowSendCardPlan",
                                        "发送卡容量%1点带不动一列%2个箱体（每个%3X%4像素）")
                .arg(cardCapacity)
                .arg(l)
                .arg(bw)
                .arg(bh);
        return plan;
    }

    qint64 u = 0;
    qint64 n = 0;
    qint64 full = 0;
    plan.capacityLimited = qint64(A) * l > K; // A > r
    if (plan.capacityLimited)
    {
        // With l = 3, K = 10 and A = 5, 15 is above 10, so capacity decides. 12 columns give u =
        // ceil(36 / 10) = 4 and 10 rows give n = ceil(10 / 3) = 4. Multiplying by l before
        // dividing by K avoids rounding K / l first.
        u = ceilDiv(qint64(columns) * l, K); // ceil(columns / r)
        n = ceilDiv(rows, l);
        full = l;
    }
    else
    {
        // Here the width decides. With A = 3, K = 10, 12 columns and 10 rows, u is 4, k is 3, n is
        // 4 and full is ceil(10 / 4) = 3.
        u = ceilDiv(columns, A);
        const qint64 k = K / A; // at least l, so at least 1
        n = ceilDiv(rows, k);
        full = ceilDiv(rows, n);
    }
    const qint64 m = ceilDiv(columns, u);

    plan.valid = true;
    plan.columns = columns;
    plan.rows = rows;
    plan.cardColumns = int(u); // u <= columns and n <= rows
    plan.cardRows = int(n);
    plan.columnWidth = int(m);
    plan.fullRowHeight = int(full);
    plan.sendCardNum = n * u;
    plan.detailed = plan.sendCardNum <= kMaxDetailedCards;
    // A large plan ends here with cards empty; lines then gives the summary.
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
            card.rect = QRect(int(j * m * unit), int(i * full * unit), cardColumnsHere * unit,
                              cardRowsHere * unit);
            card.number = counter + 1;
            // In a capacity limited plan the counter itself restarts at paletteSize, so the number
            // wraps with the colour: with 8 colours the ninth card is number 1 again. In the other
            // plan the number runs on and only the colour wraps.
            card.colorIndex = plan.capacityLimited ? counter : (card.number - 1) % paletteSize;
            const int x = card.rect.x();
            const int y = card.rect.y();
            if (plan.capacityLimited)
                card.textPos =
                    QPoint(x, static_cast<int>(static_cast<float>(y) +
                                               static_cast<float>(full * unit) / 2.0f + 200.0f));
            else
                card.textPos = QPoint(x, int(y + full * unit / 2 + 200));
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

#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

// How a screen of cabinets is divided among sending cards. Plan units: one
// cabinet is 100 x 100.
class SendCardPlanLayout
{
public:
    struct Card
    {
        QRect rect;     // in plan units
        int number = 0; // the number painted on the card
        int colorIndex = 0;
        QPoint textPos; // baseline start of the number
        int columns = 0;
        int rows = 0;
        QString line; // "卡1:4X3"
    };

    static constexpr int kCabinetUnit = 100;
    // Up to this many cards each card gets its own record, number and line;
    // a larger plan is only counted and drawn as a whole.
    static constexpr int kMaxDetailedCards = 4096;

    // False when no plan can be made (a cabinet side below 1, no columns or
    // rows, a cabinet larger than a card, or a card that holds less than one
    // column of a block).
    bool valid = false;
    QString reason; // why no plan could be made
    bool capacityLimited = false;
    bool detailed = false; // cards holds every card
    int columns = 0;       // cabinets across the screen
    int rows = 0;          // cabinets down the screen
    int cardColumns = 0;   // u
    int cardRows = 0;      // n
    int columnWidth = 0;   // m, cabinets across a full card column
    int fullRowHeight = 0; // cabinets down a full card row
    qint64 sendCardNum = 0;
    QList<Card> cards;

    // One line per card, or one summary line for a plan above the detail limit.
    QList<QString> lines() const;
    // Palette index of the card in card row i, card column j.
    int colorIndexAt(int i, int j, int paletteSize) const;
    // Cabinets across card column j and down card row i.
    int cardColumnsAt(int j) const;
    int cardRowsAt(int i) const;

    static SendCardPlanLayout compute(qint64 cardCapacity, int cardMaxWidth, int cardMaxHeight,
                                      int columns, int rows, const QSize &boxPixelSize,
                                      int paletteSize);
};

#pragma once

#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

// The figures of an LED screen: cabinets, resolution, sending cards, power
// cords, maximum power and back frames, from its size, cabinet and card.
class LedScreenCalculation
{
public:
    struct Inputs
    {
        float width = 0;      // screen, m
        float height = 0;     // screen, m
        double boxWidth = 0;  // cabinet, m
        double boxHeight = 0; // cabinet, m
        QSize boxPixels;      // one cabinet
        qint64 cardCapacity = 0;
        int cordsPerScreen = 0;  // cabinets on one main power cord
        double averagePower = 0; // kW per m²
        double backFrame = 0;    // back-frame height, m
    };

    struct Result
    {
        bool sizeMissing = false;      // no usable width or height: nothing computed
        bool notWholeCabinets = false; // the screen is no whole number of cabinets
        float area = 0;
        qint64 columns = 0;
        qint64 rows = 0;
        qint64 cabinets = 0;
        qint64 pixelsWide = 0;
        qint64 pixelsHigh = 0;
        qint64 pixels = 0;
        qint64 sendCards = 0;
        qint64 powerCords = 0;
        double maxPower = 0; // kW, whole
        qint64 backFrames = 0;
    };

    static Result compute(const Inputs &in);
    // A screen size is usable when both sides are finite numbers above 0 and so is its area.
    static bool isUsableSize(float width, float height);
    static double maxPower(float area, double averagePower);

    // Cabinet pixels of a 50 x 50 cm cabinet per screen type ("P3.91": 128 x 128).
    static const QMap<QString, QSize> &pitchTemplates();
    // Template cabinet pixels; box type 1 (50x100) doubles the height.
    static QSize templatePixels(const QString &screenType, int boxTypeIndex);
    // Cabinet pixels from the cabinet size in metres and the pitch in mm.
    static QSize customPixels(double boxWidth, double boxHeight, double pitchMm);
    // "50x100" in cm to metres; 0 x 0 unless it has exactly two parts.
    static QSizeF boxSizeFromText(const QString &text);
    // Capacity of the offered cards: 0 = 2.3 million, 1 = 1.3 million pixels.
    static qint64 templateCapacity(int index);
    // Back-frame height in m from the digits of a caption such as "75CM背架：".
    static double backFrameFromCaption(const QString &caption);

    // Usage key of the screen type at a combo index ("custom" for the last).
    static QString typeKey(int index);
    // Counts one calculation in the "LedCal" object.
    static QJsonObject countUsage(QJsonObject usage, const QString &typeKey, const QString &boxKey,
                                  float width, float height, const QString &cardKey);
};

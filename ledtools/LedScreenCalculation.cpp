/*
 * Computes the figures of an LED screen from plain input values, without any user interface or
 * stored state. compute() works in stages: area, power and back frames need just the screen size,
 * then cabinet counts lead to pixels, and those to sending cards and power cords. The other
 * functions turn combo indexes, captions and size texts into the inputs it expects, or count usage
 * in a JSON object. Unusable values mostly become 0 instead of raising an error.
 */
#include "LedScreenCalculation.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Whole part of a value; 0 for values that no 64-bit integer holds.
qint64 whole(double value)
{
    // The limit lies just below 2^63, about 9.22e18, because casting a double outside the 64-bit
    // range is undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return 0;
    return static_cast<qint64>(value);
}

int wholeInt(double value)
{
    if (!std::isfinite(value) || value >= double(std::numeric_limits<int>::max()) ||
        value <= double(std::numeric_limits<int>::min()))
        return 0;
    return static_cast<int>(value);
}

// 0 when the product leaves 64 bits.
qint64 product(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return 0;
    return r;
}

} // namespace

// Leaves early in two cases. Without a usable screen size only sizeMissing is set; without a
// usable cabinet size area, maximum power and back frames are still filled in.
LedScreenCalculation::Result LedScreenCalculation::compute(const Inputs &in)
{
    Result r;
    const float W = in.width;
    const float H = in.height;
    if (!isUsableSize(W, H))
    {
        r.sizeMissing = true;
        return r;
    }
    const float bw = float(in.boxWidth);
    const float bh = float(in.boxHeight);
    r.area = W * H;
    r.maxPower = maxPower(r.area, in.averagePower);
    // Whole frame heights that fit the screen, times the width plus one, cut to whole metres. For
    // 4.5 m by 3 m and 0.75 m frames: 4 * trunc(5.5) = 20.
    if (in.backFrame > 0)
        r.backFrames = whole(std::trunc(double(H) / in.backFrame) * std::trunc(W + 1.0f));

    // The negated comparisons also catch NaN, which a plain "<= 0" would let through to the
    // divisions.
    if (!(bw > 0) || !(bh > 0) || !std::isfinite(bw) || !std::isfinite(bh))
    {
        // No cabinet: the counts have no meaning and stay 0.
        r.notWholeCabinets = true;
        return r;
    }
    const float c = W / bw;
    const float q = H / bh;
    r.notWholeCabinets = (W - std::trunc(c) * bw != 0) || (H - std::trunc(q) * bh != 0);

    // Rounds to the nearest count, halves upwards. A 5.2 m width with 0.5 m cabinets gives 10.4,
    // so 10 columns with notWholeCabinets set; 5.3 m gives 11.
    r.columns = whole(std::trunc(double(c) + 0.5));
    r.rows = whole(std::trunc(double(q) + 0.5));
    r.cabinets = product(r.rows, r.columns);

    r.pixelsWide = whole(std::trunc(float(in.boxPixels.width()) * float(r.columns)));
    r.pixelsHigh = whole(std::trunc(float(in.boxPixels.height()) * float(r.rows)));
    r.pixels = product(r.pixelsWide, r.pixelsHigh);

    // Division rounded up: 2359297 pixels on cards of 2359296 need 2. The test for pixels above 0
    // keeps the unsigned subtraction from wrapping.
    if (r.pixels > 0 && in.cardCapacity > 0)
        r.sendCards = qint64((quint64(r.pixels) - 1) / quint64(in.cardCapacity) + 1);

    if (in.cordsPerScreen > 0)
    {
        const float cords = float(double(r.cabinets) / in.cordsPerScreen);
        const float t = std::trunc(cords);
        // A started cord counts as a full one: 10 cabinets at 4 per cord give 2.5, so 3.
        r.powerCords = whole(t) + (cords - t != 0 ? 1 : 0);
    }
    return r;
}

bool LedScreenCalculation::isUsableSize(float width, float height)
{
    // Two finite sides can still overflow float when multiplied, hence the separate test of the
    // area.
    return width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height) &&
           std::isfinite(width * height);
}

double LedScreenCalculation::maxPower(float area, double averagePower)
{
    // Rounds to the nearest whole kW: 10 m² at 0.66 kW gives 6.6, so 7.
    const double value = std::trunc(double(float(double(area) * averagePower)) + 0.5);
    return std::isfinite(value) ? value : 0;
}

const QMap<QString, QSize> &LedScreenCalculation::pitchTemplates()
{
    static const QMap<QString, QSize> table = {
        {QStringLiteral("P2.84"), QSize(176, 176)}, {QStringLiteral("P2.97"), QSize(168, 168)},
        {QStringLiteral("P3.47"), QSize(144, 144)}, {QStringLiteral("P3.91"), QSize(128, 128)},
        {QStringLiteral("P4.81"), QSize(104, 104)}, {QStringLiteral("P5.95"), QSize(84, 84)},
        {QStringLiteral("P2.976"), QSize(84, 84)}};
    return table;
}

QSize LedScreenCalculation::templatePixels(const QString &screenType, int boxTypeIndex)
{
    // An unknown screen type gives 0 x 0, which doubling leaves unchanged. "P3.91" with box type 1
    // gives 128 x 256.
    QSize size = pitchTemplates().value(screenType, QSize(0, 0));
    if (boxTypeIndex == 1)
        size.setHeight(size.height() * 2);
    return size;
}

QSize LedScreenCalculation::customPixels(double boxWidth, double boxHeight, double pitchMm)
{
    if (!(pitchMm > 0))
        return QSize(0, 0);
    // Pixels per metre. A pitch of 3.91 mm gives about 255.75, so a 0.5 m side has 127.88 pixels,
    // cut to 127.
    const double k = 1 / (pitchMm / 1000);
    return QSize(wholeInt(std::trunc(boxWidth * k)), wholeInt(std::trunc(boxHeight * k)));
}

QSizeF LedScreenCalculation::boxSizeFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSizeF(0, 0);
    return QSizeF(parts.at(0).toDouble() / 100, parts.at(1).toDouble() / 100);
}

qint64 LedScreenCalculation::templateCapacity(int index)
{
    return index == 1 ? 1310720 : 2359296;
}

double LedScreenCalculation::backFrameFromCaption(const QString &caption)
{
    QString digits;
    // Digits are joined wherever they stand, so the caption may hold just one number. "75CM" gives
    // 0.75; no digits give 0, which compute() takes as no back frames.
    for (const QChar ch : caption)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    return digits.toInt() / 100.0;
}

QString LedScreenCalculation::typeKey(int index)
{
    // The order must match the entries of the combo box that supplies the index.
    static const char *const keys[] = {"P2.84", "P2.97",  "P3.91", "P4.81",
                                       "P5.95", "P2.976", "custom"};
    if (index < 0 || index >= int(sizeof(keys) / sizeof(keys[0])))
        return QString();
    return QString::fromLatin1(keys[index]);
}

// Works on its own copy, so the caller has to keep the returned object. Empty keys are skipped,
// but the screen size is appended on every call.
QJsonObject LedScreenCalculation::countUsage(QJsonObject usage, const QString &typeKey,
                                             const QString &boxKey, float width, float height,
                                             const QString &cardKey)
{
    auto increment = [&usage](const QString &key) {
        if (!key.isEmpty())
            usage.insert(key, usage.value(key).toInt() + 1);
    };
    increment(typeKey);
    increment(boxKey);
    QJsonArray sizes = usage.value(QStringLiteral("BoxSize")).toArray();
    sizes.append(QJsonObject{{QStringLiteral("wid"), double(width)},
                             {QStringLiteral("hei"), double(height)}});
    usage.insert(QStringLiteral("BoxSize"), sizes);
    increment(cardKey);
    return usage;
}

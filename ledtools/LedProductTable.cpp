/*
 * Reads and extends a JSON table that maps each vendor to an array of products. Loading picks a
 * path by interface language, parses the file and turns each array element into a heap-allocated
 * DecodeLedData. Adding works on the writable copy, which is seeded from the built-in resource
 * first, and rewrites the whole file through a temporary one. Reading and writing share the same
 * property names and the same "X"-separated dimension format, so both directions must change
 * together.
 */
#include "LedProductTable.h"

#include "DecodeLedData.h"
#include "DecodeOperator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// These strings are the property names inside the table files. Renaming one makes the field read
// as empty or 0 from every table already written.
const char kProductName[] = "产品名称";
const char kPixDistance[] = "像素点间距";
const char kPixDensity[] = "像素密度";
const char kLed[] = "Led灯管";
const char kPanelResolution[] = "面板分辨率";
const char kAngle[] = "可视角度";
const char kNits[] = "整屏亮度";
const char kScan[] = "扫描方式";
const char kGray[] = "灰度等级";
const char kHz[] = "刷新频率";
const char kModuleSize[] = "模组尺寸";
const char kBoxSize[] = "箱体尺寸";
const char kBoxType[] = "箱体类型";
const char kBoxWeight[] = "箱体重量";
const char kVoltage[] = "工作电压";
const char kAvePower[] = "平均功耗";
const char kMaxPower[] = "最大功耗";

QString key(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// No conversion takes place: a number stored under a text property gives an empty string, just as
// a missing property does.
QString textField(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(key(name));
    return v.isString() ? v.toString() : QString();
}

double doubleField(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(key(name));
    return v.isDouble() ? v.toDouble() : 0.0;
}

// Accepts only JSON numbers that are whole and fit 32 bits; everything else becomes 0. So 3840
// stays 3840, while 59.94 and the string "3840" both give 0. The range test must come before the
// cast, because converting an out-of-range double to an integer is undefined.
qint32 wholeField(const QJsonObject &o, const char *name)
{
    const QJsonValue v = o.value(key(name));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(d);
}

// A missing or non-text value is parsed as an empty string, so the caller still gets count
// entries, all 0.
QList<qint32> dimensionField(const QJsonObject &o, const char *name, int count)
{
    const QJsonValue v = o.value(key(name));
    return LedProductTable::dimensionParts(v.isString() ? v.toString() : QString(), count);
}

bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // QFile::readAll can return partial data after a read error, so the error state decides. On
    // failure bytes may already have been overwritten.
    return file.error() == QFileDevice::NoError;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that leaves the old table intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString LedProductTable::chineseResource()
{
    return QStringLiteral(":/src/Icons/ProduceData.bk");
}

QString LedProductTable::englishResource()
{
    return QStringLiteral(":/src/Icons/ProduceData_en.bk");
}

QString LedProductTable::writableTablePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/ProduceData.bk");
}

// Checks existence alone: a copy already present is kept whatever it contains, so products added
// by the user survive a changed built-in table.
bool LedProductTable::ensureWritableTable()
{
    const QString path = writableTablePath();
    if (QFileInfo::exists(path))
        return true;
    QByteArray builtIn;
    if (!readAll(chineseResource(), builtIn))
        return false;
    // QSaveFile does not create folders. mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeAtomically(path, builtIn);
}

QString LedProductTable::currentTablePath()
{
    if (!DecodeOperator::instance()->isChinese())
        return englishResource();
    // When no writable copy can be made, the built-in resource still lets the Chinese table be
    // read, although addProduct fails in that state.
    return ensureWritableTable() ? writableTablePath() : chineseResource();
}

void LedProductTable::loadProductTable(ProductMap &products)
{
    loadProductTable(currentTablePath(), products);
}

// Merges into the map instead of resetting it: vendors absent from this table keep their lists,
// and an unreadable, empty or non-object file changes nothing. A vendor whose value is not an
// array gets an empty list.
void LedProductTable::loadProductTable(const QString &path, ProductMap &products)
{
    QByteArray bytes;
    if (!readAll(path, bytes) || bytes.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return;
    const QJsonObject table = doc.object();
    // QJsonObject keeps its keys in ascending UTF-16 order.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
    {
        QList<DecodeLedData *> list;
        const QJsonArray array = it.value().toArray();
        for (const QJsonValue &element : array)
            list.append(ledDataFromJson(element.toObject()));
        auto old = products.find(it.key());
        if (old != products.end())
        {
            // The map owns its records, so the replaced ones are freed here. Pointers to them kept
            // elsewhere are invalid afterwards.
            qDeleteAll(old.value());
            old.value() = list;
        }
        else
        {
            products.insert(it.key(), list);
        }
    }
}

// Returns a new record that the caller must delete. Missing or mistyped properties become empty
// text or 0 instead of failing. Indexing the dimension lists is valid because dimensionParts
// returns exactly as many values as requested.
DecodeLedData *LedProductTable::ledDataFromJson(const QJsonObject &product)
{
    auto *d = new DecodeLedData;
    d->produceName = textField(product, kProductName);
    d->pixDistance = doubleField(product, kPixDistance);
    d->pixDensity = wholeField(product, kPixDensity);
    d->led = textField(product, kLed);
    const QList<qint32> panel = dimensionField(product, kPanelResolution, 2);
    d->pixX = panel[0];
    d->pixY = panel[1];
    const QList<qint32> angle = dimensionField(product, kAngle, 2);
    d->angleH = angle[0];
    d->angleV = angle[1];
    d->nits = textField(product, kNits);
    d->scan = wholeField(product, kScan);
    d->gray = wholeField(product, kGray);
    d->hz = wholeField(product, kHz);
    const QList<qint32> module = dimensionField(product, kModuleSize, 3);
    d->moduleW = module[0];
    d->moduleH = module[1];
    d->moduleV = module[2];
    const QList<qint32> box = dimensionField(product, kBoxSize, 3);
    d->boxW = box[0];
    d->boxH = box[1];
    d->boxV = box[2];
    d->boxType = textField(product, kBoxType);
    d->boxWeight = doubleField(product, kBoxWeight);
    d->voltage = textField(product, kVoltage);
    d->avePower = doubleField(product, kAvePower);
    d->maxPower = doubleField(product, kMaxPower);
    return d;
}

// The inverse of ledDataFromJson. Sizes are joined with a capital X because dimensionParts splits
// on that letter case-sensitively: 500, 500 and 76 become "500X500X76".
QJsonObject LedProductTable::productToJson(const DecodeLedData &d)
{
    const QString two = QStringLiteral("%1X%2");
    const QString three = QStringLiteral("%1X%2X%3");
    QJsonObject o;
    o.insert(key(kProductName), d.produceName);
    o.insert(key(kPixDistance), d.pixDistance);
    o.insert(key(kPixDensity), d.pixDensity);
    o.insert(key(kLed), d.led);
    o.insert(key(kPanelResolution), two.arg(d.pixX).arg(d.pixY));
    o.insert(key(kAngle), two.arg(d.angleH).arg(d.angleV));
    o.insert(key(kNits), d.nits);
    o.insert(key(kScan), d.scan);
    o.insert(key(kGray), d.gray);
    o.insert(key(kHz), d.hz);
    o.insert(key(kModuleSize), three.arg(d.moduleW).arg(d.moduleH).arg(d.moduleV));
    o.insert(key(kBoxSize), three.arg(d.boxW).arg(d.boxH).arg(d.boxV));
    o.insert(key(kBoxType), d.boxType);
    o.insert(key(kBoxWeight), d.boxWeight);
    o.insert(key(kVoltage), d.voltage);
    o.insert(key(kAvePower), d.avePower);
    o.insert(key(kMaxPower), d.maxPower);
    return o;
}

bool LedProductTable::addProduct(const QString &vendor, const QJsonObject &product)
{
    if (!ensureWritableTable())
        return false;
    return addProduct(writableTablePath(), vendor, product);
}

// Reads the whole table, appends and writes it back. A zero-length file counts as an empty table,
// but content that is not a JSON object is refused, so it is not overwritten. Duplicates are not
// checked: adding the same product twice stores two entries.
bool LedProductTable::addProduct(const QString &path, const QString &vendor,
                                 const QJsonObject &product)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return false;
    QJsonObject table;
    if (!bytes.isEmpty())
    {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        if (!doc.isObject())
            return false;
        table = doc.object();
    }
    // An unknown vendor yields an empty array and so starts a new list. The array is a copy, which
    // is why it has to be inserted again after the append.
    QJsonArray list = table.value(vendor).toArray();
    list.append(product);
    table.insert(vendor, list);
    return writeAtomically(path, QJsonDocument(table).toJson(QJsonDocument::Indented));
}

// Always returns count values. "500X500X76" with count 3 gives 500, 500, 76; "160X" with count 2
// gives 160, 0. Keeping empty parts preserves positions, so "X76" gives 0, 76. Surplus parts are
// ignored, and a part that is no whole number becomes 0.
QList<qint32> LedProductTable::dimensionParts(const QString &text, int count)
{
    const QStringList parts = text.split(QLatin1Char('X'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    QList<qint32> values;
    for (int i = 0; i < count; ++i)
    {
        bool ok = false;
        const int v = i < parts.size() ? parts.at(i).toInt(&ok, 10) : 0;
        values.append(ok ? v : 0);
    }
    return values;
}

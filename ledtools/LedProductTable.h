#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class DecodeLedData;

// The LED product table: one JSON array of product objects per vendor. The
// built-in tables are resources; the Chinese one is kept as a writable copy in
// the user's data folder, which the product entry dialog extends.
class LedProductTable
{
public:
    using ProductMap = QMap<QString, QList<DecodeLedData *>>;

    static QString chineseResource();
    static QString englishResource();

    // The writable Chinese table (seeded from the built-in one when missing).
    static QString writableTablePath();
    static bool ensureWritableTable();

    // The table that is read for the current interface language.
    static QString currentTablePath();

    // Fills the map from the table of the current language. Records are created
    // without parent and belong to the map's owner; a list filed again under a
    // vendor replaces (and deletes) the one before.
    static void loadProductTable(ProductMap &products);
    static void loadProductTable(const QString &path, ProductMap &products);

    static DecodeLedData *ledDataFromJson(const QJsonObject &product);
    static QJsonObject productToJson(const DecodeLedData &data);

    // Appends one product under the vendor to the writable Chinese table and
    // rewrites it atomically. False when nothing was stored.
    static bool addProduct(const QString &vendor, const QJsonObject &product);
    static bool addProduct(const QString &path, const QString &vendor, const QJsonObject &product);

    // Whole-number parts of a dimension text such as "500X500X76".
    static QList<qint32> dimensionParts(const QString &text, int count);
};

/*
 * Calculates load current and conductor cross-section, and parses the cable table from a CSV
 * resource. The functions keep no state; the current in amperes is meant to be passed on to
 * crossSection.
 */
#include "PowerCordCalculation.h"

#include <QFile>

double PowerCordCalculation::current(double powerKw, bool threePhase)
{
    // kW become watts first: 11 kW on a single phase give 11000 / 220 = 50 A.
    return powerKw * 1000 / (threePhase ? kThreePhaseDivisor : kSinglePhaseVolts);
}

double PowerCordCalculation::crossSection(double current, double density)
{
    return current / density;
}

QString PowerCordCalculation::format(double value)
{
    return QString::number(value, 'g', 6);
}

QString PowerCordCalculation::tablePath(bool english)
{
    return english ? QStringLiteral(":/src/xls/功率电源线English.csv")
                   : QStringLiteral(":/src/xls/功率电源线.csv");
}

PowerCordCalculation::Table PowerCordCalculation::readTable(const QString &path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    while (!file.atEnd())
    {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The byte-order mark is no part of the first cell.
        if (table.rows.isEmpty() && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // Splits at every comma, so quoted cells containing commas are not supported.
        table.rows.append(line.split(QLatin1Char(','), Qt::KeepEmptyParts));
    }
    // Starts at 1 to skip the header line. Densities keep the order of their first appearance.
    for (int i = 1; i < table.rows.size(); ++i)
    {
        const QStringList &parts = table.rows.at(i);
        if (parts.size() >= 2 && !table.densities.contains(parts.at(1)))
            table.densities.append(parts.at(1));
    }
    return table;
}

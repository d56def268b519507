#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Current and conductor cross-section of a load, and the reference table of
// cable sizes that the power-cord page shows beside them.
class PowerCordCalculation
{
public:
    static constexpr double kSinglePhaseVolts = 220.0;
    static constexpr double kThreePhaseDivisor = 503.4923999999999;

    // Current in A of a load of powerKw kW.
    static double current(double powerKw, bool threePhase);
    // Cross-section in mm² at density A/mm² ("inf" / "nan" for a density of 0).
    static double crossSection(double current, double density);
    // Shortest of fixed or exponent notation, 6 significant digits.
    static QString format(double value);

    struct Table
    {
        QList<QStringList> rows; // the header line is row 0
        QStringList densities;   // second column of every data row, each once
    };
    static QString tablePath(bool english);
    // An empty table when the file cannot be opened.
    static Table readTable(const QString &path);
};

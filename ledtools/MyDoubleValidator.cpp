#include "MyDoubleValidator.h"

MyDoubleValidator::MyDoubleValidator(double bottom, double top, int decimals, QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{}

void MyDoubleValidator::fixup(QString &) const
{}

QValidator::State MyDoubleValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const double value = input.toDouble(&ok);
    if (!ok)
        return Intermediate;
    const int dot = input.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "3.142" has 3, too many when decimals() is 2.
    if (dot > 0 && input.size() - dot - 1 > decimals())
        return Intermediate;
    if (value > bottom() && value < top())
        return Acceptable;
    return Intermediate;
}

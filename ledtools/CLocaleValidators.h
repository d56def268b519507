#pragma once

#include <QLocale>

class QDoubleValidator;
class QIntValidator;
class QObject;

// Validators that accept numbers as the pages read them (QString::toFloat and
// friends: C locale, '.' as the decimal point, no group separators), whatever
// the system locale is.
class CLocaleValidators
{
public:
    static QLocale locale();
    static QDoubleValidator *decimal(double bottom, double top, int decimals, QObject *parent);
    static QIntValidator *integer(int bottom, int top, QObject *parent);
};

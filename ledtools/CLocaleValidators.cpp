#include "CLocaleValidators.h"

#include <QDoubleValidator>
#include <QIntValidator>

QLocale CLocaleValidators::locale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

QDoubleValidator *CLocaleValidators::decimal(double bottom, double top, int decimals,
                                             QObject *parent)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, parent);
    validator->setLocale(locale());
    return validator;
}

QIntValidator *CLocaleValidators::integer(int bottom, int top, QObject *parent)
{
    auto *validator = new QIntValidator(bottom, top, parent);
    validator->setLocale(locale());
    return validator;
}

#include "CLocaleNumberValidator.h"

#include "CLocaleValidators.h"

CLocaleNumberValidator::CLocaleNumberValidator(qint64 bottom, qint64 top, QObject *parent)
    : QValidator(parent), m_integer(true), m_intBottom(bottom), m_intTop(top),
      m_bottom(double(bottom)), m_top(double(top)), m_decimals(0)
{
    setLocale(CLocaleValidators::locale());
}

CLocaleNumberValidator::CLocaleNumberValidator(double bottom, double top, int decimals,
                                               QObject *parent)
    : QValidator(parent), m_integer(false), m_bottom(bottom), m_top(top), m_decimals(decimals)
{
    setLocale(CLocaleValidators::locale());
}

QValidator::State CLocaleNumberValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    if (!CLocaleValidators::isPlainNumber(input, m_integer ? 0 : m_decimals))
        return Intermediate;
    bool ok = false;
    if (m_integer)
    {
        const qint64 value = input.toLongLong(&ok);
        return ok && value >= m_intBottom && value <= m_intTop ? Acceptable : Intermediate;
    }
    const double value = input.toDouble(&ok);
    return ok && value >= m_bottom && value <= m_top ? Acceptable : Intermediate;
}

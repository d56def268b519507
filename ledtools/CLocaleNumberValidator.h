#pragma once

#include <QValidator>
#include <QtGlobal>

// Accepts plain C-locale numbers ("12.5": optional sign, digits, '.' as the decimal
// point, no group separators or exponents) within a range, as the pages read them
// with QString::toFloat and friends. It never answers Invalid, so no typed character
// is dropped: a text it does not accept stays in the field as Intermediate and the
// page refuses it where it can be seen (CLocaleValidators::guard).
class CLocaleNumberValidator : public QValidator
{
    Q_OBJECT

public:
    // Whole numbers from bottom to top.
    CLocaleNumberValidator(qint64 bottom, qint64 top, QObject *parent);
    // Decimal numbers from bottom to top with at most the given decimals.
    CLocaleNumberValidator(double bottom, double top, int decimals, QObject *parent);

    State validate(QString &input, int &pos) const override;

    bool isInteger() const { return m_integer; }
    double bottom() const { return m_bottom; }
    double top() const { return m_top; }
    int decimals() const { return m_decimals; }

private:
    bool m_integer;
    qint64 m_intBottom = 0;
    qint64 m_intTop = 0;
    double m_bottom;
    double m_top;
    int m_decimals;
};

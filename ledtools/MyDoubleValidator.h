#pragma once

#include <QDoubleValidator>

// Accepts only values strictly between bottom and top with at most the given
// decimals. Anything else is Intermediate, so a typed character is never dropped:
// the field keeps the text and the page refuses it (CLocaleValidators::guard).
class MyDoubleValidator : public QDoubleValidator
{
public:
    MyDoubleValidator(double bottom, double top, int decimals, QObject *parent);

    State validate(QString &input, int &pos) const override;
    // Leaves a refused text as typed: the base would rewrite it by the system locale.
    void fixup(QString &input) const override;
};

#pragma once

#include <QDoubleValidator>

// Accepts only values strictly between bottom and top with at most the given
// decimals; never answers Intermediate for a value out of range.
class MyDoubleValidator : public QDoubleValidator
{
public:
    MyDoubleValidator(double bottom, double top, int decimals, QObject *parent);

    State validate(QString &input, int &pos) const override;
};

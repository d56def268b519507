#pragma once

#include <QSpinBox>

// A QSpinBox that reads and shows numbers in the C locale, keeps a text it does not
// accept as typed (never dropping a character or reading group separators) and
// marks itself while such a text stands; its value changes only for a number it
// accepts.
class CLocaleSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit CLocaleSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    // Leaves a refused text as it is: the base would drop group separators from it
    // and take the number that is left.
    void fixup(QString &input) const override;

private:
    void updateMark();
};

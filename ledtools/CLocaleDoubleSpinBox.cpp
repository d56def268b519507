#include "CLocaleDoubleSpinBox.h"

#include "CLocaleValidators.h"

#include <QLineEdit>

CLocaleDoubleSpinBox::CLocaleDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(CLocaleValidators::locale());
    connect(lineEdit(), &QLineEdit::textChanged, this, &CLocaleDoubleSpinBox::updateMark);
}

QValidator::State CLocaleDoubleSpinBox::validate(QString &input, int &pos) const
{
    if (!CLocaleValidators::isPlainSpinText(input, prefix(), suffix(), decimals()))
        return QValidator::Intermediate;
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void CLocaleDoubleSpinBox::updateMark()
{
    QString text = lineEdit()->text();
    int pos = 0;
    CLocaleValidators::mark(this, validate(text, pos) != QValidator::Acceptable,
                            CLocaleValidators::hint(minimum(), maximum(), decimals() == 0));
}

#include "CLocaleDoubleSpinBox.h"

#include "CLocaleValidators.h"

#include <QLineEdit>

CLocaleDoubleSpinBox::CLocaleDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(CLocaleValidators::locale());
    connect(lineEdit(), &QLineEdit::textChanged, this, &CLocaleDoubleSpinBox::updateMark);
    // The box rewrites its text with the line edit's signals blocked.
    connect(this, &QAbstractSpinBox::editingFinished, this, &CLocaleDoubleSpinBox::updateMark);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CLocaleDoubleSpinBox::updateMark);
}

QValidator::State CLocaleDoubleSpinBox::validate(QString &input, int &pos) const
{
    if (!CLocaleValidators::isPlainSpinText(input, prefix(), suffix(), decimals()))
        return QValidator::Intermediate;
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void CLocaleDoubleSpinBox::fixup(QString &) const
{}

void CLocaleDoubleSpinBox::updateMark()
{
    QString text = lineEdit()->text();
    int pos = 0;
    CLocaleValidators::mark(this, validate(text, pos) != QValidator::Acceptable,
                            CLocaleValidators::hint(minimum(), maximum(), decimals() == 0));
}

#include "CLocaleSpinBox.h"

#include "CLocaleValidators.h"

#include <QLineEdit>

CLocaleSpinBox::CLocaleSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setLocale(CLocaleValidators::locale());
    connect(lineEdit(), &QLineEdit::textChanged, this, &CLocaleSpinBox::updateMark);
    // The box rewrites its text with the line edit's signals blocked.
    connect(this, &QAbstractSpinBox::editingFinished, this, &CLocaleSpinBox::updateMark);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &CLocaleSpinBox::updateMark);
}

QValidator::State CLocaleSpinBox::validate(QString &input, int &pos) const
{
    if (!CLocaleValidators::isPlainSpinText(input, prefix(), suffix(), 0))
        return QValidator::Intermediate;
    const QValidator::State state = QSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void CLocaleSpinBox::fixup(QString &) const
{}

void CLocaleSpinBox::updateMark()
{
    QString text = lineEdit()->text();
    int pos = 0;
    CLocaleValidators::mark(this, validate(text, pos) != QValidator::Acceptable,
                            CLocaleValidators::hint(minimum(), maximum(), true));
}

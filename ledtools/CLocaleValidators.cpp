#include "CLocaleValidators.h"

#include "CLocaleDoubleSpinBox.h"
#include "CLocaleNumberValidator.h"
#include "CLocaleSpinBox.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLayout>
#include <QLineEdit>
#include <QVariant>

namespace {

const char *const kRefused = "invalidNumber";
const char *const kPlainStyle = "plainStyleSheet";
const char *const kPlainTip = "plainToolTip";
const char *const kSettled = "settledText";

template <typename Box> void copySettings(const Box *from, Box *to)
{
    to->setObjectName(from->objectName());
    to->setPrefix(from->prefix());
    to->setSuffix(from->suffix());
    to->setSingleStep(from->singleStep());
    to->setValue(from->value());
    to->setMinimumSize(from->minimumSize());
    to->setMaximumSize(from->maximumSize());
    to->setSizePolicy(from->sizePolicy());
    to->setToolTip(from->toolTip());
    to->setStyleSheet(from->styleSheet());
    to->setEnabled(from->isEnabled());
    to->setAlignment(from->alignment());
    to->setButtonSymbols(from->buttonSymbols());
    // Typed numbers count when finished (Enter, leaving the box); a refused text
    // then goes back to the value it holds, and no half-typed number is computed.
    to->setKeyboardTracking(false);
    to->setWrapping(from->wrapping());
    to->setReadOnly(from->isReadOnly());
    to->setFocusPolicy(from->focusPolicy());
}

template <typename Box> void takePlace(QWidget *old, Box *fresh)
{
    if (QWidget *parent = old->parentWidget())
        if (QLayout *layout = parent->layout())
            delete layout->replaceWidget(old, fresh);
    QWidget::setTabOrder(old, fresh);
    if (old->isHidden())
        fresh->hide();
    delete old;
}

} // namespace

QLocale CLocaleValidators::locale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

CLocaleNumberValidator *CLocaleValidators::decimal(double bottom, double top, int decimals,
                                                   QObject *parent)
{
    return new CLocaleNumberValidator(bottom, top, decimals, parent);
}

CLocaleNumberValidator *CLocaleValidators::integer(qint64 bottom, qint64 top, QObject *parent)
{
    return new CLocaleNumberValidator(bottom, top, parent);
}

bool CLocaleValidators::isPlainNumber(const QString &text, int decimals)
{
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    int fraction = -1; // digits after the point, -1 without a point
    for (; i < text.size(); ++i)
    {
        const QChar ch = text.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        {
            ++digits;
            if (fraction >= 0)
                ++fraction;
        }
        else if (ch == QLatin1Char('.') && fraction < 0 && decimals > 0)
        {
            fraction = 0;
        }
        else
        {
            return false;
        }
    }
    return digits > 0 && fraction <= decimals;
}

bool CLocaleValidators::isPlainSpinText(const QString &text, const QString &prefix,
                                        const QString &suffix, int decimals)
{
    QString number = text;
    if (!prefix.isEmpty() && number.startsWith(prefix))
        number.remove(0, prefix.size());
    if (!suffix.isEmpty() && number.endsWith(suffix))
        number.chop(suffix.size());
    return isPlainNumber(number, decimals);
}

void CLocaleValidators::guard(QLineEdit *edit, QValidator *validator)
{
    edit->setValidator(validator);
    QString tip;
    if (const auto *v = qobject_cast<const CLocaleNumberValidator *>(validator))
        tip = hint(v->bottom(), v->top(), v->isInteger());
    else if (const auto *v = qobject_cast<const QDoubleValidator *>(validator))
        tip = hint(v->bottom(), v->top(), false);
    else if (const auto *v = qobject_cast<const QIntValidator *>(validator))
        tip = hint(v->bottom(), v->top(), true);
    // The settled text is what the field held before the user's typing began (or
    // when it was last finished with Enter or by leaving it): the page computes from
    // it while a refused text stands, so its results stay as they were.
    auto update = [edit, tip] {
        const bool refused = isRefused(edit);
        if (!refused && !edit->isModified())
            edit->setProperty(kSettled, edit->text());
        mark(edit, refused, tip);
    };
    // The connections go with the validator when a later one replaces it.
    QObject::connect(edit, &QLineEdit::textChanged, validator, update);
    QObject::connect(edit, &QLineEdit::editingFinished, validator,
                     [edit] { edit->setProperty(kSettled, edit->text()); });
    if (!edit->property(kSettled).isValid() || !isRefused(edit))
        edit->setProperty(kSettled, isRefused(edit) ? QString() : edit->text());
    update();
}

QString CLocaleValidators::effectiveText(const QLineEdit *edit)
{
    return isRefused(edit) ? edit->property(kSettled).toString() : edit->text();
}

bool CLocaleValidators::isRefused(const QLineEdit *edit)
{
    return !edit->text().isEmpty() && !edit->hasAcceptableInput();
}

void CLocaleValidators::mark(QWidget *field, bool refused, const QString &hint)
{
    if (field->property(kRefused).toBool() == refused)
        return;
    if (refused)
    {
        field->setProperty(kPlainStyle, field->styleSheet());
        field->setProperty(kPlainTip, field->toolTip());
        const QString plain = field->styleSheet();
        const QString border = QStringLiteral("border: 1px solid rgb(255, 0, 0);");
        field->setStyleSheet(plain.trimmed().isEmpty() ? border
                                                       : plain + QLatin1Char(';') + border);
        field->setToolTip(hint);
    }
    else
    {
        field->setStyleSheet(field->property(kPlainStyle).toString());
        field->setToolTip(field->property(kPlainTip).toString());
    }
    field->setProperty(kRefused, refused);
}

QString CLocaleValidators::hint(double bottom, double top, bool integer)
{
    const QString from = QString::number(bottom, 'g', 16);
    const QString to = QString::number(top, 'g', 16);
    return integer ? QCoreApplication::translate("CLocaleValidators",
                                                 "请输入%1到%2之间的整数，不加千位分隔符")
                         .arg(from, to)
                   : QCoreApplication::translate(
                         "CLocaleValidators", "请输入%1到%2之间的数字，小数点用“.”，不加千位分隔符")
                         .arg(from, to);
}

CLocaleSpinBox *CLocaleValidators::replace(QSpinBox *box)
{
    auto *fresh = new CLocaleSpinBox(box->parentWidget());
    fresh->setDisplayIntegerBase(box->displayIntegerBase());
    fresh->setRange(box->minimum(), box->maximum());
    copySettings<QSpinBox>(box, fresh);
    takePlace(box, fresh);
    return fresh;
}

CLocaleDoubleSpinBox *CLocaleValidators::replace(QDoubleSpinBox *box)
{
    auto *fresh = new CLocaleDoubleSpinBox(box->parentWidget());
    fresh->setDecimals(box->decimals());
    fresh->setRange(box->minimum(), box->maximum());
    copySettings<QDoubleSpinBox>(box, fresh);
    takePlace(box, fresh);
    return fresh;
}

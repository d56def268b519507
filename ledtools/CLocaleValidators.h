#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

class CLocaleDoubleSpinBox;
class CLocaleNumberValidator;
class CLocaleSpinBox;
class QDoubleSpinBox;
class QLineEdit;
class QObject;
class QSpinBox;
class QValidator;
class QWidget;

// Numbers on the LED tool pages are typed and read in the C locale ('.' as the
// decimal point, no group separators), whatever the system locale is. A text that
// is no such number, or out of range, stays as typed and the field is marked
// (dynamic property "invalidNumber", a red border and a hint); the page then keeps
// its results. Nothing typed is dropped or read as another number.
class CLocaleValidators
{
public:
    static QLocale locale();
    static CLocaleNumberValidator *decimal(double bottom, double top, int decimals,
                                           QObject *parent);
    static CLocaleNumberValidator *integer(qint64 bottom, qint64 top, QObject *parent);

    // Optional sign, digits and, when decimals > 0, one '.' followed by at most that
    // many digits.
    static bool isPlainNumber(const QString &text, int decimals);
    // The same for a spin box's text, between its prefix and suffix.
    static bool isPlainSpinText(const QString &text, const QString &prefix, const QString &suffix,
                                int decimals);

    // Gives the field its validator and marks a refused text while it stands.
    static void guard(QLineEdit *edit, QValidator *validator);
    // A text the field's validator does not accept; an empty field is not refused.
    static bool isRefused(const QLineEdit *edit);
    // The text to compute from: the field's own, or while it is refused the text it
    // held before the user began typing.
    static QString effectiveText(const QLineEdit *edit);
    static void mark(QWidget *field, bool refused, const QString &hint);
    static QString hint(double bottom, double top, bool integer);

    // Puts a C-locale spin box in the place of a form's spin box, with its settings.
    static CLocaleSpinBox *replace(QSpinBox *box);
    static CLocaleDoubleSpinBox *replace(QDoubleSpinBox *box);
};

/*
 * Holds the values of one macro line and reports changes. The setters emit only when a value
 * really differs, and fromJson goes through them, so loading sends the same signals as editing.
 */
#include "VtMacroline.h"

#include "VtMacro.h"

#include <algorithm>
#include <cmath>

VtMacroline::VtMacroline(VtMacro *macro) : QObject(macro), mMacro(macro)
{}

void VtMacroline::setText(const QString &text)
{
    if (text == mText)
        return;
    mText = text;
    emit textChanged(mText);
}

void VtMacroline::setInfo(const QString &info)
{
    if (info == mInfo)
        return;
    mInfo = info;
    emit infoChanged(mInfo);
}

void VtMacroline::setDelay(double delay)
{
    if (fuzzyEqual(delay, mDelay))
        return;
    mDelay = delay;
    emit delayChanged(mDelay);
}

void VtMacroline::setDisabled(bool disabled)
{
    if (disabled == mDisabled)
        return;
    mDisabled = disabled;
    emit disabledChanged(mDisabled);
}

bool VtMacroline::fuzzyEqual(double a, double b)
{
    // The tolerance is relative: 1 and 1 + 1e-13 are equal, since 0.1 <= 1. Against 0 the right
    // side is 0, so only an exact 0 matches and a small delay such as 0.001 still counts as a
    // change.
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

void VtMacroline::fromJson(const QJsonObject &object)
{
    if (object.contains(QLatin1String("text")))
        setText(object.value(QLatin1String("text")).toString());
    if (object.contains(QLatin1String("info")))
        setInfo(object.value(QLatin1String("info")).toString());
    if (object.contains(QLatin1String("delay")))
    {
        // A delay that is present but not a number, such as the string "2", becomes 0.
        const QJsonValue value = object.value(QLatin1String("delay"));
        setDelay(value.isDouble() ? value.toDouble() : 0.0);
    }
    if (object.contains(QLatin1String("disabled")))
        setDisabled(object.value(QLatin1String("disabled")).toBool(false));
}

QJsonObject VtMacroline::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), mText);
    object.insert(QStringLiteral("info"), mInfo);
    object.insert(QStringLiteral("delay"), mDelay);
    object.insert(QStringLiteral("disabled"), mDisabled);
    return object;
}

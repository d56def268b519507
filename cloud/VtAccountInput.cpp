#include "VtAccountInput.h"

#include <QRegularExpression>

namespace {
bool matchesWhole(const char *pattern, const QString &text)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}
} // namespace

bool VtAccountInput::isPhoneNumber(const QString &text)
{
    return matchesWhole("1\\d{10}", text);
}

bool VtAccountInput::isEmailAddress(const QString &text)
{
    return matchesWhole("^[a-zA-Z0-9_.-]+@[a-zA-Z0-9-]+(.[a-zA-Z0-9-]+)*.[a-zA-Z0-9]{2,6}$", text);
}

bool VtAccountInput::captchaMatches(const QString &typed, const QString &code)
{
    QString t = typed;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t.toLower() == code.toLower();
}

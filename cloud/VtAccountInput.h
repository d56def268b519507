#pragma once

#include <QString>

// Input checks shared by the account dialogs.
namespace VtAccountInput {
// Eleven digits beginning with 1, as a whole.
bool isPhoneNumber(const QString &text);
// The service's e-mail pattern, as a whole, case-insensitive (its dots match any character).
bool isEmailAddress(const QString &text);
// The typed captcha equals the code when blanks are removed and case ignored.
bool captchaMatches(const QString &typed, const QString &code);
} // namespace VtAccountInput

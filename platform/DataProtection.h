#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Per-user protection of small secrets (saved passwords), in place of the
// Windows data protection API. Blobs are AES-256-GCM sealed with a random key
// that lives in a file only the user can read. A blob sealed with another key,
// or a damaged blob, does not unprotect.
class DataProtection
{
public:
    // Seals plain bytes. Returns an empty array for empty input, and also when no
    // key could be created (nothing is stored in the clear then).
    static QByteArray protect(const QByteArray &plain);

    // Opens a blob made by protect(). Empty input gives an empty result; a blob
    // that fails authentication gives std::nullopt.
    static std::optional<QByteArray> unprotect(const QByteArray &blob);

    // Path of the current user's key file (created on first use).
    static QString keyFilePath();
};

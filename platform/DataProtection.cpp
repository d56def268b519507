#include "DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/stat.h>

namespace {
constexpr int kKeyLen = 32;
constexpr int kIvLen = 12;
constexpr int kTagLen = 16;
const char kMagic[4] = {'V', 'D', 'P', '1'};

QMutex &keyMutex()
{
    static QMutex m;
    return m;
}

// Reads the user's key, creating it with owner-only permissions on first use.
std::optional<QByteArray> loadKey(bool create)
{
    QMutexLocker lock(&keyMutex());
    const QString path = DataProtection::keyFilePath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
    {
        QByteArray key = f.readAll();
        if (key.size() == kKeyLen)
            return key;
        return std::nullopt;
    }
    if (!create)
        return std::nullopt;

    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return std::nullopt;
    ::chmod(QFile::encodeName(dir).constData(), 0700);

    QByteArray key(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeyLen) != 1)
        return std::nullopt;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != kKeyLen || !out.flush())
    {
        out.remove();
        return std::nullopt;
    }
    out.close();
    if (!QFile::rename(tmp, path))
    {
        QFile::remove(tmp);
        // Another process may have won the race: use its key.
        QFile again(path);
        if (again.open(QIODevice::ReadOnly))
        {
            QByteArray k = again.readAll();
            if (k.size() == kKeyLen)
                return k;
        }
        return std::nullopt;
    }
    return key;
}
} // namespace

QString DataProtection::keyFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/vantrel-protect/user.key");
}

QByteArray DataProtection::protect(const QByteArray &plain)
{
    if (plain.isEmpty())
        return {};
    const auto key = loadKey(true);
    if (!key)
        return {};

    QByteArray iv(kIvLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), kIvLen) != 1)
        return {};

    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(kTagLen, '\0');
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                 reinterpret_cast<const unsigned char *>(key->constData()),
                                 reinterpret_cast<const unsigned char *>(iv.constData())) == 1;
    int len = 0;
    if (ok)
        ok = EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(kMagic),
                               sizeof kMagic) == 1 &&
             EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(cipher.data()), &len,
                               reinterpret_cast<const unsigned char *>(plain.constData()),
                               plain.size()) == 1 &&
             EVP_EncryptFinal_ex(ctx, nullptr, &len) == 1 &&
             EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return QByteArray(kMagic, sizeof kMagic) + iv + cipher + tag;
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray &blob)
{
    if (blob.isEmpty())
        return QByteArray();
    const int headLen = int(sizeof kMagic) + kIvLen;
    if (blob.size() < headLen + kTagLen || !blob.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return std::nullopt;
    const auto key = loadKey(false);
    if (!key)
        return std::nullopt;

    const QByteArray iv = blob.mid(sizeof kMagic, kIvLen);
    const QByteArray cipher = blob.mid(headLen, blob.size() - headLen - kTagLen);
    QByteArray tag = blob.right(kTagLen);
    QByteArray plain(cipher.size(), '\0');

    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kIvLen, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr,
                                 reinterpret_cast<const unsigned char *>(key->constData()),
                                 reinterpret_cast<const unsigned char *>(iv.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(kMagic),
                                sizeof kMagic) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(plain.data()), &len,
                                reinterpret_cast<const unsigned char *>(cipher.constData()),
                                cipher.size()) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx, nullptr, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return plain;
}

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>

class QDateTime;
class QIODevice;

// A small object-storage client: puts one object into a bucket with an HTTP PUT
// signed with the access key pair ("Authorization: OSS <id>:<signature>", the
// signature being base64(HMAC-SHA1(secret, string to sign))).
//
// putObject blocks the calling thread until the transfer has ended; it runs no
// event loop of the caller, so nothing queued to the caller runs in between.
// Progress reports are delivered in the calling thread.
class ObjectStorageClient
{
public:
    struct Configuration
    {
        QString userAgent = QStringLiteral("aliyun-sdk-cpp/1.4.0");
        // Ends a transfer that moved no data for this long; 0 waits for ever.
        int transferTimeoutMs = 60000;
        // Scheme of an endpoint given without one.
        QString defaultScheme = QStringLiteral("https");
    };

    struct Outcome
    {
        bool success = false;
        int httpStatus = 0;
        // The service's error code and message, or our own for a request that
        // never went out ("InvalidArgument", "NetworkError", ...).
        QString errorCode;
        QString errorMessage;
        QByteArray etag;
    };

    // increment, transferred so far, total; all in bytes.
    using ProgressHandler = std::function<void(qint64, qint64, qint64)>;

    ObjectStorageClient(const QString &endpoint, const QString &accessKeyId,
                        const QString &accessKeySecret);
    ObjectStorageClient(const QString &endpoint, const QString &accessKeyId,
                        const QString &accessKeySecret, const Configuration &configuration);

    QString endpoint() const { return m_endpoint; }

    // The content is read from its current position to its end. It must belong
    // to the calling thread; it is lent to the transfer and handed back.
    Outcome putObject(const QString &bucket, const QString &key, QIODevice *content,
                      const ProgressHandler &progress = ProgressHandler()) const;

    // Path-style address (http://host[:port]/bucket/key) for an endpoint that is an
    // IP address or "localhost", virtual-hosted (https://bucket.host/key) otherwise.
    // Invalid for a bucket or key that validBucketName/validObjectKey refuse.
    QUrl objectUrl(const QString &bucket, const QString &key) const;

    // Lower-case letters, digits and "-", 3 to 63 characters, no "-" at either end.
    static bool validBucketName(const QString &bucket);
    // 1 to 1023 UTF-8 bytes, no "." or ".." segment, no backslash or control
    // character: the key cannot leave its bucket or its directory.
    static bool validObjectKey(const QString &key);

    // "PUT\n<md5>\n<type>\n<date>\n" + "x-oss-name:value\n" per header (sorted) + resource.
    static QByteArray stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
                                   const QByteArray &contentType, const QByteArray &date,
                                   const QMap<QByteArray, QByteArray> &ossHeaders,
                                   const QByteArray &canonicalResource);
    static QByteArray signature(const QByteArray &accessKeySecret, const QByteArray &stringToSign);
    // The Date header's form: "Thu, 17 Nov 2005 18:49:58 GMT".
    static QByteArray httpDate(const QDateTime &utc);

private:
    QString m_endpoint;
    QString m_accessKeyId;
    QString m_accessKeySecret;
    Configuration m_configuration;
};

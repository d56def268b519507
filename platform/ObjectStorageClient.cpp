#include "ObjectStorageClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQueue>
#include <QRegularExpression>
#include <QThread>
#include <QXmlStreamReader>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
const QByteArray kContentType = "application/octet-stream";

ObjectStorageClient::Outcome refused(const QString &message)
{
    ObjectStorageClient::Outcome out;
    out.errorCode = QStringLiteral("InvalidArgument");
    out.errorMessage = message;
    return out;
}

// Reads a window of a device that belongs to another (waiting) thread, so that
// the transfer's thread never owns the caller's object.
class BorrowedDevice : public QIODevice
{
public:
    BorrowedDevice(QIODevice *source, qint64 start, qint64 length)
        : m_source(source), m_start(start), m_length(length)
    {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || pos > m_length || !m_source->seek(m_start + pos))
            return false;
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 left = m_length - pos();
        if (left <= 0)
            return 0;
        if (m_source->pos() != m_start + pos() && !m_source->seek(m_start + pos()))
            return -1;
        return m_source->read(data, qMin(maxSize, left));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    qint64 m_start;
    qint64 m_length;
};

// The service's error document: <Error><Code>..</Code><Message>..</Message></Error>.
void readErrorDocument(const QByteArray &body, ObjectStorageClient::Outcome &out)
{
    QXmlStreamReader xml(body);
    QString element;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement())
            element = xml.name().toString();
        else if (xml.isCharacters() && !xml.isWhitespace())
        {
            if (element == QLatin1String("Code"))
                out.errorCode = xml.text().toString();
            else if (element == QLatin1String("Message"))
                out.errorMessage = xml.text().toString();
        }
        else if (xml.isEndElement())
            element.clear();
    }
}

ObjectStorageClient::Outcome readOutcome(QNetworkReply *reply)
{
    ObjectStorageClient::Outcome out;
    out.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (reply->error() == QNetworkReply::NoError && out.httpStatus >= 200 && out.httpStatus < 300)
    {
        out.success = true;
        out.etag = reply->rawHeader("ETag");
        return out;
    }
    if (out.httpStatus > 0)
        readErrorDocument(body, out);
    if (out.errorCode.isEmpty())
        out.errorCode =
            out.httpStatus > 0 ? QStringLiteral("HttpError") : QStringLiteral("NetworkError");
    if (out.errorMessage.isEmpty())
        out.errorMessage = reply->errorString();
    return out;
}

bool isLocalHost(const QString &host)
{
    return host == QLatin1String("localhost") || !QHostAddress(host).isNull();
}
} // namespace

ObjectStorageClient::ObjectStorageClient(const QString &endpoint, const QString &accessKeyId,
                                         const QString &accessKeySecret)
    : ObjectStorageClient(endpoint, accessKeyId, accessKeySecret, Configuration())
{}

ObjectStorageClient::ObjectStorageClient(const QString &endpoint, const QString &accessKeyId,
                                         const QString &accessKeySecret,
                                         const Configuration &configuration)
    : m_endpoint(endpoint.trimmed()), m_accessKeyId(accessKeyId),
      m_accessKeySecret(accessKeySecret), m_configuration(configuration)
{}

bool ObjectStorageClient::validBucketName(const QString &bucket)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{1,61}[a-z0-9]$"));
    return pattern.match(bucket).hasMatch();
}

bool ObjectStorageClient::validObjectKey(const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    if (utf8.isEmpty() || utf8.size() > 1023 || key.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : key)
    {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    const QStringList segments = key.split(QLatin1Char('/'));
    for (const QString &segment : segments)
    {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

QUrl ObjectStorageClient::objectUrl(const QString &bucket, const QString &key) const
{
    if (!validBucketName(bucket) || !validObjectKey(key))
        return QUrl();
    QString endpoint = m_endpoint;
    if (!endpoint.contains(QLatin1String("://")))
        endpoint = m_configuration.defaultScheme + QLatin1String("://") + endpoint;
    const QUrl base(endpoint, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")))
        return QUrl();

    QUrl url;
    url.setScheme(base.scheme());
    url.setPort(base.port());
    const QString encodedKey = QString::fromLatin1(QUrl::toPercentEncoding(key, "/"));
    if (isLocalHost(base.host()))
    {
        url.setHost(base.host());
        url.setPath(QLatin1Char('/') + bucket + QLatin1Char('/') + encodedKey, QUrl::TolerantMode);
    }
    else
    {
        url.setHost(bucket + QLatin1Char('.') + base.host());
        url.setPath(QLatin1Char('/') + encodedKey, QUrl::TolerantMode);
    }
    return url;
}

QByteArray ObjectStorageClient::stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
                                             const QByteArray &contentType, const QByteArray &date,
                                             const QMap<QByteArray, QByteArray> &ossHeaders,
                                             const QByteArray &canonicalResource)
{
    QByteArray s = verb + '\n' + contentMd5 + '\n' + contentType + '\n' + date + '\n';
    QMap<QByteArray, QByteArray> sorted;
    for (auto it = ossHeaders.cbegin(); it != ossHeaders.cend(); ++it)
    {
        const QByteArray name = it.key().trimmed().toLower();
        if (name.startsWith("x-oss-"))
            sorted.insert(name, it.value().trimmed());
    }
    for (auto it = sorted.cbegin(); it != sorted.cend(); ++it)
        s += it.key() + ':' + it.value() + '\n';
    return s + canonicalResource;
}

QByteArray ObjectStorageClient::signature(const QByteArray &accessKeySecret,
                                          const QByteArray &stringToSign)
{
    return QMessageAuthenticationCode::hash(stringToSign, accessKeySecret, QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray ObjectStorageClient::httpDate(const QDateTime &utc)
{
    return QLocale::c()
               .toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
               .toLatin1() +
           " GMT";
}

ObjectStorageClient::Outcome ObjectStorageClient::putObject(const QString &bucket,
                                                            const QString &key, QIODevice *content,
                                                            const ProgressHandler &progress) const
{
    if (!validBucketName(bucket))
        return refused(QStringLiteral("invalid bucket name"));
    if (!validObjectKey(key))
        return refused(QStringLiteral("invalid object key"));
    if (!content || !content->isReadable() || content->isSequential())
        return refused(QStringLiteral("content is not a readable file"));
    const QUrl url = objectUrl(bucket, key);
    if (!url.isValid())
        return refused(QStringLiteral("invalid endpoint"));

    const qint64 start = content->pos();
    const qint64 length = qMax<qint64>(0, content->size() - start);
    const QByteArray date = httpDate(QDateTime::currentDateTimeUtc());
    const QByteArray resource = '/' + bucket.toUtf8() + '/' + key.toUtf8();
    const QByteArray toSign = stringToSign("PUT", QByteArray(), kContentType, date, {}, resource);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, kContentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, length);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_configuration.userAgent);
    request.setRawHeader("Date", date);
    request.setRawHeader("Authorization", "OSS " + m_accessKeyId.toUtf8() + ':' +
                                              signature(m_accessKeySecret.toUtf8(), toSign));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (m_configuration.transferTimeoutMs > 0)
        request.setTransferTimeout(m_configuration.transferTimeoutMs);

    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        QQueue<QPair<qint64, qint64>> progress;
        bool done = false;
        Outcome outcome;
    } shared;

    std::unique_ptr<QThread> transfer(QThread::create([&shared, &request, content, start, length] {
        BorrowedDevice body(content, start, length);
        body.open(QIODevice::ReadOnly);
        QNetworkAccessManager manager;
        QEventLoop loop;
        std::unique_ptr<QNetworkReply> reply(manager.put(request, &body));
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress,
                         [&shared](qint64 sent, qint64 total) {
                             if (total <= 0)
                                 return;
                             std::lock_guard<std::mutex> lock(shared.mutex);
                             shared.progress.enqueue(qMakePair(sent, total));
                             shared.changed.notify_all();
                         });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        Outcome outcome = readOutcome(reply.get());
        reply.reset();
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.outcome = outcome;
        shared.done = true;
        shared.changed.notify_all();
    }));
    transfer->start();

    // Progress reports are handed to the caller's thread as they come; values
    // that do not grow (a resent body) are not reported again.
    qint64 reported = 0;
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;)
    {
        while (!shared.progress.isEmpty())
        {
            const auto step = shared.progress.dequeue();
            if (step.first <= reported)
                continue;
            const qint64 increment = step.first - reported;
            reported = step.first;
            lock.unlock();
            if (progress)
                progress(increment, step.first, step.second);
            lock.lock();
        }
        if (shared.done)
            break;
        shared.changed.wait(lock);
    }
    const Outcome outcome = shared.outcome;
    lock.unlock();
    transfer->wait();
    return outcome;
}

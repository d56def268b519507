/*
 * Loads an advert list, caches its pictures and rotates through them on a worker thread.
 * loadConfiguration runs on the caller's thread and settles on the server's list, the cached file
 * or the built-in adverts; startThread then downloads what is missing and announces an advert per
 * interval. m_listLock guards the list, interval and version as they are replaced or copied,
 * m_tickLock the elapsed time. Base address, cache folder and language have no lock, so set them
 * before loading and starting.
 */
#include "AdvertisingThread.h"

#include "BoundedReply.h"
#include "PictureReader.h"
#include "SavedFile.h"
#include "UnansweredHosts.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// One GET, waited for in a local event loop; ok only for a successful answer
// of at most maxBytes.
QByteArray fetch(QNetworkAccessManager &manager, const QString &address, int timeoutMs,
                 qint64 maxBytes, bool *ok)
{
    *ok = false;
    const QUrl url(address);
    // Without a remote base the address is just "/advertisingSettings.json"; it has no scheme or
    // host and fails here at once instead of after a wait.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return QByteArray();
    // A host noted below as silent can be passed over here, so a list of many pictures does not
    // wait out the timeout for each one.
    if (UnansweredHosts::isCoolingOff(url))
        return QByteArray();
    QNetworkRequest request(url);
    // Two limits work together: the transfer timeout ends a reply on which no data moves, while
    // the single-shot timer bounds the whole wait, even for an answer that trickles in slowly.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    BoundedReply reader(reply, maxBytes);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&reader, &BoundedReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // If the reader has already finished, its signal is past and the loop would sit there until
    // the timer fires.
    if (!reader.isFinished())
        loop.exec();
    QByteArray body;
    if (reader.isFinished())
    {
        const int status = reader.status();
        // Any HTTP status, even 404, proves that the host answers. Success is judged separately:
        // 204 passes because 204 / 100 is 2, 404 does not. The body is returned either way, so
        // callers must check ok.
        if (status > 0)
            UnansweredHosts::noteAnswer(url);
        else if (reply->error() == QNetworkReply::OperationCanceledError ||
                 reply->error() == QNetworkReply::TimeoutError)
            UnansweredHosts::noteTimeOut(url);
        body = reader.body();
        *ok = reader.error() == QNetworkReply::NoError && (status == 0 || status / 100 == 2);
    }
    else
    {
        UnansweredHosts::noteTimeOut(url);
        reply->abort();
    }
    delete reply;
    return body;
}

// Only web pages are ever opened from an advert.
bool isWebLink(const QString &link)
{
    const QString scheme = QUrl(link, QUrl::TolerantMode).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

AdvertisingThread::AdvertisingThread(QObject *parent) : QThread(parent)
{}

AdvertisingThread::~AdvertisingThread()
{
    // A QThread must not be destroyed while it runs, and run() uses members of this class, so the
    // thread has to end before they go.
    stopThread();
}

void AdvertisingThread::setRemoteUrl(const QString &url)
{
    if (url != m_remoteUrl)
        m_remoteUrl = url;
}

void AdvertisingThread::setLocalConfigPath(const QString &path)
{
    if (path != m_localPath)
        m_localPath = path;
}

void AdvertisingThread::setEnglish(bool english)
{
    // parseConfig and builtInConfig filter by this flag, so a change takes effect with the next
    // loadConfiguration.
    m_english = english;
}

QString AdvertisingThread::localConfigFile() const
{
    return m_localPath + QStringLiteral("/advertisingSettings.json");
}

// Turns the JSON into a list for the current language. Malformed JSON or a bad header gives a
// default config without positions, which loadConfiguration takes as the cue for the built-in
// adverts; a bad slot or advert is only left out.
AdvertisingConfig AdvertisingThread::parseConfig(const QByteArray &bytes) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
    {
        qDebug() << "From json error:" << error.errorString();
        return AdvertisingConfig();
    }
    const QJsonObject root = doc.object();
    AdvertisingConfig config;
    const QString version = root.value(QStringLiteral("version")).toString();
    const QJsonValue interval = root.value(QStringLiteral("refreshInterval"));
    // A missing interval, or one written as the string "5", is no JSON number and becomes -1,
    // which the check below rejects.
    const int refresh = interval.isDouble() ? interval.toInt() : -1;
    const QJsonValue list = root.value(QStringLiteral("advertisingPosList"));
    if (version.isEmpty() || refresh < 0 || !list.isArray())
    {
        qDebug() << "Json content is invalid.";
        return AdvertisingConfig();
    }
    config.version = version;
    config.refreshInterval = refresh;
    for (const QJsonValue &element : list.toArray())
    {
        const QJsonObject pos = element.toObject();
        const QJsonValue adverts = pos.value(QStringLiteral("advertisingList"));
        if (!adverts.isArray())
            continue;
        const int sequence = pos.value(QStringLiteral("sequence")).toInt(-1);
        if (sequence == -1)
            continue;
        AdvertisingPosition position;
        // The sequence is the index of the advert to start with, counted after filtering. It is
        // not checked against the list here; showCurrent resets an index outside it to 0.
        position.currentIndex = sequence;
        for (const QJsonValue &a : adverts.toArray())
        {
            const QJsonObject advert = a.toObject();
            AdvertisingItem item;
            item.filePath = advert.value(QStringLiteral("filePath")).toString();
            item.url = advert.value(QStringLiteral("url")).toString();
            item.isEnglish = advert.value(QStringLiteral("isEnglish")).toBool(false);
            if (!item.url.isEmpty() && !isWebLink(item.url))
            {
                qWarning() << "Advert link refused:" << item.url;
                item.url.clear();
            }
            // Tested after the link check, so an advert that had nothing but a refused link is
            // dropped, while one with a picture stays and merely loses its link.
            if (item.isEnglish != m_english || (item.filePath.isEmpty() && item.url.isEmpty()))
                continue;
            // Picture names from the server stay inside the cache folder and
            // name pictures.
            if (!item.filePath.isEmpty() && !item.filePath.startsWith(QLatin1String(":/")) &&
                (cachedPath(item.filePath).isEmpty() ||
                 !PictureReader::hasPictureSuffix(item.filePath)))
            {
                qWarning() << "Advert picture name refused:" << item.filePath;
                continue;
            }
            position.items << item;
        }
        // A slot is kept even if filtering left it without adverts, so code that walks the
        // positions must test items before indexing.
        config.positions << position;
    }
    return config;
}

AdvertisingConfig AdvertisingThread::readConfigFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        qWarning() << "Can't open file" << path;
        return AdvertisingConfig();
    }
    return parseConfig(file.readAll());
}

QString AdvertisingThread::cachedPath(const QString &filePath) const
{
    // Backslashes are refused because Windows treats them as separators, which would allow a
    // second spelling of a path.
    if (m_localPath.isEmpty() || filePath.isEmpty() || QDir::isAbsolutePath(filePath) ||
        filePath.contains(QLatin1Char('\\')))
        return QString();
    const QString root = QDir::cleanPath(QDir(m_localPath).absolutePath());
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + filePath);
    // With root "/var/ads", "a/../b.png" resolves to "/var/ads/b.png" and passes, while "../x.png"
    // becomes "/var/x.png" and fails. The slash in the comparison matters: without it
    // "../ads2/x.png" would match the prefix.
    if (!full.startsWith(root + QLatin1Char('/')))
        return QString();
    return full;
}

// Resource paths pass unchanged, and names below the cache folder become full paths. An advert
// without a picture yields an empty path.
QString AdvertisingThread::picturePath(const AdvertisingItem &item) const
{
    if (item.filePath.startsWith(QLatin1String(":/")))
        return item.filePath;
    const QString cached = cachedPath(item.filePath);
    return cached.isEmpty() ? item.filePath : cached;
}

void AdvertisingThread::removeCachedPictures(const AdvertisingConfig &old) const
{
    // Only pictures this loader cached: names below the cache folder.
    for (const AdvertisingPosition &position : old.positions)
        for (const AdvertisingItem &item : position.items)
        {
            const QString cached = cachedPath(item.filePath);
            // The file test keeps a name that resolves to a folder from reaching the removal.
            if (!cached.isEmpty() && QFileInfo(cached).isFile())
                QFile::remove(cached);
        }
}

void AdvertisingThread::apply(const AdvertisingConfig &config)
{
    // All three values change under one lock, so config() cannot return the positions of one list
    // with the version of another.
    QMutexLocker locker(&m_listLock);
    m_positions = config.positions;
    m_refreshInterval = config.refreshInterval;
    m_version = config.version;
}

void AdvertisingThread::loadConfiguration()
{
    const QString remoteFile = m_remoteUrl + QStringLiteral("/advertisingSettings.json");
    bool ok = false;
    QByteArray body;
    {
        // The manager must be used in the thread that creates it. A local one fits, since this
        // method runs on the caller's thread and the downloads run on the worker.
        QNetworkAccessManager manager;
        body = fetch(manager, remoteFile, configTimeoutMs, BoundedReply::kJsonBytes, &ok);
    }
    AdvertisingConfig config;
    // A successful answer need not be the list: an HTML login page with status 200 fails the
    // object test, and the cached file is used instead.
    if (ok && !body.isEmpty() && QJsonDocument::fromJson(body).isObject())
    {
        qInfo() << "Loading advertising resource from network:" << remoteFile;
        config = parseConfig(body);
        const AdvertisingConfig local = readConfigFile(localConfigFile());
        // An unchanged version keeps the file and its pictures, so nothing is downloaded again.
        if (config.version == local.version)
        {
            config = local;
        }
        else if (!m_localPath.isEmpty())
        {
            // Must come before the new downloads: downloadImage skips files that exist, so an old
            // picture under a reused name would otherwise stay.
            removeCachedPictures(local);
            QDir().mkpath(m_localPath);
            // The answer is saved unfiltered, with the adverts of both languages, so the file
            // still serves after a language change.
            SavedFile::write(localConfigFile(), body + "\n");
        }
    }
    else if (!m_localPath.isEmpty() && QFileInfo::exists(localConfigFile()))
    {
        qInfo() << "Loading advertising resource from config path:" << localConfigFile();
        config = readConfigFile(localConfigFile());
    }
    if (config.positions.isEmpty())
    {
        qInfo() << "Loading advertising resource from qrc resource.";
        config = builtInConfig();
    }
    apply(config);
}

// The last resort, whose pictures are compiled-in resources and need no download. For English it
// holds four adverts, otherwise three. With no remote base the R6 link becomes "/advert/R6.png".
AdvertisingConfig AdvertisingThread::builtInConfig()
{
    AdvertisingConfig config;
    config.version = QStringLiteral("4.9.0");
    config.refreshInterval = 5;
    AdvertisingPosition position;
    position.currentIndex = 0;
    struct Builtin
    {
        const char *picture;
        const char *link;
        bool english;
    };
    static const Builtin adverts[] = {
        {":/src/Icons/Q5_en.jpg", "Q5_en.jpg", true}, {":/src/Icons/R4_en.jpg", "R4_en.jpg", true},
        {":/src/Icons/R6_en.jpg", "R6_en.jpg", true}, {":/src/Icons/R8_en.jpg", "R8_en.jpg", true},
        {":/src/Icons/k7.png", "k7.png", false},      {":/src/Icons/q5.png", "Q5.png", false},
        {":/src/Icons/r6.png", "R6.png", false}};
    // The remote base is the download server's advert folder.
    const QString base = m_remoteUrl.isEmpty() ? QStringLiteral("/advert") : m_remoteUrl;
    for (const Builtin &b : adverts)
        if (b.english == m_english)
            position.items << AdvertisingItem{QString::fromLatin1(b.picture),
                                              base + QLatin1Char('/') + QLatin1String(b.link),
                                              b.english};
    config.positions << position;
    // With the folder cleared, cachedPath returns nothing for any name, so no file is written or
    // looked up until setLocalConfigPath is called again.
    m_localPath.clear();
    return config;
}

void AdvertisingThread::startThread()
{
    // Set before start, because run() leaves its loop as soon as it sees false.
    m_running = true;
    start(QThread::InheritPriority);
}

void AdvertisingThread::stopThread()
{
    m_running = false;
    // A thread cannot wait for itself. For other callers the wait is short during rotation, but a
    // running download is not interrupted: the flag is read between pictures, so it can last up to
    // downloadTimeoutMs.
    if (QThread::currentThread() != this)
        wait();
}

AdvertisingConfig AdvertisingThread::config() const
{
    QMutexLocker locker(&m_listLock);
    AdvertisingConfig c;
    c.positions = m_positions;
    c.refreshInterval = m_refreshInterval;
    c.version = m_version;
    return c;
}

void AdvertisingThread::downloadImage(const QString &base, const QString &filePath)
{
    const QString local = cachedPath(filePath);
    // An existing file counts as complete, so each picture is fetched once per cache.
    if (local.isEmpty() || QFileInfo::exists(local))
        return;
    QNetworkAccessManager manager;
    bool ok = false;
    const QByteArray body = fetch(manager, base + QLatin1Char('/') + filePath, downloadTimeoutMs,
                                  BoundedReply::kPictureBytes, &ok);
    // A failed download writes nothing, so the picture is fetched again next time.
    if (!ok || body.isEmpty())
        return;
    // Checked before writing, because a bad file on disk would count as present and not be fetched
    // again.
    if (!PictureReader::fitsLimits(body))
    {
        qWarning() << "Advert picture refused (no picture, or too large):" << filePath;
        return;
    }
    // A name may contain subfolders, such as "q/a.png", which must exist before the write.
    QDir().mkpath(QFileInfo(local).path());
    SavedFile::write(local, body);
}

void AdvertisingThread::downloadAll()
{
    // Works on a copy, so m_listLock is free during the downloads and config() or
    // selectAdvertisement need not wait for the network.
    const AdvertisingConfig c = config();
    for (const AdvertisingPosition &position : c.positions)
        for (const AdvertisingItem &item : position.items)
        {
            if (!m_running)
                return;
            if (!item.filePath.startsWith(QLatin1String(":/")))
                downloadImage(m_remoteUrl, item.filePath);
        }
}

// Moves every slot on, or with false only corrects the indexes, and announces the first slot
// alone. If that slot has no adverts, nothing is announced although the others still move.
void AdvertisingThread::showCurrent(bool advance)
{
    QString path;
    QString url;
    bool announce = false;
    {
        QMutexLocker locker(&m_listLock);
        for (int p = 0; p < m_positions.size(); ++p)
        {
            AdvertisingPosition &position = m_positions[p];
            if (position.items.isEmpty())
                continue;
            // With three adverts, index 2 advances to 3 and wraps to 0; a starting sequence of 7
            // also becomes 0.
            int index = position.currentIndex + (advance ? 1 : 0);
            if (index < 0 || index >= position.items.size())
                index = 0;
            position.currentIndex = index;
            if (p == 0)
            {
                path = picturePath(position.items.at(index));
                url = position.items.at(index).url;
                announce = true;
            }
        }
    }
    // Emitted after m_listLock is released, because a directly connected slot that calls config()
    // would otherwise block on the same mutex.
    if (announce)
        emit haveUpdataSignal(path, url);
}

void AdvertisingThread::selectAdvertisement(const AdvertisingPosition &position)
{
    {
        // Restarting the count gives the chosen advert a full interval. The lock is released
        // before m_listLock is taken: run() takes the two in the order tick, then list, and the
        // reverse nesting could deadlock.
        QMutexLocker tick(&m_tickLock);
        m_elapsedMs = 0;
    }
    if (position.items.isEmpty())
        return;
    QString path;
    QString url;
    {
        QMutexLocker locker(&m_listLock);
        // Clamped to the last advert rather than wrapped: index 9 of four adverts becomes 3.
        // qBound needs a lower bound not above the upper, hence the return for an empty position
        // above.
        const int index = qBound(0, position.currentIndex, int(position.items.size()) - 1);
        if (m_positions.isEmpty())
            return;
        // Only the index goes into the first slot, while picture and link come from the position
        // passed in. Rotation therefore continues from this index in the thread's own list.
        m_positions[0].currentIndex = index;
        const AdvertisingItem item = position.items.at(index);
        path = picturePath(item);
        url = item.url;
    }
    qInfo() << "Show image from" << path << "with" << url;
    emit haveUpdataSignal(path, url);
}

void AdvertisingThread::run()
{
    emit beginUpdataAdvertising();
    // Downloads come before the first announcement, so the announced path normally has its file by
    // then.
    downloadAll();
    emit endUpdataAdvertising();
    {
        QMutexLocker tick(&m_tickLock);
        m_elapsedMs = 0;
    }
    showCurrent(false);
    while (m_running)
    {
        // Short steps let the loop notice stopThread quickly, and sleeping before taking the lock
        // leaves selectAdvertisement free to reset the count. An interval of 5 s takes 500 steps.
        QThread::msleep(10);
        QMutexLocker tick(&m_tickLock);
        m_elapsedMs += 10;
        // Widened before multiplying, since an interval above 2147483 s would overflow a 32-bit
        // int in milliseconds.
        if (m_elapsedMs >= qint64(m_refreshInterval) * 1000)
        {
            m_elapsedMs = 0;
            showCurrent(true);
        }
    }
}

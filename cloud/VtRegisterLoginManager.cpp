/*
 * Stands between the user interface and the web requests of accounts, start-page lists and the
 * update check. Account requests go to a worker; its answers return to onRequestFinished, which
 * handles logins, tokens and pictures itself and passes the rest on as signals. The star and
 * contact lists are fetched with a blocking call, compared by version with a cached copy, and
 * replaced by the cache or a built-in list where needed. For a new list the pictures are
 * downloaded one by one, a cursor marking the record that is waiting. Usage counters are kept in a
 * local JSON file.
 */
#include "VtRegisterLoginManager.h"

#include "BoundedReply.h"
#include "DecodeOperator.h"
#include "PictureReader.h"
#include "SavedFile.h"
#include "UnansweredHosts.h"
#include "VtAccountMessages.h"
#include "VtMessageBox.h"
#include "ProcessDefaults.h"
#include "VtRequestWorker.h"
#include "VtServerPerson.h"
#include "VtServiceConfig.h"
#include "VtStart.h"

#include <QAtomicPointer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

namespace {
const QString kStarsFile = QStringLiteral("Stars.txt");
const QString kServiceFile = QStringLiteral("CustomerService.txt");
const QString kServiceFolder = QStringLiteral("CustomerService");
// Downloaded pictures lie in folders of their own, apart from the lists.
const QString kStarPictureFolder = QStringLiteral("StarPictures");
const QString kServicePictureFolder = QStringLiteral("Pictures");
const QString kBuiltInStars = QStringLiteral(":/src/Icons/Starts.txt");
const QString kBuiltInService = QStringLiteral(":/src/Icons/CustimerService/CustomerService.txt");

// Broken JSON, an empty body and a top-level array all give an empty object, which callers take to
// mean that there is no list.
QJsonObject readJsonObject(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The result tells only whether the file could be opened. A file with broken content gives true
// and an empty object, so callers test the object instead.
bool readFileObject(const QString &path, QJsonObject &object)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    object = readJsonObject(f.readAll());
    return true;
}

// A missing key and a value that is not a string both give an empty text; a version written as the
// number 3 therefore reads as "".
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Set by instance() and cleared by the destructor. Atomic, because instance() reads it without
// holding the mutex.
QAtomicPointer<VtRegisterLoginManager> g_instance;

// The picture is taken over unchecked. For a freshly downloaded list the caller overwrites it with
// downloadedPicture(); for a cached one allPicturesExist has already checked the names.
VtStart *makeStar(const QJsonObject &e, QObject *parent)
{
    auto *star = new VtStart(parent);
    star->setPicture(text(e, "picture"));
    star->setName(text(e, "name"));
    star->setProfession(text(e, "profession"));
    star->setAddress(text(e, "address"));
    star->setNumber(text(e, "number"));
    star->setDescription(text(e, "description"));
    return star;
}

VtServerPerson *makePerson(const QJsonObject &e)
{
    auto *person = new VtServerPerson;
    person->setProfession(text(e, "profession"));
    person->setPicture(text(e, "picture"));
    person->setName(text(e, "name"));
    person->setEmail(text(e, "email"));
    person->setTelephone(text(e, "telephone"));
    person->setWechat(text(e, "wechat"));
    person->setWhatsapp(text(e, "whatsapp"));
    person->setCountry(text(e, "country"));
    return person;
}

// A downloaded list names its pictures by plain file names with a picture
// suffix; anything else is refused (the record keeps no picture).
QString downloadedPicture(const QJsonObject &e)
{
    const QString picture = text(e, "picture");
    if (picture.isEmpty() || VtRegisterLoginManager::isPictureName(picture))
        return picture;
    qWarning() << "refused a picture name from a downloaded list";
    return QString();
}
} // namespace

VtRegisterLoginManager *VtRegisterLoginManager::instance()
{
    VtRegisterLoginManager *self = g_instance.loadAcquire();
    if (self)
        return self;
    QMutexLocker lock(&ProcessDefaults::registerLoginManagerMutex());
    // Looked up again under the lock, because another thread may have created the manager while
    // this one waited for the mutex.
    self = g_instance.loadAcquire();
    if (!self)
    {
        self = new VtRegisterLoginManager;
        // The release store pairs with the acquire loads above: a thread that sees the pointer
        // also sees a fully constructed object.
        g_instance.storeRelease(self);
    }
    return self;
}

VtRegisterLoginManager::VtRegisterLoginManager()
{
    // Queued signals copy their arguments by registered type, so these types must be known before
    // any signal carrying them crosses threads.
    qRegisterMetaType<RequestOperator>("RequestOperator");
    qRegisterMetaType<VtStart *>("VtStart*");
    qRegisterMetaType<VtServerPerson *>("VtServerPerson*");
    DecodeOperator *op = DecodeOperator::instance(); // sets the names the paths depend on
    m_timeStamp = QDateTime::currentDateTime();
    m_worker = new VtRequestWorker(this);
    connect(m_worker, &VtRequestWorker::requestFinished, this,
            &VtRegisterLoginManager::onRequestFinished);
    connect(m_worker, &VtRequestWorker::requestError, this,
            &VtRegisterLoginManager::onRequestError);
    // Time-outs are passed on directly, for every operator, whereas answers and errors first go
    // through a slot that may keep them.
    connect(m_worker, &VtRequestWorker::requestTimeOut, this,
            &VtRegisterLoginManager::requestTimeOut);
    connect(op, &DecodeOperator::sigIsLogin, this, &VtRegisterLoginManager::onLoginChanged);
}

VtRegisterLoginManager::~VtRegisterLoginManager()
{
    // Clears the pointer only if it still names this object, so destroying another instance does
    // not unregister the current one.
    g_instance.testAndSetOrdered(this, nullptr);
}

bool VtRegisterLoginManager::login(const QString &account, const QString &password)
{
    // The credentials are kept before sending, so they are in place when the answer arrives.
    m_account = account;
    m_password = password;
    return m_worker->sendLoginRequest(account, password);
}

bool VtRegisterLoginManager::getSMS(const QString &account, int purpose)
{
    return m_worker->sendCodeRequest(account, purpose);
}

bool VtRegisterLoginManager::registerUser(const QJsonObject &object)
{
    return m_worker->sendRegisterRequest(object);
}

bool VtRegisterLoginManager::changePassword(const QString &account, const QString &newPassword)
{
    return m_worker->sendChangePasswordRequest(account, newPassword);
}

bool VtRegisterLoginManager::requestClassifiedUse(const QString &username, const QString &pwd)
{
    return m_worker->sendClassifiedUseRequest(username, pwd);
}

bool VtRegisterLoginManager::addSource(const QString &username, const QString &pwd,
                                       const QString &imgUrl, const QString &encryptVideoUrl,
                                       const QString &previewVideoUrl, double price,
                                       const QString &name, const QStringList &typeIds,
                                       const QStringList &useIds, const QString &sourcePwd,
                                       const QString &sourceFlag, const QString &seconds, int width,
                                       int height, qint64 size, const QString &acodec,
                                       const QString &vformat)
{
    return m_worker->sendAddSourceRequest(username, pwd, imgUrl, encryptVideoUrl, previewVideoUrl,
                                          price, name, typeIds, useIds, sourcePwd, sourceFlag,
                                          seconds, width, height, size, acodec, vformat);
}

// ---- answers ---------------------------------------------------------------

void VtRegisterLoginManager::onRequestFinished(RequestOperator oper, QByteArray array)
{
    // Operators with a case of their own do not reach requestFinished from here; a login is
    // reported through errorCode instead. A new operator falls to the default and is passed on
    // unchanged.
    switch (oper)
    {
    case Login:
        onLoginAnswer(array);
        break;
    case LoginToken: {
        const QJsonObject o = readJsonObject(array);
        const QString uid = text(o, "uid");
        qInfo() << "udi:" << uid;
        DecodeOperator::instance()->setToken(uid, text(o, "login_token"));
        break;
    }
    case StarPicture:
        onStarPicture(array);
        break;
    case ServicePicture:
        onServicePicture(array);
        break;
    default:
        emit requestFinished(oper, array);
        break;
    }
}

void VtRegisterLoginManager::onLoginAnswer(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject o = doc.object();
    // Two failures are told apart: -1 for a body that is no JSON object or an empty one, -2 for an
    // object without "errorcode". Only the second also clears the stored login account.
    if (!doc.isObject() || o.isEmpty())
    {
        emit errorCode(Login, -1);
        return;
    }
    if (!o.contains(QStringLiteral("errorcode")))
    {
        DecodeOperator::instance()->setLoginAccount(QString(), QString());
        emit errorCode(Login, -2);
        return;
    }
    int code = 0;
    readErrorCode(o, &code);
    // Listeners get the code and the whole answer before the login state changes. Code 10 is the
    // only one that sets the state to logged in.
    emit errorCode(Login, code, QVariant(o));
    DecodeOperator::instance()->setLoginState(code == 10);
}

void VtRegisterLoginManager::onRequestError(RequestOperator oper, QNetworkReply::NetworkError error)
{
    // The error is only remembered, because the body of the failed request still follows;
    // onStarPicture then finds the flag, clears it and ends the round.
    if (oper == StarPicture)
    {
        m_pictureFailed = true;
        return;
    }
    emit requestError(oper, error);
}

void VtRegisterLoginManager::onLoginChanged(bool login)
{
    // Only a login leads on to the second step, which asks for a token with the saved account.
    // That answer comes back as LoginToken and is stored by onRequestFinished.
    if (!login)
        return;
    QString account, password;
    DecodeOperator::instance()->savedLoginAccount(account, password);
    m_worker->sendLoginTokenRequest(account, password);
}

// ---- start-page lists -------------------------------------------------------

QString VtRegisterLoginManager::cacheFolder()
{
    // The folder functions here return paths that end in a slash, so callers append file names
    // directly.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/');
}

QString VtRegisterLoginManager::starPictureFolder()
{
    return cacheFolder() + kStarPictureFolder + QLatin1Char('/');
}

QString VtRegisterLoginManager::servicePictureFolder()
{
    return cacheFolder() + kServiceFolder + QLatin1Char('/') + kServicePictureFolder +
           QLatin1Char('/');
}

bool VtRegisterLoginManager::isPictureName(const QString &name)
{
    return isPlainFileName(name) && PictureReader::hasPictureSuffix(name);
}

// Names from a downloaded list are appended to a cache folder, so anything that could lead out of
// it is refused: "a.png" passes, while "../a.png", "C:a.png" and ".." do not.
bool VtRegisterLoginManager::isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

// Waits for the answer in a local event loop, so the caller gets a plain result while other events
// of this thread are still handled. Code that calls it must expect slots to run before it returns.
VtRegisterLoginManager::Fetch VtRegisterLoginManager::fetch(const QString &url)
{
    Fetch result;
    const QUrl target(url);
    // A host that let an earlier request run out of time is not waited on again.
    if (UnansweredHosts::isCoolingOff(target))
        return result;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(target));
    BoundedReply reader(reply, BoundedReply::kJsonBytes);
    QEventLoop loop;
    QTimer timer;
    // Whichever comes first, the finished reply or the timer, ends the loop; which one it was is
    // found out afterwards from isFinished().
    timer.setSingleShot(true);
    QObject::connect(&reader, &BoundedReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(VtServiceConfig::blockingWaitMs());
    // quit() has no effect on a loop that has not started. If the reply were already finished,
    // exec() would sit there until the timer ran out.
    if (!reader.isFinished())
        loop.exec();
    if (!reader.isFinished())
    {
        // A silent server must not hold start-up: treat it as unreachable.
        UnansweredHosts::noteTimeOut(target);
        reply->abort();
        result.networkError = true;
    }
    else
    {
        // A status means that the server spoke, even when it refused: a 404 counts as an answer
        // from the host, although the fetch itself can still end as a network error.
        if (reader.status() > 0)
            UnansweredHosts::noteAnswer(target);
        result.networkError = reader.error() != QNetworkReply::NoError;
        result.body = reader.body();
    }
    delete reply;
    return result;
}

// Announces the stars at once, without any download, so it suits only lists whose pictures are
// already at hand. The local flag is handed on to the listeners.
void VtRegisterLoginManager::addStars(const QJsonObject &object, bool local)
{
    const QJsonArray starts = object.value(QStringLiteral("starts")).toArray();
    for (const QJsonValue &v : starts)
    {
        VtStart *star = makeStar(v.toObject(), this);
        m_stars.append(star);
        emit starAdded(star, local);
    }
}

// All or nothing: one entry with a missing file or an unusable name makes the whole list fail, so
// "a.png" on disk plus an entry without a picture gives false. Entries in another language are
// skipped when a language is given, and a list with nothing to check passes.
bool VtRegisterLoginManager::allPicturesExist(const QJsonObject &object, const QString &listKey,
                                              const QString &folder, const QString &language) const
{
    const QJsonArray items = object.value(listKey).toArray();
    for (const QJsonValue &v : items)
    {
        const QJsonObject e = v.toObject();
        if (!language.isEmpty() && text(e, "language") != language)
            continue;
        const QString picture = text(e, "picture");
        if (!isPictureName(picture) || !QFileInfo::exists(folder + picture))
            return false;
    }
    return true;
}

// Fills the star list by one of three routes. Without a connection, or with an unchanged version,
// the cache or the built-in list is announced at once. With a new version the records are added
// first and announced one by one as their pictures arrive. False means that the answer held no
// readable list or that the new list could not be saved.
bool VtRegisterLoginManager::loadStarList()
{
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    QJsonObject cached;
    readFileObject(folder + kStarsFile, cached);
    const QString cachedVersion = text(cached, "version");

    const Fetch answer =
        fetch(VtServiceConfig::updateServerUrl() + QStringLiteral("/ad/players/") + kStarsFile);
    auto useCacheOrBuiltIn = [&] {
        // A cached list with a missing picture is passed over entirely in favour of the built-in
        // one, so that no mixed list is shown.
        if (!cached.isEmpty() &&
            allPicturesExist(cached, QStringLiteral("starts"), starPictureFolder(), {}))
        {
            addStars(cached, false);
        }
        else
        {
            QJsonObject builtIn;
            readFileObject(kBuiltInStars, builtIn);
            addStars(builtIn, true);
        }
    };
    if (answer.networkError)
    {
        // Being offline still counts as success, as a list has been offered.
        useCacheOrBuiltIn();
        return true;
    }
    const QJsonObject remote = readJsonObject(answer.body);
    if (remote.isEmpty())
        return false;
    // Any difference counts as new, even a lower version. Without a cache the cached version is
    // "", so an answer that has no version either also ends up with the built-in list.
    if (text(remote, "version") == cachedVersion)
    {
        useCacheOrBuiltIn();
        return true;
    }

    // Marks where the new records begin. With 3 stars already listed the cursor later starts at 3,
    // and the earlier ones are not announced again.
    const int first = m_stars.size();
    const QJsonArray starts = remote.value(QStringLiteral("starts")).toArray();
    for (const QJsonValue &v : starts)
    {
        const QJsonObject e = v.toObject();
        VtStart *star = makeStar(e, this);
        star->setPicture(downloadedPicture(e));
        m_stars.append(star);
    }
    // The list is saved before its pictures are there. This works because onStarPicture deletes it
    // again when a download fails, so the next load sees a different version and starts over.
    if (!SavedFile::write(folder + kStarsFile, answer.body))
        return false;
    if (first < m_stars.size())
    {
        m_starCursor = first;
        requestNextStarPicture();
    }
    return true;
}

// Moves the round on to the next record that needs a download and requests just that one.
// onStarPicture advances the cursor and calls this again; once the cursor reaches the end of the
// list, neither condition holds and the round is over.
void VtRegisterLoginManager::requestNextStarPicture()
{
    // Records without a usable picture name are announced without a download.
    while (m_starCursor >= 0 && m_starCursor < m_stars.size() &&
           !isPictureName(m_stars.at(m_starCursor)->picture()))
    {
        emit starAdded(m_stars.at(m_starCursor), false);
        ++m_starCursor;
    }
    if (m_starCursor >= 0 && m_starCursor < m_stars.size())
        m_worker->downloadStarPicture(m_stars.at(m_starCursor)->picture());
}

void VtRegisterLoginManager::onStarPicture(const QByteArray &body)
{
    // This body belongs to a request that failed, so it must not be written as a picture. Removing
    // the saved list forces a full download next time, and no further picture is requested in this
    // round.
    if (m_pictureFailed)
    {
        m_pictureFailed = false;
        QFile::remove(cacheFolder() + kStarsFile);
        emit requestFinished(StarPicture, body);
        return;
    }
    // No star is waiting for a picture, so the body has nowhere to go.
    if (m_starCursor < 0 || m_starCursor >= m_stars.size())
        return;
    VtStart *star = m_stars.at(m_starCursor);
    QDir().mkpath(starPictureFolder());
    SavedFile::write(starPictureFolder() + star->picture(), body);
    // The star is announced only after its file has been written, so a listener can load the
    // picture straight away. The star itself keeps the plain name, without the folder.
    emit starAdded(star, false);
    ++m_starCursor;
    requestNextStarPicture();
}

// Announces the contacts of one language, "en" or "cn"; the others are skipped. Contacts from the
// cache get the full path of their picture, while built-in ones keep the picture exactly as their
// list gives it.
void VtRegisterLoginManager::addServicePersons(const QJsonObject &object, bool builtIn,
                                               bool english)
{
    const QString language = english ? QStringLiteral("en") : QStringLiteral("cn");
    const QString folder = servicePictureFolder();
    const QJsonArray items = object.value(QStringLiteral("person")).toArray();
    for (const QJsonValue &v : items)
    {
        const QJsonObject e = v.toObject();
        if (text(e, "language") != language)
            continue;
        VtServerPerson *person = makePerson(e);
        if (!builtIn)
        {
            const QString picture = downloadedPicture(e);
            person->setPicture(picture.isEmpty() ? QString() : folder + picture);
        }
        m_persons.append(person);
        emit mediaServerPersonAdded(person);
    }
}

// Offers the cached contacts if every picture of this language is there, and the built-in ones
// otherwise.
void VtRegisterLoginManager::useCachedOrBuiltInContacts(const QJsonObject &cached, bool english)
{
    const QString language = english ? QStringLiteral("en") : QStringLiteral("cn");
    if (!cached.isEmpty() &&
        allPicturesExist(cached, QStringLiteral("person"), servicePictureFolder(), language))
    {
        addServicePersons(cached, false, english);
        return;
    }
    // Unlike the star list, an unusable contact cache is deleted together with its pictures. The
    // next load then finds no cached version and downloads the list anew.
    removeDirectoryTree(cacheFolder() + kServiceFolder);
    QJsonObject builtIn;
    readFileObject(kBuiltInService, builtIn);
    // The built-in list follows the language reported by DecodeOperator, not the argument.
    addServicePersons(builtIn, true, !DecodeOperator::instance()->isChinese());
}

// Works like loadStarList, but for contacts of one language: unchanged or unreachable lists come
// from the cache or the program itself, a new one is saved and its pictures are fetched in turn.
bool VtRegisterLoginManager::loadCustomerServiceList(bool english)
{
    const QString folder = cacheFolder() + kServiceFolder + QLatin1Char('/');
    QDir().mkpath(cacheFolder());
    QJsonObject cached;
    readFileObject(folder + kServiceFile, cached);
    const QString cachedVersion = text(cached, "version");

    const Fetch answer = fetch(VtServiceConfig::updateServerUrl() +
                               QStringLiteral("/ad/CustomerService/") + kServiceFile);
    if (answer.networkError)
    {
        // With no cache there is nothing to check or delete, so the built-in contacts are used
        // directly.
        if (cached.isEmpty())
        {
            QJsonObject builtIn;
            readFileObject(kBuiltInService, builtIn);
            addServicePersons(builtIn, true, !DecodeOperator::instance()->isChinese());
        }
        else
        {
            useCachedOrBuiltInContacts(cached, english);
        }
        return true;
    }
    const QJsonObject remote = readJsonObject(answer.body);
    if (remote.isEmpty())
        return false;
    if (text(remote, "version") == cachedVersion)
    {
        useCachedOrBuiltInContacts(cached, english);
        return true;
    }

    const QString language = english ? QStringLiteral("en") : QStringLiteral("cn");
    // As with the stars, the round starts at the first new record. Only contacts of the wanted
    // language are added, so the cursor counts positions in m_persons, not in the downloaded list.
    const int first = m_persons.size();
    const QJsonArray items = remote.value(QStringLiteral("person")).toArray();
    for (const QJsonValue &v : items)
    {
        const QJsonObject e = v.toObject();
        if (text(e, "language") != language)
            continue;
        VtServerPerson *person = makePerson(e);
        // Still a plain file name at this point: requestNextServicePicture tests it with
        // isPictureName, which refuses a full path, and passes it to the download.
        person->setPicture(downloadedPicture(e));
        m_persons.append(person);
    }
    // The folder may be missing because the cache was deleted by an earlier load, and the list
    // cannot be written without it.
    QDir().mkpath(folder);
    if (!SavedFile::write(folder + kServiceFile, answer.body))
        return false;
    if (first < m_persons.size())
    {
        m_personCursor = first;
        requestNextServicePicture();
    }
    return true;
}

// Contacts without a usable picture name are announced right away; the loop stops at the first
// that has one and requests it. Only one picture is under way at a time, which is how an answer is
// matched to its contact.
void VtRegisterLoginManager::requestNextServicePicture()
{
    while (m_personCursor >= 0 && m_personCursor < m_persons.size() &&
           !isPictureName(m_persons.at(m_personCursor)->picture()))
    {
        emit mediaServerPersonAdded(m_persons.at(m_personCursor));
        ++m_personCursor;
    }
    if (m_personCursor >= 0 && m_personCursor < m_persons.size())
        m_worker->downloadServicePicture(m_persons.at(m_personCursor)->picture());
}

void VtRegisterLoginManager::onServicePicture(const QByteArray &body)
{
    const QString folder = cacheFolder() + kServiceFolder + QLatin1Char('/');
    if (m_pictureFailed)
    {
        m_pictureFailed = false;
        QFile::remove(folder + kServiceFile);
        emit requestFinished(ServicePicture, body);
        return;
    }
    if (m_personCursor < 0 || m_personCursor >= m_persons.size())
        return;
    VtServerPerson *person = m_persons.at(m_personCursor);
    QDir().mkpath(servicePictureFolder());
    // Built from the plain name, so it must be worked out before setPicture replaces that name
    // with the full path. Contacts carry the path once announced, whereas stars keep the name.
    const QString path = servicePictureFolder() + person->picture();
    SavedFile::write(path, body);
    person->setPicture(path);
    emit mediaServerPersonAdded(person);
    ++m_personCursor;
    requestNextServicePicture();
}

// ---- update check -----------------------------------------------------------

uint VtRegisterLoginManager::versionToNumber(const QString &text)
{
    // Each part from the right weighs ten times the one before: "1.2.3" gives 3 + 20 + 100 = 123.
    // A part that is not a number adds nothing but still takes its place, so "1.x.3" gives 103.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    uint weight = 1;
    uint sum = 0;
    for (int i = parts.size() - 1; i >= 0; --i)
    {
        bool ok = false;
        const uint n = parts.at(i).toUInt(&ok, 10);
        if (ok)
            sum += weight * n;
        weight *= 10;
    }
    return sum;
}

// Compares part by part as numbers, the first difference deciding: "1.10" is above "1.9", because
// 10 is greater than 9. Missing parts count as 0, which makes "1.2" and "1.2.0" equal, and so do
// parts that cannot be read as a number.
int VtRegisterLoginManager::compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList pb = b.trimmed().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (int i = 0; i < qMax(pa.size(), pb.size()); ++i)
    {
        const qulonglong x = i < pa.size() ? pa.at(i).toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb.at(i).toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// True only if the published version is higher than the built-in one. False also covers an
// unreachable server and an unreadable answer. A missing "Version" compares as 0 and so never
// announces an update.
bool VtRegisterLoginManager::checkForUpdate()
{
    const Fetch answer =
        fetch(VtServiceConfig::updateServerUrl() + QStringLiteral("/VtAssistUpdate/Version.txt"));
    if (answer.networkError)
        return false;
    const QJsonObject list = readJsonObject(answer.body);
    if (list.isEmpty())
        return false;
    const QString published = text(list, "Version");
    return compareVersions(builtInVersion(), published) < 0;
}

QString VtRegisterLoginManager::pendingDownloadFolder()
{
    // The updater's own organisation and application names.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/UpdateTools/ToolsSoft") + QDir::separator() +
           QStringLiteral("download");
}

// Any file or folder inside counts as a pending download; a missing or empty folder does not.
bool VtRegisterLoginManager::hasPendingUpdateDownload()
{
    QDir dir(pendingDownloadFolder());
    if (!dir.exists())
        return false;
    return !dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

bool VtRegisterLoginManager::removeDirectoryTree(const QString &folder)
{
    // An empty path would make QDir stand for the current directory, whose contents would then be
    // deleted.
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    // A folder that is already gone counts as removed.
    if (!dir.exists())
        return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    // The contents must go first, since rmdir removes only an empty folder. Failures in between
    // are not reported one by one, but an entry left behind makes the final rmdir, and with it the
    // result, false.
    for (const QFileInfo &fi : entries)
    {
        // A link is removed itself; what it points to is never touched.
        if (fi.isSymLink() || !fi.isDir())
            dir.remove(fi.fileName());
        else
            removeDirectoryTree(fi.absoluteFilePath());
    }
    // Only the folder itself goes; its parents stay even when empty.
    return QDir().rmdir(dir.absolutePath());
}

// ---- usage record -----------------------------------------------------------

QString VtRegisterLoginManager::usageRecordPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                   QDir::separator() + QStringLiteral("info.assist");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Reads both counters and the time stamp back from the record. If the file cannot be opened, the
// values in memory stay as they are.
void VtRegisterLoginManager::loadUsageCounters()
{
    QFile f(usageRecordPath());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = readJsonObject(f.readAll());
    m_transcodeUsage = o.value(QStringLiteral("TransCode")).toObject();
    m_ledUsage = o.value(QStringLiteral("LedCal")).toObject();
    const QString stamp = o.value(QStringLiteral("TimeStamp")).toString();
    const QDateTime now = QDateTime::currentDateTime();
    if (stamp.isEmpty())
        m_timeStamp = now;
    else
        m_timeStamp = QDateTime::fromSecsSinceEpoch(stamp.toLongLong());
    // Drops a stamp that lies too far in the future, as after the clock was set back: with today
    // the 10th, a stamp of the 13th is 3 days ahead and is replaced by now, while one of the 12th
    // stays. Past stamps give a negative count and are kept.
    if (now.date().daysTo(m_timeStamp.date()) > 2)
        m_timeStamp = now;
}

// Replaces the whole counter object and writes the record at once. The record holds both counters,
// so the other one is written as it stands in memory; load the record before the first call.
void VtRegisterLoginManager::setTranscodeUsage(const QJsonObject &object)
{
    m_transcodeUsage = object;
    saveUsageCounters();
}

void VtRegisterLoginManager::setLedCalcUsage(const QJsonObject &object)
{
    m_ledUsage = object;
    saveUsageCounters();
}

void VtRegisterLoginManager::saveUsageCounters()
{
    const QString path = usageRecordPath();
    // Counting must not be lost on a machine where the folder is not there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The stamp is stored as text because loadUsageCounters reads it with toString(), which would
    // turn a JSON number into an empty string and the stamp into now.
    QJsonObject o{{QStringLiteral("TransCode"), m_transcodeUsage},
                  {QStringLiteral("LedCal"), m_ledUsage},
                  {QStringLiteral("TimeStamp"), QString::number(m_timeStamp.toSecsSinceEpoch())}};
    QString error;
    // The write stands first in the condition, so it is tried on every call; the flag only keeps a
    // lasting failure from showing its message again after the first time.
    if (SavedFile::write(path, QJsonDocument(o).toJson(QJsonDocument::Indented), &error) ||
        m_usageWriteFailureTold)
        return;
    m_usageWriteFailureTold = true;
    VtMessageBox::information(
        nullptr, tr("提示"),
        tr("使用记录无法保存：%1\n%2").arg(QDir::toNativeSeparators(path), error));
}

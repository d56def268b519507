#include "DecodeOperator.h"

#include "AdvertisingThread.h"
#include "DataProtection.h"
#include "DecdeThreadPool.h"
#include "RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSize>

namespace {
const QString kUsbPolicyKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies");
const QString kWriteProtect = QStringLiteral("WriteProtect");
// Setting that holds the one-character key of the console password scrambling.
const QString kMaPassKeySetting = QStringLiteral("MAPassXorKey");
const QString kMaPassKeyDefault = QStringLiteral("k");
} // namespace

DecodeOperator *DecodeOperator::instance()
{
    static DecodeOperator *self = new DecodeOperator();
    return self;
}

DecodeOperator::DecodeOperator(QObject *parent) : QObject(parent)
{
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QCoreApplication::organizationName(),
                                             QCoreApplication::applicationName());

    if (m_settings->contains(QStringLiteral("Language")))
        setLanguage(m_settings->value(QStringLiteral("Language")).toString() == QLatin1String("en")
                        ? English
                        : Chinese);
    else
        setLanguage(Chinese);

    // The language is set before the translator is installed, so the folder
    // name is chosen here rather than through the translation.
    if (isAbsentOrEmpty(m_settings->value(QStringLiteral("transcoderPath"))))
    {
        const QString folder = m_language == English ? QStringLiteral("/VantrelTranscoded")
                                                     : QStringLiteral("/Vantrel转码");
        m_settings->setValue(QStringLiteral("transcoderPath"), QDir::homePath() + folder);
    }
    if (isAbsentOrEmpty(m_settings->value(QStringLiteral("videoTranscoderModeNew"))))
        m_settings->setValue(QStringLiteral("videoTranscoderModeNew"), 0);
    if (isAbsentOrEmpty(m_settings->value(QStringLiteral("videoTranscoderQuality"))))
        m_settings->setValue(QStringLiteral("videoTranscoderQuality"), 1);
    if (isAbsentOrEmpty(m_settings->value(QStringLiteral("audioTranscoderCodeRate"))))
        m_settings->setValue(QStringLiteral("audioTranscoderCodeRate"), 1);
    if (isAbsentOrEmpty(m_settings->value(QStringLiteral("useDecoeMaxSize"))))
        m_settings->setValue(QStringLiteral("useDecoeMaxSize"), false);
    if (!m_settings->contains(QStringLiteral("decodeMaxSize")))
        m_settings->setValue(QStringLiteral("decodeMaxSize"), QSize(1920, 1080));
    if (!m_settings->contains(QStringLiteral("skinQssFilePath")))
        m_settings->setValue(QStringLiteral("skinQssFilePath"),
                             QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/vantrelPCTool.qss"));

    m_isLogin = false;
    m_loginState = m_settings->value(QStringLiteral("Loginstate"), false).toBool();

    m_decodeThreadPool = new DecdeThreadPool(this);
    m_advertisingThread = new AdvertisingThread(this);
}

DecodeOperator::~DecodeOperator() = default;

void DecodeOperator::startDecode(const TranscodeBatch &batch)
{
    m_decodeThreadPool->startDecode(batch);
}

void DecodeOperator::stopDecode()
{
    m_decodeThreadPool->stop();
}

bool DecodeOperator::isAbsentOrEmpty(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

bool DecodeOperator::setLanguage(int language)
{
    if (language == m_language)
        return true;
    m_language = language;
    m_settings->setValue(QStringLiteral("Language"), languageCode(language));
    // A language switch quits the program right after this: the value must be
    // on disk before that, not left to the event loop's deferred write.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString DecodeOperator::languageCode(int language)
{
    switch (language)
    {
    case Chinese:
        return QStringLiteral("cn");
    case English:
        return QStringLiteral("en");
    default:
        return QString();
    }
}

QString DecodeOperator::skinQssFilePath()
{
    const QString path = m_settings->value(QStringLiteral("skinQssFilePath")).toString();
    if (!path.isEmpty() && QFileInfo::exists(path))
        return path;
    m_settings->setValue(QStringLiteral("skinQssFilePath"), QString());
    return QString();
}

void DecodeOperator::setSkinQssFilePath(QString path)
{
    if (path == m_settings->value(QStringLiteral("skinQssFilePath")).toString())
        return;
    if (!path.isEmpty())
        path =
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(path).fileName();
    m_settings->setValue(QStringLiteral("skinQssFilePath"), path);
    emit skinChangedSingal(path);
}

bool DecodeOperator::isUDiskWritable()
{
    RegistryStore machine(RegistryStore::Machine);
    quint32 value = 0;
    if (!machine.readDword(kUsbPolicyKey, kWriteProtect, value))
        return true;
    return value != 1;
}

void DecodeOperator::setUDiskWritable(bool allow)
{
    RegistryStore machine(RegistryStore::Machine);
    // Needs administrator rights on a real machine; a failed write is silent.
    machine.writeDword(kUsbPolicyKey, kWriteProtect, allow ? 0 : 1);
}

void DecodeOperator::setLoginState(const bool &value)
{
    const bool login = value;
    m_isLogin = m_loginState = login;
    m_settings->setValue(QStringLiteral("Loginstate"), login);
    if (!login)
    {
        m_userId.clear();
        m_token.clear();
        emit sigTokenChanged(QString(), QString());
    }
    emit sigIsLogin(login);
}

void DecodeOperator::setToken(QString userId, QString token)
{
    m_userId = userId;
    m_token = token;
    emit sigTokenChanged(userId, token);
}

bool DecodeOperator::savedLoginAccount(QString &account, QString &password) const
{
    if (!m_settings->contains(QStringLiteral("LoginAccount")))
        return false;
    const QString text = m_settings->value(QStringLiteral("LoginAccount")).toString();
    const QStringList parts = text.split(QStringLiteral("||"), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;

    const QByteArray encoded = parts.at(1).toLatin1();
    QByteArray blob;
    if (!encoded.isEmpty())
    {
        auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        blob = *decoded;
    }
    const auto plain = DataProtection::unprotect(blob);
    if (!plain)
        return false;
    account = parts.at(0);
    password = QString::fromUtf8(*plain);
    return true;
}

void DecodeOperator::setLoginAccount(QString account, QString password)
{
    const QByteArray blob = DataProtection::protect(password.toUtf8());
    m_settings->setValue(QStringLiteral("LoginAccount"),
                         account + QStringLiteral("||") + QString::fromLatin1(blob.toBase64()));
}

QJsonObject DecodeOperator::readObject(const QString &key) const
{
    return QJsonDocument::fromJson(m_settings->value(key).toByteArray()).object();
}

QJsonArray DecodeOperator::readArray(const QString &key) const
{
    return QJsonDocument::fromJson(m_settings->value(key).toByteArray()).array();
}

QJsonObject DecodeOperator::accountInfo() const
{
    return readObject(QStringLiteral("Accounter"));
}

void DecodeOperator::setAccountInfo(QJsonObject info)
{
    m_settings->setValue(QStringLiteral("Accounter"), QJsonDocument(info).toJson());
}

QJsonArray DecodeOperator::accountInfos() const
{
    return readArray(QStringLiteral("AccInfos"));
}

void DecodeOperator::addAccountInfo(QString number, QString name)
{
    QJsonArray infos = accountInfos();
    for (const QJsonValue &v : qAsConst(infos))
        if (v.toObject().value(QStringLiteral("number")).toString() == number)
            return;
    infos.append(QJsonObject{{QStringLiteral("number"), number}, {QStringLiteral("name"), name}});
    m_settings->setValue(QStringLiteral("AccInfos"), QJsonDocument(infos).toJson());
}

QJsonArray DecodeOperator::maUsers() const
{
    return readArray(QStringLiteral("MAUsers"));
}

char DecodeOperator::maPassKey() const
{
    const QString key = m_settings->value(kMaPassKeySetting, kMaPassKeyDefault).toString();
    return key.isEmpty() ? kMaPassKeyDefault.at(0).toLatin1() : key.at(0).toLatin1();
}

// The console passwords keep their scrambled form, and that form is sealed
// with the user's protection key before it is stored.
QString DecodeOperator::scrambleMaPassword(const QString &password) const
{
    QByteArray bytes = password.toLocal8Bit();
    const char key = maPassKey();
    for (char &c : bytes)
        c = char(uchar(c) ^ uchar(key));
    return QString::fromLatin1(DataProtection::protect(bytes).toBase64());
}

QString DecodeOperator::maPassword(const QJsonObject &maUser) const
{
    const QByteArray encoded = maUser.value(QStringLiteral("maPass")).toString().toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    auto plain = DataProtection::unprotect(*decoded);
    if (!plain)
        return QString();
    QByteArray bytes = *plain;
    const char key = maPassKey();
    for (char &c : bytes)
        c = char(uchar(c) ^ uchar(key));
    return QString::fromLocal8Bit(bytes);
}

void DecodeOperator::addMaUser(QString user, QString password)
{
    QJsonArray users = maUsers();
    for (const QJsonValue &v : qAsConst(users))
        if (v.toObject().value(QStringLiteral("maUser")).toString() == user)
            return;
    users.append(QJsonObject{{QStringLiteral("maUser"), user},
                             {QStringLiteral("maPass"), scrambleMaPassword(password)}});
    m_settings->setValue(QStringLiteral("MAUsers"), QJsonDocument(users).toJson());
}

QString DecodeOperator::devParas1() const
{
    return m_settings->value(QStringLiteral("DevParas1")).toString();
}

QString DecodeOperator::devParas2() const
{
    return m_settings->value(QStringLiteral("DevParas2")).toString();
}

void DecodeOperator::setDevParas1(QString value)
{
    m_settings->setValue(QStringLiteral("DevParas1"), value);
}

void DecodeOperator::setDevParas2(QString value)
{
    m_settings->setValue(QStringLiteral("DevParas2"), value);
}

#include "VtRequestWorker.h"

#include "BoundedReply.h"
#include "DecodeOperator.h"
#include "VtNetworkRequest.h"
#include "VtServiceConfig.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QNetworkAccessManager>

QString hashPassword(const QString &password)
{
    const QByteArray data = password.toUtf8() + VtServiceConfig::passwordSalt().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

VtRequestWorker::VtRequestWorker(QObject *parent) : QObject(parent)
{
    m_manager = new QNetworkAccessManager(this);
    connect(this, &VtRequestWorker::requestSend, this, &VtRequestWorker::onRequestSend);
}

QString VtRequestWorker::accountKey(const QString &account)
{
    return account.contains(QLatin1Char('@')) ? QStringLiteral("email")
                                              : QStringLiteral("telephone");
}

bool VtRequestWorker::post(const QString &url, const QJsonObject &params, RequestOperator oper,
                           int timeoutMs, bool secret)
{
    auto *request = new VtNetworkRequest;
    if (timeoutMs > 0)
        request->setTimeout(timeoutMs);
    const bool picture = oper == StarPicture || oper == ServicePicture;
    request->setMaxBodyBytes(picture ? BoundedReply::kPictureBytes : BoundedReply::kJsonBytes);
    request->setCarriesSecret(secret);
    request->runInOwnThread(true);
    request->setUrl(url);
    request->setParams(params);
    request->setOperator(oper);
    emit requestSend(request);
    return true;
}

void VtRequestWorker::onRequestSend(VtNetworkRequest *request)
{
    ++m_pending;
    connect(request, &VtNetworkRequest::requestFinished, this, &VtRequestWorker::onRequestFinished);
    connect(request, &VtNetworkRequest::requestError, this, &VtRequestWorker::onRequestError);
    connect(request, &VtNetworkRequest::requestTimeOut, this, &VtRequestWorker::requestTimeOut);
    connect(request, &VtNetworkRequest::ended, this, [this, request] {
        --m_pending;
        request->deleteLater();
    });
    request->send(m_manager);
}

void VtRequestWorker::onRequestFinished(QByteArray array)
{
    if (auto *request = qobject_cast<VtNetworkRequest *>(sender()))
        emit requestFinished(request->requestOperator(), array);
}

void VtRequestWorker::onRequestError(QNetworkReply::NetworkError error)
{
    if (auto *request = qobject_cast<VtNetworkRequest *>(sender()))
        emit requestError(request->requestOperator(), error);
}

bool VtRequestWorker::sendLoginRequest(const QString &account, const QString &password)
{
    QJsonObject p{{accountKey(account), account},
                  {QStringLiteral("password"), hashPassword(password)},
                  {QStringLiteral("action"), QStringLiteral("Encrypted")}};
    return post(VtServiceConfig::accountServiceUrl() + QStringLiteral("/user/userLogin"), p, Login);
}

bool VtRequestWorker::sendRegisterRequest(const QJsonObject &object)
{
    const QString path = object.contains(QStringLiteral("telephone"))
                             ? QStringLiteral("/user/userRegister")
                             : QStringLiteral("/user/emailRegister");
    return post(VtServiceConfig::accountServiceUrl() + path, object, Register);
}

bool VtRequestWorker::sendChangePasswordRequest(const QString &account, const QString &password)
{
    const bool email = account.contains(QLatin1Char('@'));
    QJsonObject p{{accountKey(account), account}};
    if (!DecodeOperator::instance()->isChinese())
        p.insert(QStringLiteral("lang"), QStringLiteral("en"));
    p.insert(QStringLiteral("password"), hashPassword(password));
    p.insert(QStringLiteral("action"), QStringLiteral("Encrypted"));
    const QString path = email ? QStringLiteral("/user/emailApplyChangePassword")
                               : QStringLiteral("/user/userChange");
    return post(VtServiceConfig::accountServiceUrl() + path, p,
                email ? ChangePasswordByEmail : ChangePasswordByPhone);
}

bool VtRequestWorker::sendCodeRequest(const QString &account, int purpose)
{
    const QString path =
        purpose == 0 ? QStringLiteral("/user/messagRegister") : QStringLiteral("/user/change");
    return post(VtServiceConfig::accountServiceUrl() + path,
                QJsonObject{{accountKey(account), account}}, VerificationCode);
}

bool VtRequestWorker::downloadStarPicture(const QString &name)
{
    return post(VtServiceConfig::updateServerUrl() + QStringLiteral("/ad/players/") + name,
                QJsonObject(), StarPicture);
}

bool VtRequestWorker::downloadServicePicture(const QString &name)
{
    return post(VtServiceConfig::updateServerUrl() + QStringLiteral("/ad/CustomerService/") + name,
                QJsonObject(), ServicePicture, 60000);
}

bool VtRequestWorker::sendLoginTokenRequest(const QString &account, const QString &password)
{
    QJsonObject p{{accountKey(account), account}, {QStringLiteral("password"), password}};
    return post(VtServiceConfig::tokenServiceUrl() + QStringLiteral("/api/broad/get_login_token"),
                p, LoginToken, 0, true);
}

bool VtRequestWorker::sendClassifiedUseRequest(const QString &username, const QString &pwd)
{
    QJsonObject p{{QStringLiteral("username"), username}, {QStringLiteral("pwd"), pwd}};
    return post(VtServiceConfig::marketServiceUrl() +
                    QStringLiteral("/source/client/classified_use"),
                p, ClassifiedUse, 0, true);
}

bool VtRequestWorker::sendAddSourceRequest(const QString &username, const QString &pwd,
                                           const QString &imgUrl, const QString &encryptVideoUrl,
                                           const QString &previewVideoUrl, double price,
                                           const QString &name, const QStringList &typeIds,
                                           const QStringList &useIds, const QString &sourcePwd,
                                           const QString &sourceFlag, const QString &seconds,
                                           int width, int height, qint64 size,
                                           const QString &acodec, const QString &vformat)
{
    QJsonObject p;
    p.insert(QStringLiteral("username"), username);
    p.insert(QStringLiteral("pwd"), pwd);
    p.insert(QStringLiteral("img_url"), imgUrl);
    p.insert(QStringLiteral("encrypt_video_url"), encryptVideoUrl);
    p.insert(QStringLiteral("preview_video_url"), previewVideoUrl);
    p.insert(QStringLiteral("price"), price);
    p.insert(QStringLiteral("name"), name);
    p.insert(QStringLiteral("type_ids"), QJsonArray::fromStringList(typeIds));
    p.insert(QStringLiteral("use_ids"), QJsonArray::fromStringList(useIds));
    p.insert(QStringLiteral("source_pwd"), sourcePwd);
    p.insert(QStringLiteral("source_flag"), sourceFlag);
    p.insert(QStringLiteral("seconds"), seconds);
    p.insert(QStringLiteral("width"), width);
    p.insert(QStringLiteral("height"), height);
    p.insert(QStringLiteral("size"), size);
    p.insert(QStringLiteral("acodec"), acodec);
    p.insert(QStringLiteral("vformat"), vformat);
    return post(VtServiceConfig::marketServiceUrl() + QStringLiteral("/source/client/add_source"),
                p, AddSource, 0, true);
}

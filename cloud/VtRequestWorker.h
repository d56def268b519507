#pragma once

#include "RequestOperator.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>

class QNetworkAccessManager;
class VtNetworkRequest;

// Lower-case hex MD5 of the password's UTF-8 bytes followed by the service's salt.
QString hashPassword(const QString &password);

// Builds the account service's requests and sends them with one access manager.
class VtRequestWorker : public QObject
{
    Q_OBJECT

public:
    explicit VtRequestWorker(QObject *parent = nullptr);

    bool sendLoginRequest(const QString &account, const QString &password);
    bool sendRegisterRequest(const QJsonObject &object);
    bool sendChangePasswordRequest(const QString &account, const QString &password);
    bool sendCodeRequest(const QString &account, int purpose);
    bool downloadStarPicture(const QString &name);
    bool downloadServicePicture(const QString &name);
    bool sendLoginTokenRequest(const QString &account, const QString &password);
    bool sendClassifiedUseRequest(const QString &username, const QString &pwd);
    bool sendAddSourceRequest(const QString &username, const QString &pwd, const QString &imgUrl,
                              const QString &encryptVideoUrl, const QString &previewVideoUrl,
                              double price, const QString &name, const QStringList &typeIds,
                              const QStringList &useIds, const QString &sourcePwd,
                              const QString &sourceFlag, const QString &seconds, int width,
                              int height, qint64 size, const QString &acodec,
                              const QString &vformat);

    // Number of requests sent and not yet ended.
    int pendingRequests() const { return m_pending; }

    // "email" when the account holds "@", else "telephone".
    static QString accountKey(const QString &account);

signals:
    void requestSend(VtNetworkRequest *request);
    void requestFinished(RequestOperator oper, QByteArray array);
    void requestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void requestTimeOut(RequestOperator oper);

protected slots:
    void onRequestSend(VtNetworkRequest *request);
    void onRequestFinished(QByteArray array);
    void onRequestError(QNetworkReply::NetworkError error);

private:
    bool post(const QString &url, const QJsonObject &params, RequestOperator oper,
              int timeoutMs = 0, bool secret = false);

    QNetworkAccessManager *m_manager = nullptr;
    int m_pending = 0;
};

#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class ObjectStorageClient;
class QThread;

// Uploads local files into one object-storage bucket, one at a time in request
// order, in a thread of its own. Results reach other threads queued.
class VtOSSServer : public QObject
{
    Q_OBJECT

public:
    static VtOSSServer *instance();
    ~VtOSSServer() override;

    // Only the first account of the process is taken.
    void initOSSAccount(const QString &accessKeyId, const QString &accessSecret,
                        const QString &endPoint, const QString &buckName);
    // Puts the file under the key "<qsOssdir>/<qsRelativeName>".
    void uploadFile(const QString &qsAbsolutePath, const QString &qsRelativeName,
                    const QString &qsOssdir);

signals:
    void sig_initOSSAccount(QString accessKeyId, QString accessSecret, QString endPoint,
                            QString buckName, QPrivateSignal);
    void sig_uploadFile(QString qsAbsolutePath, QString qsRelativeName, QString qsOssdir,
                        QPrivateSignal);
    void uploadBegin();
    void upLoadProgress(double value);
    void upLoadSuccess();
    void upLoadError();

private slots:
    void on_sig_initOSSAccount(QString accessKeyId, QString accessSecret, QString endPoint,
                               QString buckName);
    void on_sig_uploadFile(QString qsAbsolutePath, QString qsRelativeName, QString qsOssdir);

private:
    VtOSSServer();
    bool upload(const QString &absolutePath);

    std::string accessKeyId;
    std::string accessSecret;
    std::string endPoint;
    std::string buckName;
    bool initialised = false;
    QString objectKey;
    std::unique_ptr<ObjectStorageClient> client;
    QThread *thread = nullptr;
};

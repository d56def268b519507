/*
 * Queues account set-up and upload requests from other threads into one worker thread and runs
 * them there one after another. The public methods only emit private signals; since the object
 * lives in its own thread, the matching slots run in that thread's event loop. The first account
 * creates the storage client that every later upload uses. Each upload request reports uploadBegin
 * and then either upLoadSuccess or upLoadError, with progress in between.
 */
#include "VtOSSServer.h"

#include "ObjectStorageClient.h"

#include <QDebug>
#include <QFile>
#include <QThread>

VtOSSServer *VtOSSServer::instance()
{
    static VtOSSServer server;
    return &server;
}

VtOSSServer::VtOSSServer() : QObject(nullptr)
{
    thread = new QThread(this);
    connect(this, &VtOSSServer::sig_initOSSAccount, this, &VtOSSServer::on_sig_initOSSAccount);
    connect(this, &VtOSSServer::sig_uploadFile, this, &VtOSSServer::on_sig_uploadFile);
    // The connections above choose between a direct and a queued call when the signal is emitted,
    // so moving the object after connecting still makes calls from other threads queued.
    moveToThread(thread);
    thread->start(QThread::InheritPriority);
}

VtOSSServer::~VtOSSServer()
{
    // An upload in progress is finished first.
    while (thread->isRunning())
    {
        // quit() takes effect only when control is back in the event loop, so the request is
        // repeated every 100 ms until the thread has ended.
        thread->quit();
        thread->wait(100);
    }
}

void VtOSSServer::initOSSAccount(const QString &accessKeyId, const QString &accessSecret,
                                 const QString &endPoint, const QString &buckName)
{
    emit sig_initOSSAccount(accessKeyId, accessSecret, endPoint, buckName, QPrivateSignal());
}

void VtOSSServer::uploadFile(const QString &qsAbsolutePath, const QString &qsRelativeName,
                             const QString &qsOssdir)
{
    emit sig_uploadFile(qsAbsolutePath, qsRelativeName, qsOssdir, QPrivateSignal());
}

void VtOSSServer::on_sig_initOSSAccount(QString accessKeyId, QString accessSecret, QString endPoint,
                                        QString buckName)
{
    // The flag is touched only in this slot, so it needs no lock. A second account is dropped
    // without a signal.
    if (initialised)
        return;
    initialised = true;
    this->accessKeyId = accessKeyId.toLocal8Bit().toStdString();
    this->accessSecret = accessSecret.toLocal8Bit().toStdString();
    this->endPoint = endPoint.toLocal8Bit().toStdString();
    this->buckName = buckName.toLocal8Bit().toStdString();
    client =
        std::make_unique<ObjectStorageClient>(QString::fromLocal8Bit(this->endPoint.c_str()),
                                              QString::fromLocal8Bit(this->accessKeyId.c_str()),
                                              QString::fromLocal8Bit(this->accessSecret.c_str()));
}

void VtOSSServer::on_sig_uploadFile(QString qsAbsolutePath, QString qsRelativeName,
                                    QString qsOssdir)
{
    emit uploadBegin();
    bool ok = false;
    // Without an account there is no client, and the request ends in upLoadError.
    if (client)
    {
        // Both parts are filled in by one arg() call, so a "%1" inside the folder name is not
        // replaced again. "video" and "a.mp4" give "video/a.mp4".
        objectKey = QStringLiteral("%1/%2").arg(qsOssdir, qsRelativeName);
        ok = upload(qsAbsolutePath);
    }
    if (ok)
        emit upLoadSuccess();
    else
        emit upLoadError();
}

bool VtOSSServer::upload(const QString &absolutePath)
{
    QFile file(absolutePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto progress = [](qint64 increment, qint64 transfered, qint64 total) {
        // A fraction, not a percentage: 512 of 2048 bytes gives 0.25.
        const double value = double(transfered) / double(total);
        emit VtOSSServer::instance()->upLoadProgress(value);
        qDebug().nospace() << "increment:" << increment << "  "
                           << "transfered:" << transfered << "  total:" << total
                           << "  progrress:" << value;
    };
    const ObjectStorageClient::Outcome outcome =
        client->putObject(QString::fromLocal8Bit(buckName.c_str()), objectKey, &file, progress);
    return outcome.success;
}

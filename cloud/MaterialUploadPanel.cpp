/*
 * Uploads a list of files one at a time through the shared VtOSSServer, once the market has
 * supplied a storage account. startUpload sends the request, onRequestFinished stores the account
 * and starts the chain, and each success signal moves m_next on and calls uploadNext until the
 * list is used up. The flags m_waitingForAccount and m_uploading mark the two phases, and the
 * handlers use them to ignore signals that do not belong to the current one.
 */
#include "MaterialUploadPanel.h"

#include "VtOSSServer.h"
#include "VtRegisterLoginManager.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Resolution of the bar, which takes whole numbers: a progress of 0.2568 is shown as 257 of 1000.
const int kProgressSteps = 1000;
}

MaterialUploadPanel::MaterialUploadPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labelStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch(1);

    // The upload signals do not say which file they concern, so the handlers take it to be the one
    // at m_next. That holds only while one upload runs at a time.
    VtOSSServer *oss = VtOSSServer::instance();
    connect(oss, &VtOSSServer::upLoadSuccess, this, &MaterialUploadPanel::onUpLoadSuccess);
    connect(oss, &VtOSSServer::upLoadProgress, this, &MaterialUploadPanel::onUpLoadProgress);
    connect(oss, &VtOSSServer::upLoadError, this, &MaterialUploadPanel::onUpLoadError);

    VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
    connect(manager, &VtRegisterLoginManager::requestFinished, this,
            &MaterialUploadPanel::onRequestFinished);
    connect(manager, &VtRegisterLoginManager::requestError, this,
            &MaterialUploadPanel::onRequestError);
    connect(manager, &VtRegisterLoginManager::requestTimeOut, this,
            &MaterialUploadPanel::onRequestTimeOut);
}

void MaterialUploadPanel::addFile(const QString &localPath, const QString &relativeName)
{
    // The path is made absolute here, so a later change of working directory does not affect it.
    // Files added during an upload are still reached, as the list size is checked again before
    // each file.
    const QFileInfo info(localPath);
    m_files.append(qMakePair(info.absoluteFilePath(),
                             relativeName.isEmpty() ? info.fileName() : relativeName));
}

QStringList MaterialUploadPanel::files() const
{
    QStringList paths;
    for (const auto &f : m_files)
        paths << f.first;
    return paths;
}

QString MaterialUploadPanel::statusText() const
{
    return m_status->text();
}

// Does nothing while a request or an upload is under way. m_next is not reset, so a call after a
// failure starts again with the file that failed and skips those already uploaded.
void MaterialUploadPanel::startUpload(const QString &username, const QString &pwd)
{
    if (m_uploading || m_waitingForAccount)
        return;
    // Set before the request goes out, because an answer is acted on only while this flag is true.
    m_waitingForAccount = true;
    VtRegisterLoginManager::instance()->requestClassifiedUse(username, pwd);
}

void MaterialUploadPanel::onRequestFinished(RequestOperator oper, const QByteArray &array)
{
    if (oper != ClassifiedUse && oper != AddSource)
        return;
    // Malformed JSON gives an empty object, so the value is then undefined and is treated like an
    // answer without an account.
    const QJsonValue value =
        QJsonDocument::fromJson(array).object().value(QStringLiteral("ali_oss_info"));
    if (value.isObject())
    {
        const QJsonObject info = value.toObject();
        VtOSSServer::instance()->initOSSAccount(
            info.value(QStringLiteral("accessKeyId")).toString(),
            info.value(QStringLiteral("accessKeySecret")).toString(),
            info.value(QStringLiteral("endpoint")).toString(),
            info.value(QStringLiteral("bucket")).toString());
        // An AddSource answer gets this far too, so it can change the folder for files that have
        // not started yet.
        m_ossDir = info.value(QStringLiteral("oss_dir")).toString();
        m_haveAccount = true;
    }
    // Only the awaited ClassifiedUse answer starts uploads; others just refresh the account.
    if (!m_waitingForAccount || oper != ClassifiedUse)
        return;
    m_waitingForAccount = false;
    // An account kept from an earlier answer is enough, even if this one carried none.
    if (!m_haveAccount)
    {
        fail(tr("未获得存储账号"));
        return;
    }
    // Must be true before the first upload, or its signals would be dropped. With an empty list
    // uploadNext clears it again and reports the end at once.
    m_uploading = true;
    uploadNext();
}

void MaterialUploadPanel::onRequestError(RequestOperator oper, QNetworkReply::NetworkError)
{
    if (oper != ClassifiedUse || !m_waitingForAccount)
        return;
    m_waitingForAccount = false;
    fail(tr("未获得存储账号"));
}

void MaterialUploadPanel::onRequestTimeOut(RequestOperator oper)
{
    if (oper == ClassifiedUse && m_waitingForAccount)
    {
        m_waitingForAccount = false;
        fail(tr("未获得存储账号"));
    }
}

void MaterialUploadPanel::uploadNext()
{
    if (m_next >= m_files.size())
    {
        m_uploading = false;
        m_status->setText(tr("上传完成"));
        emit uploadFinished();
        return;
    }
    const auto &file = m_files.at(m_next);
    m_progressValue = 0;
    m_progress->setValue(0);
    m_status->setText(tr("正在上传: %1").arg(file.second));
    VtOSSServer::instance()->uploadFile(file.first, file.second, m_ossDir);
}

void MaterialUploadPanel::onUpLoadSuccess()
{
    if (!m_uploading)
        return;
    m_progressValue = 1;
    m_progress->setValue(kProgressSteps);
    // Emitted before m_next advances, so a directly connected slot still sees an uploadedCount()
    // without this file.
    emit fileUploaded(m_files.at(m_next).first);
    ++m_next;
    uploadNext();
}

void MaterialUploadPanel::onUpLoadProgress(double value)
{
    if (!m_uploading)
        return;
    // Clamped so that progress() stays within 0 to 1: a reported 1.2 becomes 1.0 and fills the
    // bar.
    m_progressValue = qBound(0.0, value, 1.0);
    m_progress->setValue(qRound(m_progressValue * kProgressSteps));
}

void MaterialUploadPanel::onUpLoadError()
{
    if (!m_uploading)
        return;
    // Cleared before uploadFailed is emitted, so a slot connected to it can call startUpload to
    // retry. m_next stays on the failed file.
    m_uploading = false;
    const QString path = m_files.at(m_next).first;
    fail(tr("上传失败: %1").arg(m_files.at(m_next).second));
    emit uploadFailed(path);
}

// Only shows the text; callers reset their own flag first, and uploadFailed is emitted for upload
// errors alone, not for a missing account.
void MaterialUploadPanel::fail(const QString &text)
{
    m_status->setText(text);
}

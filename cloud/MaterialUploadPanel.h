#pragma once

#include "RequestOperator.h"

#include <QNetworkReply>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;

// The material upload page: takes the storage account from the material
// market's answer and puts its files into the market's folder one after another.
class MaterialUploadPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MaterialUploadPanel(QWidget *parent = nullptr);

    // A local file and its name in the market's folder (its file name when empty).
    void addFile(const QString &localPath, const QString &relativeName = QString());
    QStringList files() const;
    // Asks the market for the storage account; the uploads start with its answer.
    void startUpload(const QString &username, const QString &pwd);

    QString ossDir() const { return m_ossDir; }
    bool isUploading() const { return m_uploading; }
    int uploadedCount() const { return m_next; }
    QString statusText() const;
    double progress() const { return m_progressValue; }

signals:
    void fileUploaded(const QString &localPath);
    void uploadFinished();
    void uploadFailed(const QString &localPath);

private:
    void onRequestFinished(RequestOperator oper, const QByteArray &array);
    void onRequestError(RequestOperator oper, QNetworkReply::NetworkError error);
    void onRequestTimeOut(RequestOperator oper);
    void onUpLoadSuccess();
    void onUpLoadProgress(double value);
    void onUpLoadError();
    void uploadNext();
    void fail(const QString &text);

    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<QPair<QString, QString>> m_files; // absolute path, name in the folder
    int m_next = 0;
    QString m_ossDir;
    bool m_haveAccount = false;
    bool m_waitingForAccount = false;
    bool m_uploading = false;
    double m_progressValue = 0;
};

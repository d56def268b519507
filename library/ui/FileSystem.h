#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class QThread;

// Copies, moves or removes batches of files on a thread of its own and reports
// every file and the progress through signals. One request at a time.
class FileSystem : public QObject
{
    Q_OBJECT
public:
    explicit FileSystem(QObject *parent = nullptr);
    ~FileSystem() override;

    bool isBusy() const;
    // Dropped without any signal while a request is running.
    void requestRemoveFiles(const QStringList &paths);
    void requestClipFiles(const QMap<QString, QString> &srcPathAndDesPathMap, bool cover);
    void requestCopyFiles(const QMap<QString, QString> &srcPathAndDesPathMap, bool cover);

Q_SIGNALS:
    void removeFileRequestSignal(QStringList sFilePathList);
    void clipFileRequestSignal(QMap<QString, QString> srcPathAndDesPathMap, bool cover);
    void copyFileRequestSignal(QMap<QString, QString> srcPathAndDesPathMap, bool cover);
    void fileRemoved(QString sFilePath);
    void fileCopyed(QString sSrcFilePath, QString sDesFilePath);
    void fileCliped(QString sSrcFilePath, QString sDesFilePath);
    void fileRemoveError(QString sFilePath);
    void fileCopyError(QString sSrcFilePath, QString sDesFilePath);
    void fileClipError(QString sSrcFilePath, QString sDesFilePath);
    void processBegin(int max);
    void processChanged(int n);
    void processFinished(int max);

private Q_SLOTS:
    void onRemoveFileRequest(QStringList sFilePathList);
    void onClipFileRequest(QMap<QString, QString> srcPathAndDesPathMap, bool cover);
    void onCopyFileRequest(QMap<QString, QString> srcPathAndDesPathMap, bool cover);

private:
    enum class Transfer
    {
        Copy,
        Clip
    };
    void transfer(const QMap<QString, QString> &map, bool cover, Transfer kind);
    bool tryAccept();

    QThread *mThread = nullptr;
    std::atomic<bool> mBusy{false};
};

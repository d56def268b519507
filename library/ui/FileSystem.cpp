/*
 * Runs file batches in the slots of an object that, when it has no parent, lives in its own
 * thread. A request method first claims the busy flag and then emits a request signal, which Qt
 * queues to that thread if the caller is in another one. The slot handles the files one by one,
 * reports each result, and ends with processFinished, which releases the flag for the next
 * request.
 */
#include "FileSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QThread>

namespace {

// Removes a file, retrying while something else still holds it. True when the
// file is gone afterwards.
bool removeWaiting(const QString &path)
{
    // At most 1000 tries with 10 ms sleeps, so a locked file holds the batch for ten seconds or a
    // little more. A path that does not exist skips the loop and counts as removed.
    for (int i = 0; i < 1000 && QFileInfo::exists(path); ++i)
    {
        QCoreApplication::processEvents();
        QFile::remove(path);
        if (!QFileInfo::exists(path))
            break;
        QThread::msleep(10);
    }
    return !QFileInfo::exists(path);
}

void waitUntilExists(const QString &path)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (QFileInfo::exists(path))
            return;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

FileSystem::FileSystem(QObject *parent) : QObject(parent)
{
    // Queued signals copy their arguments, which needs the map type to be registered.
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    connect(this, &FileSystem::removeFileRequestSignal, this, &FileSystem::onRemoveFileRequest);
    connect(this, &FileSystem::clipFileRequestSignal, this, &FileSystem::onClipFileRequest);
    connect(this, &FileSystem::copyFileRequestSignal, this, &FileSystem::onCopyFileRequest);
    // Connected before an outside receiver can be, so the flag is already clear when a directly
    // called receiver of processFinished asks for the next batch.
    connect(this, &FileSystem::processFinished, this, [this] { mBusy = false; });
    // The thread cannot be a child of an object that is moved into it, so the
    // worker deletes it itself.
    mThread = new QThread;
    if (!parent)
        moveToThread(mThread);
    mThread->start(QThread::InheritPriority);
}

FileSystem::~FileSystem()
{
    // quit takes effect once the running slot has returned, so wait can block until the current
    // batch is done. A QThread must not be deleted while it still runs.
    mThread->quit();
    mThread->wait();
    delete mThread;
}

bool FileSystem::isBusy() const
{
    return mBusy;
}

bool FileSystem::tryAccept()
{
    bool expected = false;
    // Test and set are one atomic step: of two threads calling at once, one changes false to true
    // and wins, the other gets false.
    return mBusy.compare_exchange_strong(expected, true);
}

void FileSystem::requestRemoveFiles(const QStringList &paths)
{
    if (tryAccept())
        Q_EMIT removeFileRequestSignal(paths);
}

void FileSystem::requestClipFiles(const QMap<QString, QString> &map, bool cover)
{
    if (tryAccept())
        Q_EMIT clipFileRequestSignal(map, cover);
}

void FileSystem::requestCopyFiles(const QMap<QString, QString> &map, bool cover)
{
    if (tryAccept())
        Q_EMIT copyFileRequestSignal(map, cover);
}

void FileSystem::onRemoveFileRequest(QStringList sFilePathList)
{
    Q_EMIT processBegin(sFilePathList.size());
    for (int i = 0; i < sFilePathList.size(); ++i)
    {
        const QString &path = sFilePathList.at(i);
        if (removeWaiting(path))
            Q_EMIT fileRemoved(path);
        else
            Q_EMIT fileRemoveError(path);
        // The index counts from 0, so three files report 0, 1, 2 and then processFinished(3). An
        // empty list still begins and finishes, which frees the flag.
        Q_EMIT processChanged(i);
    }
    Q_EMIT processFinished(sFilePathList.size());
}

void FileSystem::onClipFileRequest(QMap<QString, QString> srcPathAndDesPathMap, bool cover)
{
    transfer(srcPathAndDesPathMap, cover, Transfer::Clip);
}

void FileSystem::onCopyFileRequest(QMap<QString, QString> srcPathAndDesPathMap, bool cover)
{
    transfer(srcPathAndDesPathMap, cover, Transfer::Copy);
}

void FileSystem::transfer(const QMap<QString, QString> &map, bool cover, Transfer kind)
{
    auto failed = [this, kind](const QString &src, const QString &des) {
        if (kind == Transfer::Copy)
            Q_EMIT fileCopyError(src, des);
        else
            Q_EMIT fileClipError(src, des);
    };
    Q_EMIT processBegin(map.size());
    int i = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it, ++i)
    {
        const QString &src = it.key();
        const QString &des = it.value();
        // QFile's copy and rename refuse to overwrite, so an existing target has to go first.
        // Without cover it is left alone and the file is reported as failed.
        if (QFileInfo::exists(des) && (!cover || !removeWaiting(des)))
        {
            failed(src, des);
        }
        else if (kind == Transfer::Copy ? QFile::copy(src, des) : QFile::rename(src, des))
        {
            waitUntilExists(des);
            if (kind == Transfer::Copy)
                Q_EMIT fileCopyed(src, des);
            else
                Q_EMIT fileCliped(src, des);
        }
        else
        {
            failed(src, des);
        }
        Q_EMIT processChanged(i);
    }
    Q_EMIT processFinished(map.size());
}

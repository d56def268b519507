#pragma once

#include <QString>

#include <functional>

// Opening files of a drive without ever blocking or touching what is no file:
// a path is first opened with O_PATH (which opens nothing, follows no link and
// cannot block), and only a regular file or a folder is then opened for
// reading, through that handle and without blocking. Pipes, devices and
// sockets are never opened.
class FileHandles
{
public:
    // An O_PATH handle of the local path (the last part is not followed); -1 on failure.
    static int openPath(const QString &localPath);
    // A descriptor for reading of the file or folder behind an O_PATH handle;
    // -1 when it is anything else or cannot be opened. Never blocks.
    static int reopenForReading(int pathFd);
    // reopenForReading of a local path; the caller closes it.
    static int openForReading(const QString &localPath);
    // use() on an O_PATH handle of the local path, or on a descriptor for
    // reading behind a handle, closed afterwards; false when there is none.
    static bool withPathHandle(const QString &localPath, const std::function<bool(int)> &use);
    static bool withReadable(int pathFd, const std::function<bool(int)> &use);
};

#include "SavedFile.h"

#include <QCoreApplication>
#include <QSaveFile>

bool SavedFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    // Unbuffered: each write reaches the system at once and reports its own failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // A short write is retried, so that the system names the reason (EFBIG, ENOSPC).
    qint64 written = 0;
    while (written < bytes.size())
    {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size() || !file.flush() || file.size() != bytes.size())
    {
        QString reason = file.errorString();
        if (file.error() == QFileDevice::NoError || reason.isEmpty())
            reason = QCoreApplication::translate("SavedFile", "磁盘空间不足，文件没有写完");
        return fail(reason);
    }
    if (!file.commit())
    {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

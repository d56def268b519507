#include "SafeFileWriter.h"

#include <QCoreApplication>
#include <QSaveFile>

bool SafeFileWriter::write(const QString &path, const QByteArray &data, QString *error)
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
    while (written < data.size())
    {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != data.size() || !file.flush() || file.size() != data.size())
    {
        QString reason = file.errorString();
        if (file.error() == QFileDevice::NoError || reason.isEmpty())
            reason = QCoreApplication::translate("SafeFileWriter", "磁盘空间不足，文件没有写完");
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

#include "AtomicFileWriter.h"

#include <QSaveFile>

bool AtomicFileWriter::write(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false; // not committed: the temporary file goes
    };
    // Unbuffered, so that a short write shows here and the retry reports the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    qint64 done = 0;
    while (done < data.size())
    {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    return file.commit() || fail();
}

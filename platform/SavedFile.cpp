#include "SavedFile.h"

#include <QSaveFile>

bool SavedFile::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // commit() does not see a failure of the last buffered write: flush first.
    if (f.write(bytes) != bytes.size() || !f.flush())
    {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

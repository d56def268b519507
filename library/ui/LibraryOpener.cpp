#include "LibraryOpener.h"

#include "Explorer.h"
#include "Setting.h"

#include <QDir>
#include <QFileInfo>

LibraryOpener::Result LibraryOpener::open(const QString &dbPath)
{
    const QFileInfo info(dbPath);
    QDir dir = info.absoluteDir();
    if (!dir.cdUp())
        return NoParentFolder;
    Setting::instance()->setResourceDb(dir.absolutePath(), info.completeBaseName());
    QString error;
    return Explorer::instance()->openLibrary(dbPath, error) ? Opened : OpenFailed;
}

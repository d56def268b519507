#include "ResourceDropImporter.h"

#include "Explorer.h"
#include "FolderSelector.h"
#include "ICommon.h"
#include "VtMessageBox.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

QStringList ResourceDropImporter::pathsOfUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
    {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (path.isEmpty())
            continue;
        if (QFileInfo(path).isFile())
            paths << path;
        else
            paths << ICommon::collectFilesRecursively(path);
    }
    return paths;
}

IResourcePtrList ResourceDropImporter::addReplacing(const QStringList &paths, QWidget *parent,
                                                    const QString &title, const QString &text)
{
    IExplorer *explorer = Explorer::instance();
    QStringList duplicates;
    for (const QString &path : paths)
    {
        if (IResourcePtr res = explorer->resourceByPath(path))
            duplicates << res->path();
    }
    QString error;
    if (!duplicates.isEmpty() &&
        VtMessageBox::question(
            parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
            {{QMessageBox::Yes, QCoreApplication::translate("ResourceDropImporter", "是")},
             {QMessageBox::No, QCoreApplication::translate("ResourceDropImporter", "否")}})
            == QMessageBox::Yes)
        explorer->removeResources(duplicates, error);
    return explorer->addResources(paths, error);
}

void ResourceDropImporter::importUrls(const QList<QUrl> &urls, QWidget *parent,
                                      const QString &title, const QString &text)
{
    if (urls.isEmpty())
        return;
    const IResourcePtrList added = addReplacing(pathsOfUrls(urls), parent, title, text);
    IExplorer *explorer = Explorer::instance();
    QString error;
    QStringList addedPaths;
    for (const IResourcePtr &res : added)
        addedPaths << res->path();
    for (const IFolderPtr &folder : FolderSelector::instance()->selectedFolders())
    {
        if (folder && folder->type() == 0)
            explorer->addResourcesToFolder(addedPaths, folder->id(), error);
    }
}

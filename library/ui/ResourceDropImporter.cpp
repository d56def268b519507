#include "ResourceDropImporter.h"

#include "Explorer.h"
#include "ICommon.h"
#include "VtFileDialogs.h"
#include "VtMessageBox.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

QStringList ResourceDropImporter::filesOfFolder(const QString &folder, QStringList &failures)
{
    QStringList undecodable;
    const QStringList files = ICommon::collectFilesRecursively(folder, &undecodable);
    if (!undecodable.isEmpty())
        failures << QCoreApplication::translate("ResourceDropImporter",
                                                "%1个文件名无法识别，已跳过")
                            .arg(undecodable.size()) +
                        QLatin1Char('\n') + undecodable.join(QLatin1Char('\n'));
    return files;
}

QStringList ResourceDropImporter::pathsOfUrls(const QList<QUrl> &urls, QStringList *failures)
{
    QStringList paths;
    QStringList unnamed;
    for (const QUrl &url : urls)
    {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (path.isEmpty())
            continue;
        if (QFileInfo(path).isFile())
            paths << path;
        else
            paths << filesOfFolder(path, unnamed);
    }
    if (failures)
        *failures << unnamed;
    return paths;
}

IResourcePtrList ResourceDropImporter::addReplacing(const QStringList &paths, QWidget *parent,
                                                    const QString &title, const QString &text,
                                                    QStringList failures)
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
             {QMessageBox::No, QCoreApplication::translate("ResourceDropImporter", "否")}}) ==
            QMessageBox::Yes &&
        !explorer->removeResources(duplicates, error) && !error.isEmpty())
        failures << error;
    return addReporting(paths, parent, failures);
}

IResourcePtrList ResourceDropImporter::addReporting(const QStringList &paths, QWidget *parent,
                                                    QStringList failures)
{
    // The facade puts the new records into the selected stored folders itself.
    QString error;
    const IResourcePtrList added = Explorer::instance()->addResources(paths, error);
    if (!error.isEmpty())
        failures << error;
    if (!failures.isEmpty())
        VtMessageBox::warning(
            parent, QCoreApplication::translate("ResourceDropImporter", "导入失败"),
            QCoreApplication::translate("ResourceDropImporter", "已添加 %1 个文件。\n%2")
                .arg(added.size())
                .arg(failures.join(QLatin1Char('\n'))));
    return added;
}

void ResourceDropImporter::importUrls(const QList<QUrl> &urls, QWidget *parent,
                                      const QString &title, const QString &text)
{
    if (urls.isEmpty())
        return;
    QStringList failures;
    const QStringList paths = pathsOfUrls(urls, &failures);
    addReplacing(paths, parent, title, text, failures);
}

bool ResourceDropImporter::chooseFolderFiles(QWidget *parent, QStringList &paths,
                                             QStringList &failures)
{
    const QString dir = VtFileDialogs::getExistingDirectory(
        parent, QStringLiteral("libraryResources"),
        QCoreApplication::translate("ClassificationManagerPanel", "选择文件夹"),
        QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return false;
    paths = filesOfFolder(dir, failures);
    return true;
}

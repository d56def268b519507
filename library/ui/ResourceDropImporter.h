#pragma once

#include "IResource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// Adds files dropped from outside the program to the library and to every
// selected stored folder, asking once whether files already present are replaced.
class ResourceDropImporter
{
public:
    // Local files of the URLs; folders give every file below them. Names below a folder
    // that cannot be decoded are counted into failures.
    static QStringList pathsOfUrls(const QList<QUrl> &urls, QStringList *failures = nullptr);
    // Every file below the folder; the names that cannot be decoded go into failures,
    // counted and named.
    static QStringList filesOfFolder(const QString &folder, QStringList &failures);
    // Asks for a folder of resources and gives every file below it (as filesOfFolder);
    // false when the user chose none.
    static bool chooseFolderFiles(QWidget *parent, QStringList &paths, QStringList &failures);
    // Adds the paths; when some are present already, asks whether they are replaced
    // (removed first, so they come back as new records). Returns the new records.
    static IResourcePtrList addReplacing(const QStringList &paths, QWidget *parent,
                                         const QString &title, const QString &text,
                                         QStringList failures = {});
    // Adds the paths; every failure (and those given) in one box with how many were added.
    static IResourcePtrList addReporting(const QStringList &paths, QWidget *parent,
                                         QStringList failures = {});
    // The question box gets parent, title and text from the caller.
    static void importUrls(const QList<QUrl> &urls, QWidget *parent, const QString &title,
                           const QString &text);
};

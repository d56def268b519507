#pragma once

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
    // Local files of the URLs; folders give every file below them.
    static QStringList pathsOfUrls(const QList<QUrl> &urls);
    // The question box gets parent, title and text from the caller.
    static void importUrls(const QList<QUrl> &urls, QWidget *parent, const QString &title,
                           const QString &text);
};

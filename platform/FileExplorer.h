#pragma once

#include <QString>
#include <QStringList>

// Shows a file selected in the desktop's file manager ("explorer /select,<path>").
// Here the desktop opens the file's folder. Every request is recorded; tests switch the real start
// off.
class FileExplorer
{
public:
    struct Request
    {
        QString program;
        QStringList arguments;
    };
    static bool showFileSelected(const QString &path);
    static QList<Request> requests();
    static void clearRequests();
    static void setLaunchEnabled(bool enabled);
};

#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

// Opens a file, a folder or a web address outside the program with the
// desktop's handler. When nothing opens (the file is missing, no handler or
// no xdg-open, the handler ends at once with an error) one message names what
// could not be opened and where it is.
class VtExternalOpen
{
    Q_DECLARE_TR_FUNCTIONS(VtExternalOpen)

public:
    // Stand-in for the desktop: gets the local path or the web address and
    // returns whether it opened.
    using Opener = std::function<bool(const QString &target)>;

    // `what` is the translated name of the target ("说明书", "输出目录").
    static bool openFile(QWidget *parent, const QString &what, const QString &path);
    static bool openUrl(QWidget *parent, const QString &what, const QString &url);

    // An empty opener restores the desktop's.
    static void setOpener(Opener opener);

    // The text of the message.
    static QString failureText(const QString &what, const QString &where);

private:
    static bool open(QWidget *parent, const QString &what, const QString &target, bool local);
};

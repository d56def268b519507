#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// ShellExecute-like starts: the verb "open" opens a document or web address with
// the desktop's handler, or starts a program; "runas" starts a program (without
// elevation here). Every launch is recorded; tests read the record or switch the
// real start off.
class ShellLauncher
{
public:
    enum ShowCommand
    {
        Hide = 0,
        ShowNormal = 1,
        Show = 5
    };

    struct Launch
    {
        QString verb;
        QString file;
        QString parameters;
        QString directory;
        int show = ShowNormal;
        bool started = false;
    };

    // Returns true when the program or handler was started. Parameters are split
    // like a command line (quotes group words); no shell is involved.
    static bool execute(const QString &verb, const QString &file,
                        const QString &parameters = QString(), const QString &directory = QString(),
                        int show = ShowNormal);

    // Launches of this process, oldest first.
    static QList<Launch> launches();
    static void clearLaunches();

    // False: record only, start nothing. Also off when VT_SHELL_DRY_RUN=1.
    static void setLaunchEnabled(bool enabled);
    static bool launchEnabled();

    // When VT_SHELL_LAUNCH_LOG names a file, each launch is appended to it as one
    // tab-separated line: verb, file, parameters, directory, show, started.
    static QString launchLogPath();

    // The program and arguments a launch would run (empty program: not startable).
    static bool resolve(const QString &verb, const QString &file, const QString &parameters,
                        const QString &directory, QString *program, QStringList *arguments);
};

#include "ShellLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

QMutex &launchMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<ShellLauncher::Launch> &launchList()
{
    static QList<ShellLauncher::Launch> list;
    return list;
}

bool &enabledFlag()
{
    static bool enabled = true;
    return enabled;
}

void appendToLog(const ShellLauncher::Launch &launch)
{
    const QString path = ShellLauncher::launchLogPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QStringList fields{launch.verb,
                             launch.file,
                             launch.parameters,
                             launch.directory,
                             QString::number(launch.show),
                             launch.started ? "1" : "0"};
    file.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
}

bool isWebAddress(const QString &file)
{
    const QUrl url(file);
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

} // namespace

QString ShellLauncher::launchLogPath()
{
    return qEnvironmentVariable("VT_SHELL_LAUNCH_LOG");
}

void ShellLauncher::setLaunchEnabled(bool enabled)
{
    QMutexLocker lock(&launchMutex());
    enabledFlag() = enabled;
}

bool ShellLauncher::launchEnabled()
{
    QMutexLocker lock(&launchMutex());
    return enabledFlag() && qEnvironmentVariable("VT_SHELL_DRY_RUN") != QLatin1String("1");
}

QList<ShellLauncher::Launch> ShellLauncher::launches()
{
    QMutexLocker lock(&launchMutex());
    return launchList();
}

void ShellLauncher::clearLaunches()
{
    QMutexLocker lock(&launchMutex());
    launchList().clear();
}

bool ShellLauncher::resolve(const QString &verb, const QString &file, const QString &parameters,
                            const QString &directory, QString *program, QStringList *arguments)
{
    program->clear();
    arguments->clear();
    const QString v = verb.isEmpty() ? QStringLiteral("open") : verb.toLower();
    if (v != QLatin1String("open") && v != QLatin1String("runas"))
        return false;
    if (file.isEmpty())
        return false;

    if (isWebAddress(file))
    {
        if (v != QLatin1String("open"))
            return false;
        *program = QStringLiteral("xdg-open");
        *arguments = QStringList{file};
        return true;
    }

    // Windows paths may use backslashes; a relative file is taken from the
    // working directory (or the current one).
    QString path = QDir::fromNativeSeparators(QString(file).replace(QLatin1Char('\\'), '/'));
    if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path.chop(4);
    QFileInfo info(path);
    if (info.isRelative())
        info = QFileInfo(QDir(directory.isEmpty() ? QDir::currentPath() : directory), path);
    if (!info.exists())
        return false;

    if (info.isFile() && info.isExecutable())
    {
        *program = info.absoluteFilePath();
        *arguments = QProcess::splitCommand(parameters);
        return true;
    }
    // A document or folder opens with the desktop's handler.
    if (v != QLatin1String("open"))
        return false;
    *program = QStringLiteral("xdg-open");
    *arguments = QStringList{info.absoluteFilePath()};
    return true;
}

bool ShellLauncher::execute(const QString &verb, const QString &file, const QString &parameters,
                            const QString &directory, int show)
{
    Launch launch{verb, file, parameters, directory, show, false};
    QString program;
    QStringList arguments;
    if (resolve(verb, file, parameters, directory, &program, &arguments) && launchEnabled())
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        if (!directory.isEmpty())
            process.setWorkingDirectory(directory);
        launch.started = process.startDetached();
    }
    {
        QMutexLocker lock(&launchMutex());
        launchList().append(launch);
    }
    appendToLog(launch);
    return launch.started;
}

#include "UpdaterRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

QString UpdaterRun::program()
{
    return qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/VtUpdaterPro");
}

void UpdaterRun::start(QProcess &process, const QString &folder,
                       const QStringList &extraEnvironment, const QString &programPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &entry : extraEnvironment)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProgram(programPath.isEmpty() ? program() : programPath);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    process.waitForStarted(5000);
}

bool UpdaterRun::waitForEnd(QProcess &process, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return process.state() == QProcess::NotRunning;
}

QStringList UpdaterRun::logMessages(const QString &logPath, bool *wellFormed)
{
    if (wellFormed)
        *wellFormed = true;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    if (wellFormed && !all.isEmpty() && !all.endsWith("\r\n"))
        *wellFormed = false;
    static const QRegularExpression stamped(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(：.*)$"));
    QStringList messages;
    for (const QByteArray &raw : all.split('\n'))
    {
        if (raw.isEmpty())
            continue;
        if (wellFormed && !raw.endsWith('\r'))
            *wellFormed = false;
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        const QRegularExpressionMatch match = stamped.match(line);
        if (match.hasMatch())
        {
            messages.append(match.captured(1));
        }
        else
        {
            if (wellFormed && !line.isEmpty() && !line.startsWith(QLatin1String("Rename the file")))
                *wellFormed = false;
            if (!line.isEmpty())
                messages.append(line);
        }
    }
    return messages;
}

bool UpdaterRun::waitForLogLine(const QString &logPath, const QString &message, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs)
    {
        for (const QString &line : logMessages(logPath))
        {
            if (line.startsWith(message))
                return true;
        }
        QTest::qWait(20);
    }
    return false;
}

QVariant UpdaterRun::setting(const QString &key)
{
    QSettings settings(QStringLiteral("UpdateTools"), QStringLiteral("ToolsSoft"));
    settings.sync();
    return settings.value(key);
}

void UpdaterRun::setSettings(const QVariantMap &values)
{
    QSettings settings(QStringLiteral("UpdateTools"), QStringLiteral("ToolsSoft"));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
}

QString UpdaterRun::downloadFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") +
           QStringLiteral("/UpdateTools/ToolsSoft/download");
}

void UpdaterRun::recordDownload(const QString &version)
{
    const QString folder = downloadFolder();
    QJsonArray files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.append(QJsonObject{
            {"Path", QDir(folder).relativeFilePath(path)},
            {"Size", double(QFileInfo(path).size())},
            {"Sha256",
             QString::fromLatin1(
                 QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())}});
    }
    QFile record(folder + QStringLiteral(".json"));
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(QJsonDocument(QJsonObject{{"Version", version}, {"Files", files}}).toJson());
}

QMap<QString, QByteArray> UpdaterRun::treeHashes(const QString &folder, const QStringList &leftOut)
{
    QMap<QString, QByteArray> hashes;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative == QLatin1String("autoUpdate_error.log") ||
            relative == QLatin1String("VtUpdaterPro.lock") || leftOut.contains(relative))
            continue;
        QFile file(path);
        if (it.fileInfo().isSymLink())
            hashes.insert(relative, "link " + it.fileInfo().symLinkTarget().toUtf8());
        else if (it.fileInfo().isDir())
            hashes.insert(relative + '/', QByteArray());
        else if (file.open(QIODevice::ReadOnly))
            hashes.insert(
                relative,
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        else
            hashes.insert(relative, "<unreadable>");
    }
    return hashes;
}

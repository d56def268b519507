#include "SystemCommands.h"

#include <QAtomicPointer>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
QAtomicPointer<SystemCommands> g_override;

// Flag of a neighbour entry whose hardware address is known.
constexpr int kCompleteFlag = 0x2;
} // namespace

SystemCommands::SystemCommands() : m_neighbourTablePath(QStringLiteral("/proc/net/arp"))
{}

SystemCommands::~SystemCommands() = default;

SystemCommands *SystemCommands::instance()
{
    static SystemCommands real;
    SystemCommands *current = g_override.loadAcquire();
    return current ? current : &real;
}

void SystemCommands::setInstance(SystemCommands *commands)
{
    g_override.storeRelease(commands);
}

CommandResult SystemCommands::run(const QString &program, const QStringList &arguments,
                                  const CommandOptions &options)
{
    CommandResult result;
    QProcess process;
    if (!options.environment.isEmpty())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = options.environment.constBegin(); it != options.environment.constEnd(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
    }
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(options.startTimeoutMs))
    {
        if (process.state() != QProcess::NotRunning)
        {
            process.kill();
            process.waitForFinished(-1);
        }
        return result;
    }
    process.closeWriteChannel();
    result.started = true;

    if (!process.waitForFinished(options.finishTimeoutMs) &&
        process.state() != QProcess::NotRunning)
    {
        process.kill();
        process.waitForFinished(-1);
    }
    else
    {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        if (result.finished)
            result.exitCode = process.exitCode();
    }
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    return result;
}

QString SystemCommands::neighbourTablePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_neighbourTablePath;
}

void SystemCommands::setNeighbourTablePath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_neighbourTablePath = path;
}

QString SystemCommands::neighbourMacAddress(const QString &address) const
{
    QFile file(neighbourTablePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Files under /proc report size 0: read to the end instead.
    return macAddressFromTable(file.readAll(), address);
}

QString SystemCommands::macAddressFromTable(const QByteArray &table, const QString &address)
{
    static const QRegularExpression macPattern(
        QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    const QList<QByteArray> lines = table.split('\n');
    // The first line holds the column headings.
    for (int i = 1; i < lines.size(); ++i)
    {
        const QStringList fields =
            QString::fromLatin1(lines.at(i)).simplified().split(QLatin1Char(' '));
        if (fields.size() < 4 || fields.at(0) != address)
            continue;
        bool ok = false;
        const int flags = fields.at(2).toInt(&ok, 0);
        const QString mac = fields.at(3);
        if (!ok || !(flags & kCompleteFlag) || !macPattern.match(mac).hasMatch() ||
            mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        return mac.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return QString();
}

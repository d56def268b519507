#include "myThread.h"

#include "SystemCommands.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
// The ping tool's own defaults of the Windows command: four echo requests.
const QStringList kVisibleArguments{QStringLiteral("-c"), QStringLiteral("4")};
// One echo request with a time-to-live of 2, waiting as long as that command does.
const QStringList kShortArguments{QStringLiteral("-c"), QStringLiteral("1"),  QStringLiteral("-t"),
                                  QStringLiteral("2"),  QStringLiteral("-W"), QStringLiteral("4")};
} // namespace

myThread::myThread(const QString &ip) : address(ip), process(new QProcess(this))
{
    connect(this, &QThread::started, this, &myThread::StartThread);
    connect(process, &QProcess::readyReadStandardOutput, this, &myThread::readResult);
}

void myThread::run()
{
    // The address is one argument of its own; no shell reads it.
    SystemCommands::instance()->run(QStringLiteral("ping"), kShortArguments + QStringList{address});
}

void myThread::StartThread()
{
    if (process->state() != QProcess::NotRunning)
        return;
    // Output in the tool's plain language, so that it can be judged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral("ping"), kVisibleArguments + QStringList{address},
                   QIODevice::ReadWrite);
}

void myThread::readResult()
{
    QProcess *source = qobject_cast<QProcess *>(sender());
    if (!source)
        return;
    const QByteArray bytes = source->readAllStandardOutput();
    emit SendText(bytes);
    switch (judge(QString::fromLocal8Bit(bytes)))
    {
    case Failed:
        emit commandFailed(address);
        break;
    case Succeeded:
        emit commandSuccess(address);
        break;
    case NoVerdict:
        break;
    }
}

myThread::Verdict myThread::judge(const QString &chunk)
{
    if (!chunk.contains(QLatin1Char('%')))
        return NoVerdict;
    if (chunk.contains(tr("无法访问目标主机")) ||
        chunk.contains(QLatin1String("Destination Host Unreachable"), Qt::CaseInsensitive))
        return Failed;

    int loss = 0;
    // "N% packet loss" of this system's ping; else the figure in the first brackets.
    static const QRegularExpression lossPattern(QStringLiteral("(\\d+)(\\.\\d+)?% packet loss"));
    const QRegularExpressionMatch match = lossPattern.match(chunk);
    if (match.hasMatch())
    {
        loss = match.captured(1).toInt();
    }
    else
    {
        const int open = chunk.indexOf(QLatin1Char('('));
        const int close = chunk.indexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
        {
            QString figure = chunk.mid(open + 1, close - open - 1);
            figure = figure.left(figure.indexOf(QLatin1Char('%')));
            loss = figure.toInt();
        }
    }
    return loss == 100 ? Failed : Succeeded;
}

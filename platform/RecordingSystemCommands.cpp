#include "RecordingSystemCommands.h"

#include <QMutexLocker>

void RecordingSystemCommands::setResult(const QString &program, const CommandResult &result)
{
    QMutexLocker lock(&m_callMutex);
    m_results.insert(program, result);
}

void RecordingSystemCommands::setDefaultResult(const CommandResult &result)
{
    QMutexLocker lock(&m_callMutex);
    m_defaultResult = result;
}

QList<RecordingSystemCommands::Call> RecordingSystemCommands::calls() const
{
    QMutexLocker lock(&m_callMutex);
    return m_calls;
}

void RecordingSystemCommands::clearCalls()
{
    QMutexLocker lock(&m_callMutex);
    m_calls.clear();
}

CommandResult RecordingSystemCommands::run(const QString &program, const QStringList &arguments,
                                           const CommandOptions &options)
{
    QMutexLocker lock(&m_callMutex);
    m_calls.append(Call{program, arguments, options});
    return m_results.value(program, m_defaultResult);
}

CommandResult RecordingSystemCommands::finishedResult(int exitCode, const QByteArray &output)
{
    CommandResult result;
    result.started = true;
    result.finished = true;
    result.exitCode = exitCode;
    result.output = output;
    return result;
}

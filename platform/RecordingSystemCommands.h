#pragma once

#include "SystemCommands.h"

#include <QList>
#include <QMap>
#include <QMutex>

// A stand-in for the system's tools: records every run and answers with scripted
// results, starting nothing. Install it with SystemCommands::setInstance().
class RecordingSystemCommands : public SystemCommands
{
public:
    struct Call
    {
        QString program;
        QStringList arguments;
        CommandOptions options;
    };

    // The answer to every run of the program; programs without one get the
    // default result (not started, as for a missing program).
    void setResult(const QString &program, const CommandResult &result);
    void setDefaultResult(const CommandResult &result);

    QList<Call> calls() const;
    void clearCalls();

    CommandResult run(const QString &program, const QStringList &arguments,
                      const CommandOptions &options = CommandOptions()) override;

    // A finished run with the exit code and output.
    static CommandResult finishedResult(int exitCode, const QByteArray &output = QByteArray());

private:
    mutable QMutex m_callMutex;
    QList<Call> m_calls;
    QMap<QString, CommandResult> m_results;
    CommandResult m_defaultResult;
};

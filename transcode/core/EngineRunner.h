#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// One engine run context, owned by one worker: runs an argument vector on the
// calling thread and offers the progress and stop hooks to other threads. The
// program uses the in-process engine; tests install an engine of their own.
class EngineRunner
{
public:
    using Factory = std::function<std::unique_ptr<EngineRunner>()>;

    virtual ~EngineRunner() = default;

    // One whole run; returns the engine's exit code.
    virtual int run(int argc, char **argv) = 0;
    // Whole seconds of output written by the current (or last) run.
    virtual qint64 progressSeconds() const = 0;
    // The current run ends at its next check; does not wait.
    virtual void requestStop() = 0;
    // Sets the progress to 0 before a new run; called while no run is in progress.
    virtual void resetProgress() {}
    // The error messages of the last run, empty when it logged none.
    virtual QString lastError() const { return QString(); }

    // Notes n engine runs about to run at once in this process (-n takes them back), so
    // that each run's automatic thread counts are its share of the processors.
    static void planConcurrentRuns(int n);

    // A new context from the installed factory (the in-process engine by default).
    static std::unique_ptr<EngineRunner> create();
    // Replaces the factory for runners created from now on; empty restores the default.
    static void setFactory(Factory factory);
};

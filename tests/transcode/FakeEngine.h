#pragma once

#include "EngineRunner.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>

// Stands in for the transcoding engine: records every vector, writes the files named
// after "-y", advances its progress, resets its stop flag at the start of a run like
// the engine does, and ends with 255 when stopped.
class FakeEngine : public EngineRunner
{
public:
    struct Behaviour
    {
        int runMs = 100;
        int result = 0;
        // Time between the start of the run and the reset of the stop flag.
        int holdBeforeResetMs = 0;
    };
    struct Record
    {
        QList<QByteArray> argv;
        const FakeEngine *engine = nullptr;
        qint64 startMs = 0;
        qint64 endMs = -1;
        int result = 0;
        QString source() const { return argv.size() > 2 ? QString::fromUtf8(argv[2]) : QString(); }
    };

    // Installs the fake as the engine of every worker created from now on.
    static void install();
    static void uninstall();
    static void reset();
    static void setDefault(const Behaviour &behaviour);
    static void setBehaviour(const QString &source, const Behaviour &behaviour);
    static QList<Record> records();
    static QList<Record> recordsFor(const QString &source);
    static qint64 nowMs();
    // Largest number of runs that were in progress at the same time.
    static int maxConcurrent();

    int run(int argc, char **argv) override;
    qint64 progressSeconds() const override { return m_progress.load(); }
    void requestStop() override { m_stop.store(1); }
    // Like the engine's context: the next run's progress starts from 0.
    void resetProgress() override { m_progress.store(0); }

private:
    std::atomic<int> m_progress{0};
    std::atomic<int> m_stop{0};
};

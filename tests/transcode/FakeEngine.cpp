/*
 * Simulates engine runs for the tests, with timing and result chosen per source file. Behaviours
 * and records live in one process-wide State, because the pool's workers create their own
 * FakeEngine objects and run them on other threads. Tests set behaviours first, let the pool call
 * run(), then read copies of the records. The mutex guards State, while progress and stop flag are
 * atomics of the single engine.
 */
#include "FakeEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QThread>

namespace {
struct State
{
    QMutex lock;
    FakeEngine::Behaviour fallback;
    QMap<QString, FakeEngine::Behaviour> behaviours;
    QList<FakeEngine::Record> records;
    int running = 0;
    int maxRunning = 0;
};
State &state()
{
    static State s;
    return s;
}
// One clock for the whole process, started on first use, so times recorded by different workers
// can be compared.
QElapsedTimer &runClock()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

void FakeEngine::install()
{
    EngineRunner::setFactory([] { return std::make_unique<FakeEngine>(); });
}

void FakeEngine::uninstall()
{
    EngineRunner::setFactory({});
}

// Call this only while no run is in progress: run() keeps an index into records and uses it again
// when it ends.
void FakeEngine::reset()
{
    QMutexLocker l(&state().lock);
    state().fallback = Behaviour();
    state().behaviours.clear();
    state().records.clear();
    state().running = state().maxRunning = 0;
}

void FakeEngine::setDefault(const Behaviour &behaviour)
{
    QMutexLocker l(&state().lock);
    state().fallback = behaviour;
}

void FakeEngine::setBehaviour(const QString &source, const Behaviour &behaviour)
{
    QMutexLocker l(&state().lock);
    state().behaviours.insert(source, behaviour);
}

QList<FakeEngine::Record> FakeEngine::records()
{
    QMutexLocker l(&state().lock);
    return state().records;
}

QList<FakeEngine::Record> FakeEngine::recordsFor(const QString &source)
{
    QList<Record> out;
    // records() takes the lock itself and returns a copy; holding the non-recursive mutex around
    // this call would deadlock.
    for (const Record &r : records())
        if (r.source() == source)
            out << r;
    return out;
}

qint64 FakeEngine::nowMs()
{
    return runClock().elapsed();
}

int FakeEngine::maxConcurrent()
{
    QMutexLocker l(&state().lock);
    return state().maxRunning;
}

int FakeEngine::run(int argc, char **argv)
{
    Record record;
    for (int i = 0; i < argc; ++i)
        record.argv << QByteArray(argv[i]);
    record.engine = this;
    record.startMs = nowMs();
    Behaviour b;
    int index;
    {
        QMutexLocker l(&state().lock);
        b = state().behaviours.value(record.source(), state().fallback);
        index = state().records.size();
        state().records << record;
        state().maxRunning = qMax(state().maxRunning, ++state().running);
    }
    if (b.holdBeforeResetMs > 0)
        QThread::msleep(ulong(b.holdBeforeResetMs));
    // A stop requested during the hold above is wiped here, so the caller has to ask again.
    m_stop.store(0);
    m_progress.store(0);
    // Outputs are written at the start, so they already exist while the run is in progress.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-y") == 0)
        {
            QFile out(QString::fromUtf8(argv[i + 1]));
            if (out.open(QIODevice::WriteOnly))
                out.write("fake output");
        }
    int result = b.result;
    const qint64 start = nowMs();
    while (nowMs() - start < b.runMs)
    {
        if (m_stop.load())
        {
            result = 255;
            break;
        }
        // Progress gains 1 per 10 ms: 900 ms into a run it reads 90.
        m_progress.store(int((nowMs() - start) / 10));
        QThread::msleep(5);
    }
    {
        QMutexLocker l(&state().lock);
        state().records[index].endMs = nowMs();
        state().records[index].result = result;
        --state().running;
    }
    return result;
}

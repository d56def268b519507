/*
 * Hands out the objects that carry out engine runs: from an installed factory if there is one,
 * otherwise a default picked at compile time by VT_HAVE_ENGINE. In an engine build, one
 * process-wide log callback feeds a per-thread error list, so runs on different threads keep their
 * messages apart. The factory is shared by the whole process and is read and replaced under one
 * mutex.
 */
#include "EngineRunner.h"

#ifdef VT_HAVE_ENGINE
#include "TranscodeEngine.h"

extern "C" {
#include <libavutil/log.h>
}
#endif

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdarg>
#include <mutex>

namespace {
#ifdef VT_HAVE_ENGINE
// Error lines the engine logs on the thread of a run, kept for the user; everything
// still goes to the libraries' own output.
thread_local QStringList *t_errors = nullptr;

void logCallback(void *ptr, int level, const char *fmt, va_list vl)
{
    // More severe libav levels have lower numbers, so this takes errors and worse. The pointer is
    // null on a thread that is not inside run().
    if (t_errors && level <= AV_LOG_ERROR)
    {
        va_list copy;
        // Formatting uses up a va_list, and the default callback below still needs vl.
        va_copy(copy, vl);
        char line[1024];
        int printPrefix = 1;
        av_log_format_line(ptr, level, fmt, copy, line, int(sizeof line), &printPrefix);
        va_end(copy);
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && t_errors->size() < 20)
            t_errors->append(text);
    }
    av_log_default_callback(ptr, level, fmt, vl);
}

// The in-process engine with a context of its own.
class InProcessEngine : public EngineRunner
{
public:
    InProcessEngine()
    {
        static std::once_flag once;
        std::call_once(once, [] { av_log_set_callback(logCallback); });
    }
    int run(int argc, char **argv) override
    {
        QStringList errors;
        // Points at a local list, so it must be reset before this function returns.
        t_errors = &errors;
        const int result = transcodeMain(argc, argv, &m_context);
        t_errors = nullptr;
        // The run's summary line says nothing the lines before it do not.
        errors.removeAll(QStringLiteral("Conversion failed!"));
        // Keeps the last five lines: 8 collected lines start at index 3, while 3 lines give -2,
        // raised to 0.
        m_lastError = errors.mid(qMax(0, int(errors.size()) - 5)).join(QLatin1Char('\n'));
        return result;
    }
    qint64 progressSeconds() const override { return transcodeProgressSeconds(&m_context); }
    void requestStop() override { transcodeRequestStop(&m_context); }
    void resetProgress() override { m_context.progress_seconds.store(0); }
    QString lastError() const override { return m_lastError; }

private:
    TranscodeContext m_context{};
    QString m_lastError;
};
#else
// A build without the engine: every run fails like an engine failure.
class MissingEngine : public EngineRunner
{
public:
    int run(int, char **) override
    {
        qWarning("This build has no transcoding engine");
        return 1;
    }
    qint64 progressSeconds() const override { return 0; }
    void requestStop() override {}
};
#endif

std::unique_ptr<EngineRunner> createDefault()
{
#ifdef VT_HAVE_ENGINE
    return std::make_unique<InProcessEngine>();
#else
    return std::make_unique<MissingEngine>();
#endif
}

QMutex &factoryLock()
{
    static QMutex lock;
    return lock;
}

EngineRunner::Factory &installedFactory()
{
    static EngineRunner::Factory factory;
    return factory;
}
} // namespace

void EngineRunner::planConcurrentRuns(int n)
{
#ifdef VT_HAVE_ENGINE
    transcodePlanRuns(n);
#else
    Q_UNUSED(n)
#endif
}

std::unique_ptr<EngineRunner> EngineRunner::create()
{
    Factory factory;
    {
        // Only the copy is made under the lock; the factory runs after its release, so it may
        // itself call setFactory without deadlocking.
        QMutexLocker locker(&factoryLock());
        factory = installedFactory();
    }
    return factory ? factory() : createDefault();
}

void EngineRunner::setFactory(Factory factory)
{
    QMutexLocker locker(&factoryLock());
    installedFactory() = std::move(factory);
}

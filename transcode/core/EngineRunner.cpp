#include "EngineRunner.h"

#ifdef VT_HAVE_ENGINE
#include "TranscodeEngine.h"
#endif

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {
#ifdef VT_HAVE_ENGINE
// The in-process engine with a context of its own.
class InProcessEngine : public EngineRunner
{
public:
    int run(int argc, char **argv) override { return transcodeMain(argc, argv, &m_context); }
    qint64 progressSeconds() const override { return transcodeProgressSeconds(&m_context); }
    void requestStop() override { transcodeRequestStop(&m_context); }

private:
    TranscodeContext m_context{};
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

std::unique_ptr<EngineRunner> EngineRunner::create()
{
    Factory factory;
    {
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

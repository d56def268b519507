#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <functional>

#include <time.h>

// How long the GUI thread was kept from its event loop. A 2 ms timer notes, at every
// tick, the GUI thread's own CPU time: the most CPU time spent between two ticks is the
// longest piece of work done in one go, which a loaded machine (the thread waiting for a
// CPU) does not lengthen. The wall-clock lateness of the ticks is noted beside it, and
// the resident memory is sampled.
class StallProbe : public QObject
{
public:
    explicit StallProbe(std::function<void()> onTick = {}) : mOnTick(std::move(onTick))
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(kIntervalMs);
        connect(&mTimer, &QTimer::timeout, this, &StallProbe::tick);
    }

    void start()
    {
        mBaseRssKb = residentKb();
        mPeakRssKb = mBaseRssKb;
        mLastCpu = threadCpuMs();
        mWall.start();
        mLastWall = 0;
        mTimer.start();
    }
    void stop() { mTimer.stop(); }

    double longestWorkMs() const { return mLongestWork; }
    double longestLateMs() const { return mLongestLate; }
    qint64 rssGrowthKb() const { return mPeakRssKb - mBaseRssKb; }

    static qint64 residentKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
        {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

private:
    static constexpr int kIntervalMs = 2;

    static double threadCpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

    void tick()
    {
        const double cpu = threadCpuMs();
        mLongestWork = qMax(mLongestWork, cpu - mLastCpu);
        mLastCpu = cpu;
        const double wall = mWall.nsecsElapsed() / 1e6;
        mLongestLate = qMax(mLongestLate, wall - mLastWall - kIntervalMs);
        mLastWall = wall;
        if ((++mTicks & 15) == 0)
            mPeakRssKb = qMax(mPeakRssKb, residentKb());
        if (mOnTick)
            mOnTick();
    }

    std::function<void()> mOnTick;
    QTimer mTimer;
    QElapsedTimer mWall;
    double mLastWall = 0;
    double mLastCpu = 0;
    double mLongestWork = 0;
    double mLongestLate = 0;
    qint64 mBaseRssKb = 0;
    qint64 mPeakRssKb = 0;
    int mTicks = 0;
};

// Paint time and peak memory of the sending-card plan for screens of growing size.
// Each size runs in a child process of its own, so its peak memory is its own.
//   sendcard_plan_bench               all sizes
//   sendcard_plan_bench COLS ROWS BOX [CAPACITY MAXW MAXH]  one size (what the children run)
// The 1 px rows are detailed plans (a few hundred cards over 10^8 .. 10^12 cabinets): their
// first paint should stay within 100 ms.
#include "DecodeShowSendCardPlan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <cstdio>

namespace {

long statusKb(const char *key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

int runOne(int columns, int rows, int box, qint64 capacity, int maxW, int maxH)
{
    DecodeShowSendCardPlan w;
    w.resize(800, 500);
    QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
    const long before = statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    w.setPlanParams(capacity, maxW, maxH, columns, rows, QSize(box, box));
    w.grab();
    const double first = t.nsecsElapsed() / 1e6;
    t.restart();
    w.grab();
    const double again = t.nsecsElapsed() / 1e6;
    std::printf("plan %7d x %-7d cabinets of %3d px: %10lld cards%s, first paint %8.1f ms, "
                "repaint %6.1f ms, peak memory +%ld MB\n",
                columns, rows, box, num.isEmpty() ? -1LL : num.last().at(0).toLongLong(),
                w.layout().detailed ? " (detailed)" : "", first, again,
                (statusKb("VmHWM:") - before) / 1024);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4)
        return runOne(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), 1310720, 1920, 1200);
    if (argc == 7)
        return runOne(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoll(argv[4]), atoi(argv[5]),
                      atoi(argv[6]));
    const QStringList sizes[] = {
        {"20", "10", "128"},
        {"2000", "2000", "128"},
        {"24000", "10000", "127"},
        {"100000", "100000", "127"},
        {"20000", "5000", "127"},
        {"200", "200", "128"},
        {"10000", "10000", "1", "2147483647", "1000000000", "1000000000"},
        {"1000000", "1000000", "1", "2147483647", "1000000000", "1000000000"}};
    for (const QStringList &s : sizes)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), s);
        child.waitForFinished(-1);
    }
    return 0;
}

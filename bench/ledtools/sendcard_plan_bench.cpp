// Paint time and peak memory of the sending-card plan for screens of growing size.
// Each size runs in a child process of its own, so its peak memory is its own.
//   sendcard_plan_bench               all sizes
//   sendcard_plan_bench COLS ROWS BOX one size (what the children run)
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

int runOne(int columns, int rows, int box)
{
    DecodeShowSendCardPlan w;
    w.resize(800, 500);
    QSignalSpy num(&w, &DecodeShowSendCardPlan::sendCardNumChanged);
    const long before = statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    w.setPlanParams(1310720, 1920, 1200, columns, rows, QSize(box, box));
    w.grab();
    const double first = t.nsecsElapsed() / 1e6;
    t.restart();
    w.grab();
    const double again = t.nsecsElapsed() / 1e6;
    std::printf("plan %6d x %-6d cabinets of %3d px: %10d cards, first paint %8.1f ms, "
                "repaint %6.1f ms, peak memory +%ld MB\n",
                columns, rows, box, num.isEmpty() ? -1 : num.last().at(0).toInt(), first, again,
                (statusKb("VmHWM:") - before) / 1024);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4)
        return runOne(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]));
    const int sizes[][3] = {{20, 10, 128},       {2000, 2000, 128},    {24000, 10000, 127},
                            {100000, 100000, 127}, {20000, 5000, 127}, {200, 200, 128}};
    for (const auto &s : sizes)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::number(s[0]), QString::number(s[1]), QString::number(s[2])});
        child.waitForFinished(-1);
    }
    return 0;
}

// Engine runs sharing the machine, figures side by side (one line each):
//   single-hap engine <ms> direct <ms> ratio <r>x       one HAP run against a direct
//   single-x264 engine <ms> direct <ms> ratio <r>x      decode -> scale -> encode loop
//   pool-4-hap pool <ms> one-alone <ms> ratio <r>x      four 1080p HAP files through the pool
//   pool-4-hap pool <ms> processes <ms> ratio <r>x      against four engine processes at once
//   pool-4-hap peak-mb <MB>                             peak resident memory of the pool
//   short-jobs rss-first-mb <MB> rss-400-mb <MB> ratio <r>x   memory after the first of eight
//                                                            batches of 50 short jobs, and after
//                                                            all
// Times are medians of interleaved rounds (the minimum follows in brackets). The pool
// figures come from child processes of this program, so that each has its own memory.
// BENCH_S (seconds, default 170) bounds the whole run: rounds are shortened to fit.
// Usage: transcode_bench [work folder]

#include "DecdeThreadPool.h"
#include "BenchRuns.h"
#include "DirectLoop.h"
#include "TranscodeBatch.h"
#include "TranscodeEngine.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double residentMb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

std::vector<std::string> hapArgs(const std::string &in, const std::string &out)
{
    // What the worker writes for HAP without audio.
    return {"-v",      "error", "-nostats", "-i", in,    "-vcodec", "hap",
            "-format", "hap",   "-chunks",  "8",  "-an", "-y",      out};
}

std::vector<std::string> x264Args(const std::string &in, const std::string &out)
{
    return {"-v",      "error",     "-nostats", "-i",      in,    "-vcodec", "libx264",
            "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-an", "-y",      out};
}

struct Figures
{
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double min() const
    {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
};

void printPair(const char *what, const char *a, const Figures &fa, const char *b, const Figures &fb)
{
    printf("%s %s %.0f %s %.0f ratio %.2fx   [min %.0f / %.0f, %zu rounds]\n", what, a, fa.median(),
           b, fb.median(), fa.median() / fb.median(), fa.min(), fb.min(), fa.values.size());
    fflush(stdout);
}

// Starts a program with arguments; returns its pid.
pid_t spawn(const std::vector<std::string> &argv, bool quiet)
{
    std::vector<char *> ptrs;
    std::vector<std::string> copy = argv;
    for (auto &s : copy)
        ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs this program in one of its child modes and reads its one-line answer.
std::string child(const std::vector<std::string> &args)
{
    std::string cmd =
        "'" + std::string(QCoreApplication::applicationFilePath().toStdString()) + "'";
    for (const std::string &a : args)
        cmd += " '" + a + "'";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return std::string();
    char line[512] = {};
    std::string out;
    while (fgets(line, sizeof line, p))
        out = line;
    pclose(p);
    return out;
}

// ---- child modes -----------------------------------------------------------------

// Runs batches of the given sources through one pool, one after another. The
// batches are given as counts; prints, after each, the resident memory once the
// pool has stopped.
int poolBatches(const QString &outputDir, const QStringList &sources, const QList<int> &sizes,
                bool memory)
{
    DecdeThreadPool pool;
    QElapsedTimer timer;
    int index = 0;
    QString line;
    int result = 0;
    std::function<void()> next = [&]() {
        if (index >= sizes.size())
        {
            qApp->quit();
            return;
        }
        QDir(outputDir).removeRecursively();
        QDir().mkpath(outputDir);
        TranscodeBatch batch;
        batch.outputDir = outputDir;
        for (int i = 0; i < sizes.at(index); ++i)
        {
            batch.files << SrcFileData{sources.at(i % sources.size()), QString()};
            batch.durations << 0;
        }
        batch.videoMode = 4;
        batch.audioMode = 4;
        timer.start();
        pool.startDecode(batch);
    };
    // Memory once the very first job has ended.
    double firstJobMb = -1;
    QObject::connect(&pool, &DecdeThreadPool::threadDecodeOnceEndSignal, qApp, [&]() {
        if (firstJobMb < 0)
            firstJobMb = residentMb();
    });
    QObject::connect(&pool, &DecdeThreadPool::decodeEndSignal, qApp, [&](int code) {
        const qint64 ms = timer.elapsed();
        pool.stop();
        pool.wait();
        if (code != 0)
            result = code;
        line += memory ? QStringLiteral(" %1").arg(residentMb(), 0, 'f', 1)
                       : QStringLiteral(" %1").arg(ms);
        ++index;
        QTimer::singleShot(0, qApp, next);
    });
    QTimer::singleShot(0, qApp, next);
    qApp->exec();
    QDir(outputDir).removeRecursively();
    struct rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    if (memory)
        line.prepend(QStringLiteral(" %1").arg(firstJobMb, 0, 'f', 1));
    printf("%d%s peak %.1f cpu %.2f\n", result, qPrintable(line), ru.ru_maxrss / 1024.0,
           ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
               (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--pool") || args.value(1) == QLatin1String("--memory"))
    {
        // --pool <output folder> <sizes, comma separated> <source>...
        QList<int> sizes;
        for (const QString &n : args.value(3).split(QLatin1Char(',')))
            sizes << n.toInt();
        return poolBatches(args.value(2), args.mid(4), sizes,
                           args.value(1) == QLatin1String("--memory"));
    }

    const std::string dir = args.size() > 1 ? args.at(1).toStdString() : "/tmp/transcode_bench";
    QDir().mkpath(QString::fromStdString(dir));
    const double budgetMs =
        1000.0 *
        (qEnvironmentVariableIsSet("BENCH_S") ? qEnvironmentVariableIntValue("BENCH_S") : 170);
    const double start = nowMs();
    printf("load average at start: %s (%ld processors)\n", loadAverage().c_str(),
           sysconf(_SC_NPROCESSORS_ONLN));

    // Sources: 1080p25 10 s h264, four copies of it for the pool, and a 0.2 s one.
    const std::string src = dir + "/src_1080p_10s.mp4";
    const std::string shortSrc = dir + "/src_1080p_short.mp4";
    if (!QFile::exists(QString::fromStdString(src)) &&
        runEngine({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-y", src}) != 0)
        return 1;
    if (!QFile::exists(QString::fromStdString(shortSrc)) &&
        runEngine({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=0.2", "-c:v",
                   "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-y", shortSrc}) != 0)
        return 1;
    std::vector<std::string> copies;
    for (int i = 0; i < 4; ++i)
    {
        const std::string copy = dir + "/pool_src" + std::to_string(i) + ".mp4";
        QFile::remove(QString::fromStdString(copy));
        QFile::copy(QString::fromStdString(src), QString::fromStdString(copy));
        copies.push_back(copy);
    }
    std::vector<std::string> shortCopies;
    for (int i = 0; i < 50; ++i)
    {
        const std::string copy = dir + "/short_src" + std::to_string(i) + ".mp4";
        if (!QFile::exists(QString::fromStdString(copy)))
            QFile::copy(QString::fromStdString(shortSrc), QString::fromStdString(copy));
        shortCopies.push_back(copy);
    }

    // The short jobs take about a fixed time (one start per 100 ms); the rounds share
    // the rest of the budget.
    const double shortJobsMs = 400 * 110.0 + 5000;
    int rounds = 5;

    // One run against the direct loop, interleaved.
    Figures hapEngine, hapDirect, x264Engine, x264Direct;
    const std::string out = dir + "/single";
    for (int r = 0; r < rounds; ++r)
    {
        const double t0 = nowMs();
        // Which of a pair goes first alternates from round to round.
        auto pair = [&](const std::function<int()> &a, Figures &fa, const std::function<int()> &b,
                        Figures &fb) {
            for (int k = 0; k < 2; ++k)
            {
                const bool first = (k == 0) == (r % 2 == 0);
                const double t = nowMs();
                if ((first ? a : b)() != 0)
                    return false;
                (first ? fa : fb).add(nowMs() - t);
            }
            return true;
        };
        if (!pair([&] { return runEngine(hapArgs(src, out + "_engine.mov")); }, hapEngine,
                  [&] { return directLoop(src, out + "_direct.mov", "hap", true); }, hapDirect) ||
            !pair([&] { return runEngine(x264Args(src, out + "_engine.mp4")); }, x264Engine,
                  [&] { return directLoop(src, out + "_direct.mp4", "libx264", false); },
                  x264Direct))
            return 1;
        if (r == 0)
        {
            // Half of what is left after the short jobs goes to these rounds.
            const double perRound = nowMs() - t0;
            const double share = (budgetMs - (nowMs() - start) - shortJobsMs) / 2 + perRound;
            rounds = std::max(1, std::min(5, int(share / perRound)));
        }
    }
    printPair("single-hap", "engine", hapEngine, "direct", hapDirect);
    printPair("single-x264", "engine", x264Engine, "direct", x264Direct);

    // Four HAP files through the pool, one alone through the pool, four engine
    // processes at once; interleaved.
    Figures pool4, pool1, processes, peak, cpu4, cpu1, cpuProcesses;
    const std::string poolOut = dir + "/pool_out";
    std::vector<std::string> four = {"--pool", poolOut, "4"};
    four.insert(four.end(), copies.begin(), copies.end());
    rounds = 5;
    for (int r = 0; r < rounds; ++r)
    {
        const double t0 = nowMs();
        double ms = 0, mb = 0, cpu = 0;
        int code = -1;
        if (sscanf(child(four).c_str(), "%d %lf peak %lf cpu %lf", &code, &ms, &mb, &cpu) != 4 ||
            code != 0)
        {
            fprintf(stderr, "the pool of four failed\n");
            return 1;
        }
        pool4.add(ms);
        peak.add(mb);
        cpu4.add(cpu);
        if (sscanf(child({"--pool", poolOut, "1", copies[0]}).c_str(), "%d %lf peak %lf cpu %lf",
                   &code, &ms, &mb, &cpu) != 4 ||
            code != 0)
            return 1;
        pool1.add(ms);
        cpu1.add(cpu);
        const double t = nowMs();
        std::vector<pid_t> pids;
        for (int i = 0; i < 4; ++i)
        {
            std::vector<std::string> a = {VT_ENGINE_RUN};
            const std::vector<std::string> h =
                hapArgs(copies[i], dir + "/proc_out" + std::to_string(i) + ".mov");
            a.insert(a.end(), h.begin(), h.end());
            pids.push_back(spawn(a, true));
        }
        bool ok = true;
        double cpuSum = 0;
        for (pid_t pid : pids)
        {
            int status = 0;
            struct rusage ru = {};
            ok = ok && pid > 0 && wait4(pid, &status, 0, &ru) == pid && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0;
            cpuSum += ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
                      (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        }
        if (!ok)
            return 1;
        processes.add(nowMs() - t);
        cpuProcesses.add(cpuSum);
        if (r == 0)
        {
            const double perRound = nowMs() - t0;
            const double left = budgetMs - (nowMs() - start) - shortJobsMs;
            rounds = std::max(1, std::min(5, int(left / perRound) + 1));
        }
    }
    printPair("pool-4-hap", "pool", pool4, "one-alone", pool1);
    printPair("pool-4-hap", "pool", pool4, "processes", processes);
    printf("pool-4-hap peak-mb %.0f   [min %.0f]\n", peak.median(), peak.min());
    // Processor seconds spent (median): what the runs cost whatever else the machine does.
    printf("pool-4-hap cpu-s pool %.2f one-alone %.2f processes %.2f\n", cpu4.median(),
           cpu1.median(), cpuProcesses.median());
    fflush(stdout);

    // 400 short jobs in eight batches of 50: memory after the first job, after the first
    // batch and after the last.
    std::vector<std::string> jobs = {"--memory", dir + "/short_out", "50,50,50,50,50,50,50,50"};
    jobs.insert(jobs.end(), shortCopies.begin(), shortCopies.end());
    const std::string answer = child(jobs);
    double mb[9] = {};
    int code = -1;
    if (sscanf(answer.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &code, &mb[0], &mb[1],
               &mb[2], &mb[3], &mb[4], &mb[5], &mb[6], &mb[7], &mb[8]) != 10 ||
        code != 0)
    {
        fprintf(stderr, "the short jobs failed: %s\n", answer.c_str());
        return 1;
    }
    printf("short-jobs rss-first-mb %.0f rss-400-mb %.0f ratio %.2fx   [after the first job %.0f, "
           "batches:",
           mb[1], mb[8], mb[8] / mb[1], mb[0]);
    for (int i = 1; i < 9; ++i)
        printf(" %.0f", mb[i]);
    printf("]\n");
    printf("load average at end: %s; %.0f s in all\n", loadAverage().c_str(),
           (nowMs() - start) / 1000.0);
    return 0;
}

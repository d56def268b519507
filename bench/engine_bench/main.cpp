// Engine against a minimal direct decode -> scale -> encode -> mux loop on the
// same generated 1080p 10 s clip, for libx264 ultrafast and HAP; and one HAP
// run against four parallel ones, both for the engine and for the direct loop,
// with the libraries' automatic thread counts and with a quarter of the
// processors per run. Prints the best wall time of three runs, the CPU seconds
// of that run and the machine's load average.

#include "BenchRuns.h"
#include "DirectLoop.h"
#include "TranscodeEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU seconds (user + system) of all threads of the process so far.
double cpuSeconds()
{
    struct rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string clip = dir + "/bench_1080p_10s.mkv";
    av_log_set_level(AV_LOG_ERROR);
    if (runEngine({"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=10", "-c:v",
                   "mpeg4", "-q:v", "3", "-y", clip}) != 0)
    {
        fprintf(stderr, "could not write the clip\n");
        return 1;
    }
    struct Case
    {
        const char *name, *encoder, *suffix;
        bool hap;
    } cases[] = {{"libx264 ultrafast", "libx264", "mp4", false}, {"hap", "hap", "mov", true}};
    printf("load average at start: %s (%ld processors)\n", loadAverage().c_str(),
           sysconf(_SC_NPROCESSORS_ONLN));
    // Wall time of the best of three runs, with the CPU seconds of that run.
    struct Timing
    {
        double wall = 1e9, cpu = 0;
        void add(double w, double c)
        {
            if (w < wall)
            {
                wall = w;
                cpu = c;
            }
        }
    };
    for (const Case &c : cases)
    {
        Timing eng, dir_;
        for (int rep = 0; rep < 3; rep++)
        {
            std::string out = dir + "/bench_engine." + c.suffix;
            double t0 = now(), c0 = cpuSeconds();
            std::vector<std::string> a = {"-v", "error", "-nostats", "-i", clip, "-c:v", c.encoder};
            if (c.hap)
                a.insert(a.end(), {"-format", "hap", "-chunks", "8"});
            else
                a.insert(a.end(), {"-preset", "ultrafast"});
            a.insert(a.end(), {"-pix_fmt", c.hap ? "rgba" : "yuv420p", "-y", out});
            if (runEngine(a) != 0)
                return 1;
            eng.add(now() - t0, cpuSeconds() - c0);
            out = dir + "/bench_direct." + c.suffix;
            t0 = now();
            c0 = cpuSeconds();
            if (directLoop(clip, out, c.encoder, c.hap) != 0)
                return 1;
            dir_.add(now() - t0, cpuSeconds() - c0);
        }
        printf("%-18s engine %.3f s (cpu %.2f s)  direct loop %.3f s (cpu %.2f s)  overhead %+.1f "
               "%%\n",
               c.name, eng.wall, eng.cpu, dir_.wall, dir_.cpu,
               100.0 * (eng.wall - dir_.wall) / dir_.wall);
    }

    // One HAP run against four at once on four threads, each with its own
    // context. Prints the best of three and the exit codes of the last set.
    auto oneAgainstFour = [&](const char *label, const std::function<int(int)> &run) {
        Timing one, four;
        int codes[4] = {};
        for (int rep = 0; rep < 3; rep++)
        {
            double t0 = now(), c0 = cpuSeconds();
            codes[0] = run(0);
            one.add(now() - t0, cpuSeconds() - c0);
            if (codes[0] != 0)
                return false;
            t0 = now();
            c0 = cpuSeconds();
            std::vector<std::thread> th;
            for (int i = 0; i < 4; i++)
                th.emplace_back([&, i] { codes[i] = run(i); });
            for (auto &t : th)
                t.join();
            four.add(now() - t0, cpuSeconds() - c0);
        }
        printf("%s: one run %.3f s (cpu %.2f s), four parallel runs %.3f s (cpu %.2f s, %.2fx of "
               "one), codes %d %d %d %d\n",
               label, one.wall, one.cpu, four.wall, four.cpu, four.wall / one.wall, codes[0],
               codes[1], codes[2], codes[3]);
        return codes[0] == 0 && codes[1] == 0 && codes[2] == 0 && codes[3] == 0;
    };
    auto hapRun = [&](int i, const std::string &threads) {
        std::vector<std::string> a = {"-v",  "error",   "-nostats", "-threads", threads,
                                      "-i",  clip,      "-c:v",     "hap",      "-format",
                                      "hap", "-chunks", "8",        "-threads", threads};
        if (threads != "auto")
            a.insert(a.end(), {"-filter_threads", threads});
        a.insert(a.end(), {"-y", dir + "/bench_par" + std::to_string(i) + ".mov"});
        return runEngine(a);
    };
    auto directRun = [&](int i, const std::string &threads) {
        return directLoop(clip, dir + "/bench_dpar" + std::to_string(i) + ".mov", "hap", true,
                          threads.c_str());
    };

    // With the libraries' automatic thread counts every run may take every
    // processor, so four runs share what one alone already uses; the direct
    // loop shows what the libraries themselves give then. With a quarter of
    // the processors per run, as when four runs share the machine, it shows
    // whether runs slow each other down beyond that.
    const std::string quarter = std::to_string(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN) / 4));
    bool ok = true;
    for (const std::string &threads : {std::string("auto"), quarter})
    {
        const std::string how =
            threads == "auto" ? "automatic threads" : threads + " threads per run";
        ok &= oneAgainstFour(("hap, " + how).c_str(), [&](int i) { return hapRun(i, threads); });
        ok &= oneAgainstFour(("hap direct loop, " + how).c_str(),
                             [&](int i) { return directRun(i, threads); });
    }
    if (!ok)
        return 1;
    printf("load average at end: %s\n", loadAverage().c_str());
    return 0;
}

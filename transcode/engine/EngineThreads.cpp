// Thread counts of runs that share the process: each run's automatic counts take its
// share of the processors, and memory the run's threads held goes back when it ends.

#include "EngineInternal.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

static std::atomic<int> g_active_runs{0};
// Runs callers are about to start at once (a job pool's workers).
static std::atomic<int> g_planned_runs{0};
// A filter graph's slices gain nothing from more threads than this: more only cost
// hand-overs (a lone 1080p run is faster with 4 than with one per processor).
static const int kMostFilterThreads = 4;

// Allocator arenas the process keeps at most: each thread that allocates otherwise
// gets one of its own (up to eight per processor), and a run starts and ends dozens
// of threads, so that a long batch would hold what every one of them ever freed.
static const int kMostArenas = 2;

void engine_run_started()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, kMostArenas); });
    g_active_runs.fetch_add(1);
}

void engine_run_ended()
{
    g_active_runs.fetch_sub(1);
    // What the run's threads freed goes back to the system.
    malloc_trim(0);
}

int transcodeActiveRuns()
{
    return g_active_runs.load();
}

void transcodePlanRuns(int n)
{
    g_planned_runs.fetch_add(n);
}

int engine_thread_share()
{
    const int runs = std::max(g_active_runs.load(), g_planned_runs.load());
    if (runs <= 1)
        return 0;
    // Rounded up: runs rarely all work at once (they start one after another and end
    // at different times), and four 1080p runs on 15 processors finish sooner with 4
    // threads each than with 3.
    return std::max(1, (av_cpu_count() + runs - 1) / runs);
}

void set_automatic_threads(AVDictionary **opts)
{
    if (av_dict_get(*opts, "threads", nullptr, 0))
        return;
    const int share = engine_thread_share();
    av_dict_set(opts, "threads", share > 0 ? std::to_string(share).c_str() : "auto", 0);
}

int automatic_filter_threads(int given)
{
    if (given != 0)
        return given;
    const int share = engine_thread_share();
    return std::min(share > 0 ? share : av_cpu_count(), kMostFilterThreads);
}

// Runs one transcodeMain call with "ffmpeg" followed by this program's own
// arguments, and prints the exit code, wall time and peak memory.

#include "TranscodeEngine.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<char *> args;
    static char prog[] = "ffmpeg";
    args.push_back(prog);
    for (int i = 1; i < argc; i++)
        args.push_back(argv[i]);
    args.push_back(nullptr);

    auto ctx = std::make_unique<TranscodeContext>();
    auto t0 = std::chrono::steady_clock::now();
    int code = transcodeMain((int)args.size() - 1, args.data(), ctx.get());
    auto t1 = std::chrono::steady_clock::now();

    struct rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    printf("exit code: %d\nwall time: %.3f s\npeak memory: %ld kB\n", code,
           std::chrono::duration<double>(t1 - t0).count(), ru.ru_maxrss);
    return code == 0 ? 0 : 1;
}

/*
 * Reads the load average from /proc and runs the engine inside this process, with a fresh context
 * for each call.
 */
#include "BenchRuns.h"

#include "TranscodeEngine.h"

#include <fstream>
#include <memory>

std::string loadAverage()
{
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

int runEngine(const std::vector<std::string> &arguments)
{
    std::vector<std::string> args = {"ffmpeg"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> ptrs;
    for (auto &s : args)
        ptrs.push_back(s.data());
    // The list ends with a null pointer, as argv does; args.size() leaves it out.
    ptrs.push_back(nullptr);
    auto ctx = std::make_unique<TranscodeContext>();
    return transcodeMain(int(args.size()), ptrs.data(), ctx.get());
}

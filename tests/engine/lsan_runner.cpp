// One engine run with "ffmpeg" followed by this program's arguments, built with the
// leak sanitizer: a run that leaves memory behind ends with the sanitizer's code.

#include "TranscodeEngine.h"

#include <memory>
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
    const int code = transcodeMain(int(args.size()) - 1, args.data(), ctx.get());
    return code == 0 ? 0 : 1;
}

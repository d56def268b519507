// libFuzzer target for the cube reader: every input must give a result, never
// an exception, a crash or an unbounded allocation.
#include "CProperty.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/kovra_fuzz_" + std::to_string(getpid()) + ".cube";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    kovra::CProperty lut;
    const int result = lut.Load(std::wstring(path.begin(), path.end()));
    if (result == 0)
    {
        const size_t n =
            lut.Size() ? size_t(lut.Size()) * lut.Size() * lut.Size() : size_t(lut.Size1D());
        if (lut.EntryCount() != n)
            __builtin_trap();
    }
    return 0;
}

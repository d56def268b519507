#pragma once

#include <string>

// Arms the crash dump file of the program: one file per run, named by the
// moment of arming, written when the process faults.
class CrashDumpWriter
{
public:
    enum MINIDUMP_TYPE
    {
        MiniDumpNormal = 0,
        MiniDumpWithDataSegs = 1,
        MiniDumpWithFullMemory = 2
    };

    static CrashDumpWriter &instance();

    // The dump path is prefix + "[YYYY-MM-DD_HHMMSS]" (local time now) + ".dmp".
    void init(const std::wstring &prefix, int type);

    // The path fixed by the last init (empty before).
    std::wstring dumpPath() const;

    static std::wstring timeStamp();

private:
    CrashDumpWriter() = default;
};

#pragma once

#include <string>

// Writes a dump file of our own format when the process faults (SIGSEGV or
// SIGBUS): a header, the signal, the fault address, the thread, the registers,
// the top of the stack and the process's memory map. The handler is
// async-signal-safe; after writing it puts the previous disposition back, so
// the process dies by the same signal as it would have without us.
class CrashHandler
{
public:
    enum DumpType
    {
        DumpNormal = 0,
        DumpWithDataSegs = 1,
        DumpWithFullMemory = 2
    };

    // Installs the handler (once per process) and fixes the dump path. Arming
    // again only replaces the path and type. False when the path is empty or
    // too long, or the handler could not be installed.
    static bool arm(const std::string &path, int dumpType);

    static bool isArmed();
    static std::string dumpPath();
    static int dumpType();

    // Bytes of the stack written into the dump, starting at the stack pointer.
    static constexpr int StackBytes = 4096;
};

#pragma once

// A restart of the program asked for by the interface (language switch). The
// windows are closed through their own close handling, the event loop ends,
// and the program is started again once this instance has let go of its
// single-instance lock.
class VtAppRestart
{
public:
    static void request();
    static bool isPending();
    static void clear();
    // Starts the program's own executable with the verb "runas" when a
    // restart is pending; returns whether it was started.
    static bool launchIfPending();

    // Every program this instance starts learns its process id, so that a
    // restarted instance waits for this one to end before it checks for a
    // running instance. The wait ends after timeoutMs at the latest.
    static void markAsPreviousInstance();
    static bool waitForPreviousInstance(int timeoutMs = 30000);
    static const char *previousInstanceVariable() { return "VT_PREVIOUS_INSTANCE_PID"; }
};

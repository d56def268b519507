#pragma once

#include "thread_pool.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

// The plug-in's logger. ProcessLog never writes on the caller's thread: it makes
// a task (write step, flag, text, stream) and queues it on the pool.
class CLogOut
{
public:
    enum Level
    {
        Debug = 0,
        Info = 1,
        Warning = 2,
        Error = 3
    };

    // The write step: no state of its own; the write lock is shared by all.
    struct WriteStep
    {
        void operator()(bool flush, std::shared_ptr<char[]> &text, std::fstream *stream) const;
        static std::mutex &writeLock();
    };

    // Opens (appends to) folder/kovra_YYYYMMDD.log, creating the folder. An empty
    // folder means the default under the user's data folder.
    explicit CLogOut(Thread::thread_pool &pool, const std::string &folder = std::string());
    // Waits until every task carrying the stream has run or been dropped.
    ~CLogOut();
    CLogOut(const CLogOut &) = delete;
    CLogOut &operator=(const CLogOut &) = delete;

    // level: one of Level; messages below the minimum level are dropped.
    void ProcessLog(int level, const char *text);

    void SetMinimumLevel(int level) { m_minimum.store(level); }
    int MinimumLevel() const { return m_minimum.load(); }
    // Flush after every message (otherwise only from Warning up).
    void SetFlushAlways(bool flush) { m_flushAlways.store(flush); }
    const std::string &Path() const { return m_path; }
    bool IsOpen() const;

    static std::string DefaultFolder();

private:
    void taskReleased();

    Thread::thread_pool &m_pool;
    std::string m_path;
    std::fstream *m_stream = nullptr;
    std::atomic<int> m_minimum{Info};
    std::atomic<bool> m_flushAlways{false};
    std::mutex m_pendingMutex;
    std::condition_variable m_pendingDone;
    size_t m_pending = 0;
};

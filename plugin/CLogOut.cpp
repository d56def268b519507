/*
 * Formats log lines on the caller's thread and leaves the file writing to the pool. Each message
 * becomes one buffer that travels with its task; m_pending counts the buffers still alive, and the
 * destructor waits for zero before it flushes and deletes the stream. Writes from different tasks
 * are kept apart by one lock shared by every logger. A message that cannot be queued is dropped
 * without telling the caller.
 */
#include "CLogOut.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <thread>

namespace {

const char *levelName(int level)
{
    switch (level)
    {
    case CLogOut::Debug:
        return "DEBUG";
    case CLogOut::Info:
        return "INFO";
    case CLogOut::Warning:
        return "WARN";
    case CLogOut::Error:
        return "ERROR";
    default:
        return "LOG";
    }
}

} // namespace

std::mutex &CLogOut::WriteStep::writeLock()
{
    static std::mutex lock;
    return lock;
}

void CLogOut::WriteStep::operator()(bool flush, std::shared_ptr<char[]> &text,
                                    std::fstream *stream) const
{
    {
        std::lock_guard<std::mutex> lock(writeLock());
        if (stream && text)
        {
            stream->write(text.get(), static_cast<std::streamsize>(std::strlen(text.get())));
            if (flush)
                stream->flush();
        }
    }
    // Must come after the last use of stream: dropping the final reference lowers m_pending, and
    // at zero the destructor is free to delete the stream.
    text.reset();
}

std::string CLogOut::DefaultFolder()
{
    const char *data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data)
    {
        base = data;
    }
    else
    {
        const char *home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/kovra/log";
}

CLogOut::CLogOut(Thread::thread_pool &pool, const std::string &folder) : m_pool(pool)
{
    const std::string dir = folder.empty() ? DefaultFolder() : folder;
    // Errors go to ec instead of being thrown; a folder that could not be made shows up as a
    // failed stream below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    // The date is fixed here, so a logger that lives past midnight goes on writing to the same
    // file.
    std::strftime(name, sizeof name, "kovra_%Y%m%d.log", &local);
    m_path = dir + "/" + name;
    // A file that cannot be opened leaves the stream failed: writes do nothing.
    m_stream = new std::fstream(m_path, std::ios::out | std::ios::app | std::ios::binary);
}

CLogOut::~CLogOut()
{
    {
        std::unique_lock<std::mutex> lock(m_pendingMutex);
        m_pendingDone.wait(lock, [this] { return m_pending == 0; });
    }
    {
        std::lock_guard<std::mutex> lock(WriteStep::writeLock());
        m_stream->flush();
    }
    delete m_stream;
}

bool CLogOut::IsOpen() const
{
    return m_stream && m_stream->is_open();
}

// Notifies with the lock held, so the waiting destructor cannot finish and destroy m_pendingDone
// while notify_all is still using it.
void CLogOut::taskReleased()
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (--m_pending == 0)
        m_pendingDone.notify_all();
}

void CLogOut::ProcessLog(int level, const char *text)
{
    if (level < m_minimum.load())
        return;
    const bool flag = m_flushAlways.load() || level >= Warning;
    if (!text)
        text = "";

    // "YYYY-MM-DD HH:MM:SS.mmm LEVEL [thread] text\n", one line per message.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char head[96];
    const size_t stamp = std::strftime(head, sizeof head, "%Y-%m-%d %H:%M:%S", &local);
    // Cut to at most five digits to fit the column, so two threads can show the same number.
    const unsigned long thread = static_cast<unsigned long>(
        std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000);
    const int headLength = std::snprintf(head + stamp, sizeof head - stamp, ".%03d %s [%05lu] ",
                                         millis, levelName(level), thread) +
                           int(stamp);
    const size_t textLength = std::strlen(text);

    char *buffer = nullptr;
    try
    {
        // Two extra bytes for the line end and the terminator that strlen in the write step relies
        // on.
        buffer = new char[size_t(headLength) + textLength + 2];
    }
    catch (const std::bad_alloc &)
    {
        return;
    }
    std::memcpy(buffer, head, size_t(headLength));
    char *body = buffer + headLength;
    for (size_t i = 0; i < textLength; ++i)
        body[i] = (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    body[textLength] = '\n';
    body[textLength + 1] = '\0';

    {
        // Counted before the task exists: if a worker released the buffer first, m_pending would
        // wrap below zero.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        ++m_pending;
    }
    // From here the buffer belongs to the task: the deleter releases it and
    // counts the task as done, whether the write step ran or the task was dropped
    // (also when making the shared pointer itself fails).
    try
    {
        std::shared_ptr<char[]> owned(buffer, [this](char *p) {
            delete[] p;
            taskReleased();
        });
        auto task = Thread::Task::create(WriteStep(), flag, std::move(owned), m_stream);
        m_pool.submit(std::move(task));
    }
    catch (...)
    {}
}

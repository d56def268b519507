#pragma once

#include "Task.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace Thread {

// Runs tasks on worker threads it owns. Tasks start in the order they were
// submitted. Stopping lets the workers run what is still queued, then joins
// every worker before destroying its thread object.
class thread_pool
{
public:
    // threadCount 0 picks min(4, hardware threads), at least 1.
    explicit thread_pool(size_t threadCount = 0);
    ~thread_pool();
    thread_pool(const thread_pool &) = delete;
    thread_pool &operator=(const thread_pool &) = delete;

    // Queues the task and wakes one worker; false once stopping has begun.
    bool submit(std::shared_ptr<Task> task);
    // Stops and joins the workers; refused (false) from one of this pool's tasks.
    bool stop();
    // Waits until the queue is empty and no task runs; refused from a task.
    bool wait_idle();

    size_t size() const { return m_threadCount; }
    bool is_stopping() const { return m_stopping.load(); }
    // True on one of this pool's worker threads.
    bool in_worker() const;
    size_t failed_tasks() const { return m_failed.load(); }

private:
    void worker_loop();
    void finish_task();

    size_t m_threadCount = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<size_t> m_failed{0};
    size_t m_busy = 0; // guarded by m_idleMutex: queued plus running tasks
    std::vector<std::unique_ptr<std::thread>> workers;
    std::queue<std::shared_ptr<Task>, std::deque<std::shared_ptr<Task>>> tasks;
    std::mutex m_queueMutex; // guards tasks
    std::mutex m_stopMutex;  // one stop at a time
    std::mutex m_idleMutex;  // guards m_busy
    std::condition_variable m_taskReady;
    std::condition_variable m_idle;
};

} // namespace Thread

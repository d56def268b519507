#include "thread_pool.h"

#include <algorithm>
#include <system_error>

namespace Thread {

namespace {

// The pool whose worker runs on this thread, and whether its destructor ran
// from this worker's own task.
thread_local const thread_pool *t_pool = nullptr;
thread_local bool t_poolDestroyedHere = false;

} // namespace

thread_pool::thread_pool(size_t threadCount)
{
    if (threadCount == 0)
        threadCount = std::max<size_t>(1, std::min<size_t>(4, std::thread::hardware_concurrency()));
    m_threadCount = threadCount;
    for (size_t i = 0; i < threadCount; ++i)
    {
        try
        {
            workers.push_back(std::make_unique<std::thread>(&thread_pool::worker_loop, this));
        }
        catch (const std::system_error &)
        {
            // Keep the workers that started; with none the pool cannot work.
            if (workers.empty())
                throw;
            break;
        }
    }
    m_threadCount = workers.size();
}

thread_pool::~thread_pool()
{
    if (in_worker())
    {
        // Destroyed from one of its own tasks: a thread cannot join itself. Join
        // the others, let this worker end when its task returns.
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_stopping.store(true);
        }
        m_taskReady.notify_all();
        for (auto &worker : workers)
        {
            if (worker->get_id() == std::this_thread::get_id())
                worker->detach();
            else if (worker->joinable())
                worker->join();
        }
        workers.clear();
        t_poolDestroyedHere = true;
        return;
    }
    stop();
}

bool thread_pool::in_worker() const
{
    return t_pool == this;
}

bool thread_pool::submit(std::shared_ptr<Task> task)
{
    if (!task)
        return false;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_stopping.load())
        return false;
    {
        std::lock_guard<std::mutex> idle(m_idleMutex);
        ++m_busy;
    }
    tasks.push(std::move(task));
    // Woken under the lock: the task may end the pool as soon as the lock is free.
    m_taskReady.notify_one();
    return true;
}

bool thread_pool::stop()
{
    if (in_worker())
        return false;
    std::lock_guard<std::mutex> stopLock(m_stopMutex);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping.store(true);
    }
    m_taskReady.notify_all();
    for (auto &worker : workers)
    {
        if (worker->joinable())
            worker->join();
    }
    workers.clear();
    return true;
}

bool thread_pool::wait_idle()
{
    if (in_worker())
        return false;
    std::unique_lock<std::mutex> lock(m_idleMutex);
    m_idle.wait(lock, [this] { return m_busy == 0; });
    return true;
}

void thread_pool::finish_task()
{
    std::lock_guard<std::mutex> lock(m_idleMutex);
    if (--m_busy == 0)
        m_idle.notify_all();
}

void thread_pool::worker_loop()
{
    t_pool = this;
    for (;;)
    {
        std::shared_ptr<Task> task;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_taskReady.wait(lock, [this] { return !tasks.empty() || m_stopping.load(); });
            // Stopping: what is still queued runs first, then the worker ends.
            if (tasks.empty())
                return;
            task = tasks.front();
            tasks.pop();
        }
        try
        {
            task->run();
        }
        catch (...)
        {
            if (!t_poolDestroyedHere)
                ++m_failed;
        }
        task.reset();
        if (t_poolDestroyedHere)
        {
            // The pool is gone: touch nothing of it.
            t_poolDestroyedHere = false;
            t_pool = nullptr;
            return;
        }
        finish_task();
    }
}

} // namespace Thread

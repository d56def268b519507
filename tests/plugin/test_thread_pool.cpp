/*
 * Checks the thread pool's promises on start order, waiting, stopping, refusal and failing tasks.
 * Tests that need a busy pool block its workers on a Gate, which makes the state of the queue
 * known without relying on timing. Tracker counts live copies of a bound argument and so shows
 * when a task has been destroyed. Tasks capture test locals by reference, so those locals must
 * stay alive until the tasks have run.
 */
#include "Task.h"
#include "thread_pool.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

using Thread::Task;
using Thread::thread_pool;

namespace {

// Counts live instances; bound into a task to see when the task is destroyed.
struct Tracker
{
    // Atomic because copies can be destroyed on a worker thread while the test thread reads the
    // count.
    static std::atomic<int> alive;
    Tracker() { ++alive; }
    // Copies count as well, since it is a copy of the argument that lives inside the task.
    Tracker(const Tracker &) { ++alive; }
    ~Tracker() { --alive; }
};
std::atomic<int> Tracker::alive{0};

// A latch the tests open by hand.
class Gate
{
public:
    // Sets the flag and notifies under the mutex. A waiter cannot miss the change, nor return from
    // its wait before notify_all() has finished. The gate never closes again.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Returns at once if the gate is already open; the predicate also covers spurious wakeups.
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_open; });
    }
    // Returns false if the gate is still closed after ms milliseconds.
    bool waitFor(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Starts as a non-null marker, so that a callback which receives nullptr leaves a visible change.
void *g_received = reinterpret_cast<void *>(1);
void receive(void *p)
{
    g_received = p;
}

} // namespace

class TestThreadPool : public QObject
{
    Q_OBJECT

private slots:
    void oneWorkerKeepsOrder();
    void startOrderWithSeveralWorkers();
    void queuedWhileBusy();
    void callbackWithNullPointer();
    void emptyTaskRaises();
    void droppedTaskStillRuns();
    void idlePoolDestroysCleanly();
    void queuedTasksRunAtStop();
    void submitAfterStopRefused();
    void stopFromTaskRefused();
    void destroyFromTaskIsSafe();
    void throwingTaskDoesNotKillWorker();
};

void TestThreadPool::oneWorkerKeepsOrder()
{
    std::vector<int> order;
    std::mutex m;
    {
        // The inner scope destroys the pool, and with it the worker, before order is read without
        // the lock.
        thread_pool pool(1);
        QCOMPARE(pool.size(), size_t(1));
        for (int i = 0; i < 200; ++i)
        {
            QVERIFY(pool.submit(Task::create([&order, &m, i] {
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i);
            })));
        }
        QVERIFY(pool.wait_idle());
    }
    QCOMPARE(int(order.size()), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(order[size_t(i)], i);
}

void TestThreadPool::startOrderWithSeveralWorkers()
{
    // Each task records its start and waits for its own gate: the queue must
    // hand out task n + 2 exactly when one of the two running tasks ends.
    constexpr int kTasks = 8;
    // Declared before the pool, so the pool is destroyed first and no task can touch a dead gate,
    // vector or mutex.
    Gate gates[kTasks];
    std::vector<int> starts;
    std::mutex m;
    std::condition_variable started;
    thread_pool pool(2);
    for (int i = 0; i < kTasks; ++i)
    {
        pool.submit(Task::create([&, i] {
            {
                std::lock_guard<std::mutex> lock(m);
                starts.push_back(i);
            }
            started.notify_all();
            gates[i].wait();
        }));
    }
    // Waits up to 10 seconds for n recorded starts and returns false on timeout, so a stuck queue
    // fails the test instead of hanging here.
    auto waitStarts = [&](size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return started.wait_for(lock, std::chrono::seconds(10), [&] { return starts.size() >= n; });
    };
    QVERIFY(waitStarts(2));
    {
        std::lock_guard<std::mutex> lock(m);
        // Tasks 0 and 1 run on different workers and may record themselves in either order, so
        // only the pair is checked.
        QCOMPARE(std::min(starts[0], starts[1]), 0);
        QCOMPARE(std::max(starts[0], starts[1]), 1);
    }
    // At i = 0, opening gate 0 ends task 0, the third start is awaited and it must be task 2. The
    // last round, i = 5, starts task 7 and leaves tasks 6 and 7 blocked for the two lines after
    // the loop.
    for (int i = 0; i + 2 < kTasks; ++i)
    {
        gates[i].open();
        QVERIFY(waitStarts(size_t(i) + 3));
        std::lock_guard<std::mutex> lock(m);
        QCOMPARE(starts[size_t(i) + 2], i + 2);
    }
    gates[kTasks - 2].open();
    gates[kTasks - 1].open();
    QVERIFY(pool.wait_idle());
}

void TestThreadPool::queuedWhileBusy()
{
    thread_pool pool(2);
    Gate release;
    std::atomic<int> busy{0};
    for (int i = 0; i < 2; ++i)
    {
        pool.submit(Task::create([&] {
            ++busy;
            release.wait();
        }));
    }
    Gate third;
    pool.submit(Task::create([&] { third.open(); }));
    // Both workers must be inside their tasks first; otherwise the third task could still find a
    // free one.
    QTRY_COMPARE(busy.load(), 2);
    // The third task must stay queued for 100 ms while both workers are held.
    QVERIFY(!third.waitFor(100));
    release.open();
    QVERIFY(third.waitFor(5000));
}

void TestThreadPool::callbackWithNullPointer()
{
    thread_pool pool(1);
    // Puts the marker back, so the comparison with nullptr proves that the callback ran.
    g_received = reinterpret_cast<void *>(1);
    pool.submit(Task::create(&receive, nullptr));
    pool.wait_idle();
    QCOMPARE(g_received, static_cast<void *>(nullptr));
    int value = 5;
    pool.submit(Task::create(&receive, static_cast<void *>(&value)));
    pool.wait_idle();
    QCOMPARE(g_received, static_cast<void *>(&value));
}

void TestThreadPool::emptyTaskRaises()
{
    // The three ways to build a task with nothing to call: no arguments, a null function pointer
    // and an empty std::function. They run directly on this thread, so the exception reaches the
    // macro.
    auto empty = Task::create();
    QVERIFY_EXCEPTION_THROWN(empty->run(), std::bad_function_call);
    auto nullCallback = Task::create(static_cast<void (*)(void *)>(nullptr), nullptr);
    QVERIFY_EXCEPTION_THROWN(nullCallback->run(), std::bad_function_call);
    auto emptyFunction = Task::create(std::function<void()>());
    QVERIFY_EXCEPTION_THROWN(emptyFunction->run(), std::bad_function_call);
}

void TestThreadPool::droppedTaskStillRuns()
{
    Tracker::alive = 0;
    std::atomic<bool> ran{false};
    std::atomic<int> aliveWhileRunning{-1};
    Gate hold;
    {
        thread_pool pool(1);
        // Keeps the only worker busy, so the tracked task stays in the queue while its submitter
        // lets go of it.
        pool.submit(Task::create([&] { hold.wait(); }));
        {
            Tracker tracker;
            auto task = Task::create(
                [&](const Tracker &) {
                    aliveWhileRunning = Tracker::alive.load();
                    ran = true;
                },
                tracker);
            pool.submit(task);
        } // the submitter drops its pointer; the queue still holds the task
        // The local tracker and any temporaries are gone; the one instance left is the copy bound
        // into the queued task.
        QCOMPARE(Tracker::alive.load(), 1);
        hold.open();
        pool.wait_idle();
        QVERIFY(ran.load());
        QCOMPARE(aliveWhileRunning.load(), 1);
        // The count must be 0 as soon as wait_idle() returns, so the pool has to release a
        // finished task before it reports idle.
        QCOMPARE(Tracker::alive.load(), 0);
    }
}

void TestThreadPool::idlePoolDestroysCleanly()
{
    std::atomic<int> ended{0};
    // Runs on a second thread so the wait below can time out. ended is raised before the pool's
    // destructor runs, so it is the ready future that shows the destructor returned.
    auto future = std::async(std::launch::async, [&] {
        thread_pool pool(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++ended;
    });
    QCOMPARE(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QCOMPARE(ended.load(), 1);
}

void TestThreadPool::queuedTasksRunAtStop()
{
    std::atomic<int> count{0};
    Gate hold;
    thread_pool pool(1);
    pool.submit(Task::create([&] { hold.wait(); }));
    for (int i = 0; i < 50; ++i)
        pool.submit(Task::create([&] { ++count; }));
    // stop() blocks until the held task ends, so another thread has to open the gate. The delay
    // gives stop() time to begin with 50 tasks still queued.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hold.open();
    });
    QVERIFY(pool.stop());
    opener.join();
    QCOMPARE(count.load(), 50);
}

void TestThreadPool::submitAfterStopRefused()
{
    thread_pool pool(2);
    QVERIFY(pool.stop());
    Tracker::alive = 0;
    {
        Tracker tracker;
        QVERIFY(!pool.submit(Task::create([](const Tracker &) {}, tracker)));
    }
    // A refused task must be destroyed along with its bound copy, not kept by the pool.
    QCOMPARE(Tracker::alive.load(), 0);
    QVERIFY(!pool.submit(nullptr));
    // A second stop() reports success again.
    QVERIFY(pool.stop());
}

void TestThreadPool::stopFromTaskRefused()
{
    thread_pool pool(2);
    std::promise<std::pair<bool, bool>> result;
    // Both calls would wait for the very task that makes them, so they must return false instead.
    // The braces evaluate stop() first, then wait_idle().
    pool.submit(Task::create([&] { result.set_value({pool.stop(), pool.wait_idle()}); }));
    auto f = result.get_future();
    QCOMPARE(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto refused = f.get();
    QVERIFY(!refused.first);
    QVERIFY(!refused.second);
    QVERIFY(!pool.is_stopping());
    // The pool still works afterwards.
    std::atomic<bool> ran{false};
    pool.submit(Task::create([&] { ran = true; }));
    QVERIFY(pool.wait_idle());
    QVERIFY(ran.load());
}

void TestThreadPool::destroyFromTaskIsSafe()
{
    auto *pool = new thread_pool(3);
    std::atomic<int> others{0};
    Gate done;
    for (int i = 0; i < 20; ++i)
        pool->submit(Task::create([&] { ++others; }));
    pool->wait_idle();
    // The pool is deleted on one of its own workers, where joining all threads would mean a thread
    // joining itself. The gate opens after delete returns, so waitFor() detects a destructor that
    // hangs.
    pool->submit(Task::create([pool, &done] {
        delete pool;
        done.open();
    }));
    QVERIFY(done.waitFor(10000));
    QCOMPARE(others.load(), 20);
}

void TestThreadPool::throwingTaskDoesNotKillWorker()
{
    thread_pool pool(1);
    pool.submit(Task::create([] { throw std::runtime_error("task failed"); }));
    // An empty task fails by throwing bad_function_call, so it is the second of the two failures
    // counted below.
    pool.submit(Task::create());
    std::atomic<bool> ran{false};
    // With a single worker, this task can run only if the pool still has a live thread after two
    // exceptions.
    pool.submit(Task::create([&] { ran = true; }));
    pool.wait_idle();
    QVERIFY(ran.load());
    QCOMPARE(pool.failed_tasks(), size_t(2));
}

QTEST_APPLESS_MAIN(TestThreadPool)
#include "test_thread_pool.moc"

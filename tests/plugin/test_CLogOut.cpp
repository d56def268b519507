/*
 * Drives a log that hands its lines to a thread pool, then reads the file back and compares it
 * with what was sent. The tests cover the line layout, callers that must not wait for a write,
 * lines from two threads, and shutdown with work still queued or dropped. A file is read when its
 * lines are known to be on disk: after the log's destructor has returned, or after wait_idle() on
 * a log that flushes each line. Each test builds its own TestEnv, pool and log, so no state passes
 * from one to the next.
 */
#include "CLogOut.h"
#include "thread_pool.h"

#include "TestEnv.h"

#include <QtTest>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

// Returns an empty list both for an empty file and for one that cannot be opened. The text
// "a\nb\n" splits into "a", "b" and "", and the empty tail is dropped, which leaves 2 lines.
QStringList readLines(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // An unterminated last line has no empty tail and is kept, so a half-written line still counts
    // and shows up in the size checks.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "YYYY-MM-DD HH:MM:SS.mmm LEVEL [ttttt] text"
const QRegularExpression kLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                              "(DEBUG|INFO|WARN|ERROR) \\[\\d{5}\\] (.*)$"));

} // namespace

class TestCLogOut : public QObject
{
    Q_OBJECT

private slots:
    void fileAndLayout();
    void returnsWhileWriteHoldsLock();
    void twoThreadsWholeLines();
    void callerBufferReusedAtOnce();
    void destroyWithQueuedTasks();
    void droppedTasksReleaseStream();
    void unopenableFolder();
};

void TestCLogOut::fileAndLayout()
{
    TestEnv env;
    std::string path;
    {
        // The pool is declared before the log and therefore outlives it. Leaving this scope
        // destroys the log first, which waits for its queued writes, so the file is complete when
        // it is read below.
        Thread::thread_pool pool(1);
        CLogOut log(pool);
        path = log.Path();
        QVERIFY(log.IsOpen());
        log.ProcessLog(CLogOut::Info, "first line");
        // This is sent before SetMinimumLevel(Debug) and must leave no line. That is why five
        // calls give the four lines expected below.
        log.ProcessLog(CLogOut::Debug, "dropped below the minimum level");
        // Each line break character becomes one space: "\n" gives one and "\r\n" gives two, hence
        // the double space in "two lines  in one".
        log.ProcessLog(CLogOut::Error, "two\nlines\r\nin one");
        log.SetMinimumLevel(CLogOut::Debug);
        log.ProcessLog(CLogOut::Debug, "now kept");
        // A null text must still give a line with an empty text part, which kLine accepts because
        // its last group may match nothing.
        log.ProcessLog(CLogOut::Warning, nullptr);
    }
    QVERIFY2(QString::fromStdString(path).startsWith(env.dataDir() +
                                                     QStringLiteral("/kovra/log/kovra_")),
             path.c_str());
    QVERIFY(QString::fromStdString(path).endsWith(QStringLiteral(".log")));
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 4);
    const QStringList texts{QStringLiteral("first line"), QStringLiteral("two lines  in one"),
                            QStringLiteral("now kept"), QString()};
    const QStringList levels{QStringLiteral("INFO"), QStringLiteral("ERROR"),
                             QStringLiteral("DEBUG"), QStringLiteral("WARN")};
    for (int i = 0; i < 4; ++i)
    {
        const auto m = kLine.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(m.captured(1), levels[i]);
        QCOMPARE(m.captured(2), texts[i]);
    }
}

void TestCLogOut::returnsWhileWriteHoldsLock()
{
    TestEnv env;
    Thread::thread_pool pool(2);
    auto log = std::make_unique<CLogOut>(pool);
    // Flushing each line makes it readable through a second file handle while the log is still
    // open.
    log->SetFlushAlways(true);
    // Holding the write lock stands in for a slow disk: a worker that picks up the line blocks
    // here, while ProcessLog must still return.
    std::unique_lock<std::mutex> writing(CLogOut::WriteStep::writeLock());
    auto call = std::async(std::launch::async, [&] {
        log->ProcessLog(CLogOut::Info, "queued behind a slow write");
        return true;
    });
    QCOMPARE(call.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    QVERIFY(call.get());
    // The call has returned but nothing is in the file, so the caller did not write the line
    // itself.
    QVERIFY(readLines(log->Path()).isEmpty());
    // The lock has to go before wait_idle(), because the queued write needs it to finish.
    writing.unlock();
    QVERIFY(pool.wait_idle());
    const QStringList lines = readLines(log->Path());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith(QStringLiteral("queued behind a slow write")));
}

void TestCLogOut::twoThreadsWholeLines()
{
    TestEnv env;
    std::string path;
    const std::string payload(120, '#');
    {
        Thread::thread_pool pool(4);
        CLogOut log(pool);
        path = log.Path();
        // A text looks like "A 17 ###...#A". The same letter at both ends shows when a line has
        // been pieced together from two writers.
        auto writer = [&](char name) {
            for (int i = 0; i < 10000; ++i)
            {
                const std::string text = std::string(1, name) + ' ' + std::to_string(i) + ' ' +
                                         payload + std::string(1, name);
                log.ProcessLog(CLogOut::Info, text.c_str());
            }
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 20000);
    QSet<QString> seen;
    const QString hashes = QString::fromStdString(payload);
    for (const QString &line : lines)
    {
        const auto m = kLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const QString text = m.captured(2);
        const QChar name = text.at(0);
        QVERIFY(name == QLatin1Char('A') || name == QLatin1Char('B'));
        const QStringList parts = text.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[2], hashes + name);
        // The key joins letter and number, such as "A17". With 20000 lines and 20000 different
        // keys, no line is missing or written twice.
        seen.insert(parts[0] + parts[1]);
    }
    QCOMPARE(seen.size(), 20000);
}

void TestCLogOut::callerBufferReusedAtOnce()
{
    TestEnv env;
    Thread::thread_pool pool(1);
    CLogOut log(pool);
    log.SetFlushAlways(true);
    char buffer[64];
    {
        // The write cannot start before the caller has overwritten its buffer.
        std::lock_guard<std::mutex> writing(CLogOut::WriteStep::writeLock());
        std::strcpy(buffer, "the original text");
        log.ProcessLog(CLogOut::Info, buffer);
        // Wipes the whole buffer before the shorter "changed" goes in, so a log that kept the
        // caller's pointer could not find the old text there.
        std::memset(buffer, 'X', sizeof buffer - 1);
        buffer[sizeof buffer - 1] = '\0';
        std::strcpy(buffer, "changed");
    }
    QVERIFY(pool.wait_idle());
    const QStringList lines = readLines(log.Path());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith(QStringLiteral(" the original text")));
}

void TestCLogOut::destroyWithQueuedTasks()
{
    TestEnv env;
    std::string path;
    Thread::thread_pool pool(1);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // Blocks the pool's single worker, so the 1000 writes below pile up behind this task. The
    // future is shared because a plain std::future cannot be copied into the lambda.
    pool.submit(Thread::Task::create([opened] { opened.wait(); }));
    {
        CLogOut log(pool);
        path = log.Path();
        for (int i = 0; i < 1000; ++i)
            log.ProcessLog(CLogOut::Info, ("queued " + std::to_string(i)).c_str());
        // Opens the gate from outside, since this thread is about to wait in the log's destructor,
        // which cannot finish until the worker is free. The promise lives outside the scope and
        // outlasts that wait.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate.set_value();
        });
        opener.detach();
    } // waits for the 1000 queued writes, then closes the stream
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 1000);
    // With one worker the lines keep the order of the calls, so the last one sent is the last one
    // in the file.
    QVERIFY(lines.last().endsWith(QStringLiteral("queued 999")));
}

void TestCLogOut::droppedTasksReleaseStream()
{
    TestEnv env;
    Thread::thread_pool pool(1);
    // The pool is stopped before the log exists, so none of the log's tasks will run. The log's
    // destructor must still return instead of waiting for them, and the time limit below checks
    // that.
    QVERIFY(pool.stop());
    auto done = std::async(std::launch::async, [&] {
        CLogOut log(pool);
        for (int i = 0; i < 10; ++i)
            log.ProcessLog(CLogOut::Error, "never written");
        return readLines(log.Path()).size();
    });
    QCOMPARE(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    QCOMPARE(done.get(), 0);
}

void TestCLogOut::unopenableFolder()
{
    TestEnv env;
    // A plain file stands where the log expects a folder, so no log file can be created under that
    // path.
    const QString blocker = env.writeFile(QStringLiteral("work/not-a-folder"), "x");
    Thread::thread_pool pool(1);
    CLogOut log(pool, blocker.toStdString());
    QVERIFY(!log.IsOpen());
    // Logging without an open file must be harmless and must not leave the pool busy.
    log.ProcessLog(CLogOut::Error, "goes nowhere");
    QVERIFY(pool.wait_idle());
}

QTEST_APPLESS_MAIN(TestCLogOut)
#include "test_CLogOut.moc"

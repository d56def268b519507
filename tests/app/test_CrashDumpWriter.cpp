/*
 * Tests the crash dumps by really crashing. runChild forks, the child arms the writer and faults
 * in childRun, and the parent collects the ending signal and the time span around it. The cases
 * then look at the files left in the program folder: a segmentation fault must leave one dump,
 * SIGABRT and SIGFPE none. The last two cases need no child and check the time stamp text and
 * refused paths.
 */
#include "CrashDumpWriter.h"
#include "CrashHandler.h"
#include "TestEnv.h"
#include "VtAppStartup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

enum Fault
{
    NullWrite,
    NullWriteArmedTwice,
    NullWriteInThread,
    Abort,
    FloatingPoint
};

// Pointer and target are both volatile, so the compiler has to read p at run time and cannot drop
// or replace the write to a known null address.
volatile int *nullPointer()
{
    static volatile int *volatile p = nullptr;
    return p;
}

// Has the signature of a pthread start routine, so the same fault can be raised by a plain call or
// in a second thread.
void *writeNull(void *)
{
    *nullPointer() = 1;
    return nullptr;
}

// Runs in the forked child: arms the writer as start-up does, then faults.
[[noreturn]] void childRun(Fault fault, const QString &folder)
{
    // Qt Test's own crash handler is inherited through fork(); the program has none.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        std::signal(sig, SIG_DFL);
    const QString prefix = folder + QStringLiteral("/VantrelAssist_4.9.0");
    CrashDumpWriter::instance().init(prefix.toStdWString(), 2);
    // Arming again with the same prefix must not lead to a second file; the test still expects
    // exactly one.
    if (fault == NullWriteArmedTwice)
        CrashDumpWriter::instance().init(prefix.toStdWString(), 2);
    switch (fault)
    {
    case NullWrite:
    case NullWriteArmedTwice:
        writeNull(nullptr);
        break;
    case NullWriteInThread: {
        pthread_t thread;
        pthread_create(&thread, nullptr, writeNull, nullptr);
        // Keeps the main thread from reaching _exit() before the other thread has faulted. The
        // signal ends the whole process, so the join does not return.
        pthread_join(thread, nullptr);
        break;
    }
    case Abort:
        std::abort();
    case FloatingPoint:
        std::raise(SIGFPE);
        break;
    }
    // Reached only if the fault did not end the process. The parent then reads signal 0 and its
    // comparison fails. _exit() skips the exit handlers and buffered output inherited from the
    // parent.
    _exit(0);
}

struct ChildResult
{
    int signal = 0;
    // Epoch seconds taken around the child's life; the stamp in the dump's name is checked against
    // them.
    qint64 before = 0;
    qint64 after = 0;
};

ChildResult runChild(Fault fault, const QString &folder)
{
    ChildResult r;
    r.before = QDateTime::currentSecsSinceEpoch();
    const pid_t pid = fork();
    // The child never comes back from here, so it cannot run on into the parent's remaining tests.
    if (pid == 0)
        childRun(fault, folder);
    int status = 0;
    // Blocks until the child has ended, so the caller lists the folder only after the last write.
    waitpid(pid, &status, 0);
    r.after = QDateTime::currentSecsSinceEpoch();
    // WTERMSIG means something only for a child ended by a signal; a normal exit is reported as 0.
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

} // namespace

class TestCrashDumpWriter : public QObject
{
    Q_OBJECT

private slots:
    void faultsWriteOneDumpNamedByArmTime_data();
    void faultsWriteOneDumpNamedByArmTime();
    void otherSignalsWriteNothing_data();
    void otherSignalsWriteNothing();
    void timeStampFormat();
    void armRefusesEmptyPath();
};

void TestCrashDumpWriter::faultsWriteOneDumpNamedByArmTime_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("null write") << int(NullWrite);
    QTest::newRow("armed twice") << int(NullWriteArmedTwice);
    QTest::newRow("worker thread") << int(NullWriteInThread);
}

void TestCrashDumpWriter::faultsWriteOneDumpNamedByArmTime()
{
    QFETCH(int, fault);
    TestEnv env;
    const QString folder = VtAppStartup::programFolder();
    QCOMPARE(folder, env.home() + QStringLiteral("/VantrelAssist"));
    QVERIFY(QDir(folder).exists());

    const ChildResult r = runChild(Fault(fault), folder);
    // The fault must still end the process with its own signal after the dump is written.
    QCOMPARE(r.signal, SIGSEGV);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QRegularExpression name(
        QStringLiteral(R"(^VantrelAssist_4\.9\.0\[(\d{4}-\d{2}-\d{2}_\d{6})\]\.dmp$)"));
    const QRegularExpressionMatch m = name.match(files.first());
    QVERIFY2(m.hasMatch(), qPrintable(files.first()));
    // The name carries no time zone, so the stamp is read as local time before it is turned into
    // epoch seconds.
    const QDateTime stamp =
        QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd_HHmmss"));
    QVERIFY(stamp.isValid());
    // time() reads the kernel's coarse clock, which may still show the previous
    // second just after the test's own clock turned over.
    QVERIFY(stamp.toSecsSinceEpoch() >= r.before - 1 && stamp.toSecsSinceEpoch() <= r.after);

    QFile dump(folder + QLatin1Char('/') + files.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray content = dump.readAll();
    QVERIFY(content.startsWith("VTDUMP 1\ntype: 2\n"));
    QVERIFY(content.contains("\nsignal: 11\n"));
    QVERIFY(content.contains("\naddress: 0x0000000000000000\n"));
    QVERIFY(content.contains("\nthread: "));
    QVERIFY(content.contains("\nregisters:\n"));
    QVERIFY(content.contains("\nstack:\n"));
    // The memory map names the test program itself.
    const int maps = content.indexOf("\nmaps:\n");
    QVERIFY(maps > 0);
    // The search starts at the maps section, so the program's name further up in the dump would
    // not count.
    QVERIFY(content.indexOf(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8(),
                            maps) > maps);
    // The closing word shows that the dump was written through to its end.
    QVERIFY(content.endsWith("end\n"));
}

void TestCrashDumpWriter::otherSignalsWriteNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("signal");
    QTest::newRow("abort") << int(Abort) << SIGABRT;
    QTest::newRow("SIGFPE") << int(FloatingPoint) << SIGFPE;
}

void TestCrashDumpWriter::otherSignalsWriteNothing()
{
    QFETCH(int, fault);
    QFETCH(int, signal);
    TestEnv env;
    const QString folder = VtAppStartup::programFolder();
    const ChildResult r = runChild(Fault(fault), folder);
    QCOMPARE(r.signal, signal);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void TestCrashDumpWriter::timeStampFormat()
{
    const QString stamp = QString::fromStdWString(CrashDumpWriter::timeStamp());
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[\d{4}-\d{2}-\d{2}_\d{6}\]$)"))
                 .match(stamp)
                 .hasMatch(),
             qPrintable(stamp));
}

void TestCrashDumpWriter::armRefusesEmptyPath()
{
    QVERIFY(!CrashHandler::arm(std::string(), 2));
    // Longer than the 4096 bytes Linux allows for a path, so it must be refused like the empty
    // one.
    QVERIFY(!CrashHandler::arm(std::string(5000, 'a'), 2));
}

QTEST_GUILESS_MAIN(TestCrashDumpWriter)
#include "test_CrashDumpWriter.moc"

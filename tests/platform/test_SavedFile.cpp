#include "SavedFile.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the write in a child whose files may not grow past limit bytes (0: no
// limit); returns the child's exit code: 0 written, 1 refused with a reason,
// 2 refused without one.
int writeInChild(const QString &path, const QByteArray &data, rlim_t limit)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        if (limit)
        {
            rlimit l{};
            getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = limit;
            if (setrlimit(RLIMIT_FSIZE, &l) != 0)
                _exit(3);
        }
        QString error;
        const bool ok = SavedFile::write(path, data, &error);
        _exit(ok ? 0 : error.isEmpty() ? 2 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

class TestSavedFile : public QObject
{
    Q_OBJECT

private slots:
    // Sizes around the point where the system cuts a write short instead of failing it.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::newRow("new file, one short write") << false << 100000 << 10000;
        QTest::newRow("new file, failed flush") << false << 12000 << 10000;
        QTest::newRow("over a file, one short write") << true << 100000 << 10000;
        QTest::newRow("over a file, failed flush") << true << 12000 << 10000;
        QTest::newRow("over a file, limit at the size") << true << 10001 << 10000;
        QTest::newRow("over a file, room enough") << true << 9000 << 10000;
        QTest::newRow("new file, no limit") << false << 3000000 << 0;
    }
    void fullDisk()
    {
        QFETCH(bool, existing);
        QFETCH(int, size);
        QFETCH(int, limit);
        TestEnv env;
        const QString path = env.path("data/table.json");
        QVERIFY(QDir().mkpath(env.path("data")));
        const QByteArray old(5000, 'o');
        if (existing)
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        QByteArray data(size, 'n');
        data[size - 1] = 'E';
        const int code = writeInChild(path, data, rlim_t(limit));
        const bool fits = limit == 0 || size <= limit;
        if (fits)
        {
            QCOMPARE(code, 0);
            QCOMPARE(readAll(path), data);
        }
        else
        {
            QCOMPARE(code, 1);
            if (existing)
                QCOMPARE(readAll(path), old);
            else
                QVERIFY(!QFile::exists(path));
        }
        // Nothing but the target is left in the folder.
        QCOMPARE(QDir(env.path("data")).entryList(QDir::Files | QDir::Hidden).size(),
                 (existing || fits) ? 1 : 0);
    }

    void unwritableFolderIsRefusedWithAReason()
    {
        TestEnv env;
        QString error;
        QVERIFY(!SavedFile::write(env.root() + "/no/such/folder/x.txt", "x", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSavedFile)
#include "test_SavedFile.moc"

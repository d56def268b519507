/*
 * Runs single jobs on a DecodeThread with FakeEngine standing in for the real engine, so a test
 * can choose the result code and the length of a run and read the arguments it was given. Each
 * test builds a TranscodeJob, starts it, waits for decodeEndSignal and then looks at what is left
 * in the output folder. Video sources go through the engine, while readable pictures are converted
 * by the worker itself. Environment and engine are renewed before each test.
 */
#include "DecodeThread.h"
#include "OutputRecord.h"
#include "FakeEngine.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// In the arguments of decodeEndSignal, value(0) is the source data, value(1) the result code and
// value(2) the output path, which is empty after a failed run.
class TestDecodeThread : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    // Only fills in the job. The output folder is not created here; tests that need it beforehand
    // make it themselves.
    TranscodeJob job(const QString &src, int mode)
    {
        TranscodeJob j;
        j.srcFilePath = src;
        j.outputDir = env->path("out");
        j.videoMode = mode;
        j.audioBitRate = 1;
        return j;
    }

    // Runs one job on a worker and waits for its end signal.
    QList<QVariant> runJob(DecodeThread &worker, const TranscodeJob &j,
                           QSignalSpy *errors = nullptr)
    {
        // The spy has to exist before the job starts, or the end of a very short job could be
        // missed.
        QSignalSpy ends(&worker, &DecodeThread::decodeEndSignal);
        worker.startJob(j);
        // wait() only notices a signal that arrives while it waits, so isEmpty() covers one
        // recorded just before. After a timeout the list is empty and value(1).toInt() reads as 0,
        // so a test expecting 0 also needs to check files or records.
        if (!ends.wait(10000) && ends.isEmpty())
            return {};
        // The end signal is sent while the thread is still running; it has to finish before the
        // caller's worker is destroyed.
        worker.wait();
        Q_UNUSED(errors)
        return ends.takeFirst();
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy stores arguments as QVariant, so the type has to be registered before the
        // first spy is made.
        qRegisterMetaType<SrcFileData>("SrcFileData");
        FakeEngine::install();
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Drops the recorded runs and the behaviour set by the test before, such as a failing
        // result code.
        FakeEngine::reset();
    }
    void cleanup() { env.reset(); }

    void missingSourceGivesOneAndWritesNothing()
    {
        DecodeThread worker;
        TranscodeJob j = job(env->path("in/gone.mp4"), 1);
        j.relativeDir = "shows";
        const QList<QVariant> end = runJob(worker, j);
        QCOMPARE(end.value(1).toInt(), 1);
        QVERIFY(FakeEngine::records().isEmpty());
        // The subfolder is created even though the source is missing, but it stays empty.
        QVERIFY(QDir(env->path("out/shows")).exists());
        QVERIFY(QDir(env->path("out/shows")).isEmpty());
    }

    void textFileIsRefusedWithAMessage()
    {
        DecodeThread worker;
        const QString src = env->writeFile("in/notes.txt", "hello");
        QSignalSpy begins(&worker, &DecodeThread::decodeBeginSignal);
        QSignalSpy errors(&worker, &DecodeThread::decodeError);
        const QList<QVariant> end = runJob(worker, job(src, 1));
        QCOMPARE(begins.size(), 1);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QString("不支持文件解码:") + src);
        // -1 is a refused file type, as opposed to 1 for a missing source. The begin signal is
        // still sent, so begin and end stay paired.
        QCOMPARE(end.value(1).toInt(), -1);
        QCOMPARE(end.value(0).value<SrcFileData>().srcFilePath, src);
        QVERIFY(FakeEngine::records().isEmpty());
    }

    void realSourceGivesTheVectorAndTheReportedPath()
    {
        DecodeThread worker;
        const QString src = env->path("in/clip.mp4");
        MediaFixtures::Video spec;
        spec.width = 96;
        spec.height = 64;
        QVERIFY(MediaFixtures::writeVideo(src, spec));
        TranscodeJob j = job(src, 3);
        j.relativeDir = "day1";
        const QList<QVariant> end = runJob(worker, j);
        QCOMPARE(end.value(1).toInt(), 0);
        const QString out = env->path("out") + "/day1/clip_Vantrel优化_H264.mov";
        QCOMPARE(end.value(2).toString(), out);
        QCOMPARE(end.value(3).toInt(), 3);
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().argv.first(), QByteArray("ffmpeg"));
        // The source is the third argument and the output the last one.
        QCOMPARE(runs.first().argv.at(2), src.toUtf8());
        // Written under a temporary name of the program's own beside it (same suffix),
        // renamed once the run succeeded.
        const QFileInfo partial(QString::fromUtf8(runs.first().argv.last()));
        QCOMPARE(partial.absolutePath(), QFileInfo(out).absolutePath());
        QVERIFY2(OutputRecord::isPartialName(partial.fileName()), qPrintable(partial.fileName()));
        // By default ffmpeg picks the container from the output's suffix, so the temporary name
        // has to end like the final one.
        QCOMPARE(partial.suffix(), QStringLiteral("mov"));
        QVERIFY(QFile::exists(out));
        // The record and its lock file start with a dot and are listed only with QDir::Hidden. The
        // exact list also proves that no temporary file remains.
        QCOMPARE(QDir(env->path("out/day1")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({".VantrelOutputs.json", ".VantrelOutputs.json.lock",
                              "clip_Vantrel优化_H264.mov"}));
        QVERIFY(OutputRecord::isMadeFrom(out, src));
    }

    // Both codes have to reach the end signal unchanged.
    void failedRunRemovesEveryTile_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("general failure") << 1;
        QTest::newRow("decode errors") << 69;
    }
    void failedRunRemovesEveryTile()
    {
        QFETCH(int, code);
        DecodeThread worker;
        const QString src = env->path("in/clip.mp4");
        QVERIFY(MediaFixtures::writeVideo(src));
        FakeEngine::Behaviour b;
        b.result = code;
        FakeEngine::setDefault(b);
        TranscodeJob j = job(src, 4);
        j.splitColumns = 2;
        j.splitRows = 2;
        const QList<QVariant> end = runJob(worker, j);
        QCOMPARE(end.value(1).toInt(), code);
        QCOMPARE(end.value(2).toString(), QString());
        QCOMPARE(FakeEngine::records().size(), 1);
        // 2 columns by 2 rows give 4 tiles, written by a single run with one "-y" for each output.
        QCOMPARE(int(FakeEngine::records().first().argv.count("-y")), 4);
        QVERIFY(QDir(env->path("out")).entryList(QDir::Files).isEmpty());
    }

    void stopDuringARunEndsWith255AndRemovesTheOutput()
    {
        DecodeThread worker;
        const QString src = env->path("in/clip.mp4");
        QVERIFY(MediaFixtures::writeVideo(src));
        FakeEngine::Behaviour b;
        // The run lasts far longer than the 3 seconds allowed below, so an end within that time
        // can only come from the stop.
        b.runMs = 10000;
        FakeEngine::setDefault(b);
        QSignalSpy ends(&worker, &DecodeThread::decodeEndSignal);
        worker.startJob(job(src, 1));
        QTRY_COMPARE(FakeEngine::records().size(), 1);
        // Progress above zero shows that the engine is really working, so the stop hits a run
        // under way and not one about to start.
        QTRY_VERIFY(worker.progressSeconds() > 0);
        worker.requestStop();
        QVERIFY(ends.wait(3000));
        QCOMPARE(ends.first().value(1).toInt(), 255);
        QVERIFY(QDir(env->path("out")).entryList(QDir::Files).isEmpty());
    }

    void startJobWhileBusyKeepsTheRunningJob()
    {
        DecodeThread worker;
        const QString a = env->writeFile("in/a.mp4", "x");
        const QString b = env->writeFile("in/b.mp4", "x");
        FakeEngine::Behaviour slow;
        // Keeps the worker busy long enough for the second startJob to arrive during the first
        // job.
        slow.runMs = 300;
        FakeEngine::setDefault(slow);
        QSignalSpy ends(&worker, &DecodeThread::decodeEndSignal);
        worker.startJob(job(a, 6));
        worker.startJob(job(b, 6));
        QVERIFY(ends.wait(5000));
        worker.wait();
        // The second job is dropped, not queued: after the thread has finished there is still one
        // end signal, and it belongs to the first file.
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().value(0).value<SrcFileData>().srcFilePath, a);
        QCOMPARE(FakeEngine::records().size(), 1);
    }

    void imagesAreConvertedWithoutTheEngine_data()
    {
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("alpha png") << true << "png";
        // JPEG has no alpha channel, so only a picture without transparency may become a jpg.
        QTest::newRow("plain png") << false << "jpg";
    }
    void imagesAreConvertedWithoutTheEngine()
    {
        QFETCH(bool, alpha);
        QFETCH(QString, suffix);
        DecodeThread worker;
        const QString src = env->path("in/pic.png");
        QVERIFY(MediaFixtures::writeImage(src, 333, 200, alpha));
        TranscodeJob j = job(src, 1);
        j.relativeDir = "shows";
        j.limitSize = true;
        // The width is the tighter limit for 333x200: it becomes 100, and the height 200 * 100 /
        // 333 = 60.
        j.maxSize = QSize(100, 100);
        const QList<QVariant> end = runJob(worker, j);
        QCOMPARE(end.value(1).toInt(), 0);
        QVERIFY(FakeEngine::records().isEmpty());
        const QString out = env->path("out") + "/shows/pic_Vantrel优化." + suffix;
        QVERIFY2(QFile::exists(out), qPrintable(out));
        QCOMPARE(QImageReader(out).size(), QSize(100, 60));
        // The point lies in the top left quadrant, number 0. The colour is compared loosely
        // because JPEG changes it slightly.
        QVERIFY(MediaInspector::near(MediaInspector::pixelAt(out, 10, 10),
                                     MediaFixtures::quadrantColor(0)));
        // The job page finds exactly this file.
        QCOMPARE(DecodeThread::outputFileNames(src, j.outputDir, j.relativeDir, 1, 0, 50, 0, 1, 1),
                 QStringList{out});
    }

    void failedImageSaveIsAFailure()
    {
        DecodeThread worker;
        const QString src = env->path("in/pic.png");
        QVERIFY(MediaFixtures::writeImage(src, 40, 30, false));
        QVERIFY(QDir().mkpath(env->path("out")));
        // A file size limit of one byte: the picture cannot be written.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = old;
        // Only the soft limit is lowered, as an ordinary process could not raise the hard one
        // again.
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QList<QVariant> end = runJob(worker, job(src, 1));
        // Restored before the first check, since a failing QCOMPARE returns at once and the limit
        // holds for the whole process.
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(end.value(1).toInt(), 1);
        QVERIFY(FakeEngine::records().isEmpty());
        // Nothing but the record's lock file is left.
        QStringList left = QDir(env->path("out")).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(".VantrelOutputs.json.lock");
        QCOMPARE(left, QStringList());
    }

    void unreadableImageFallsBackToTheEngine()
    {
        DecodeThread worker;
        // The suffix says picture but the content cannot be read as one, so the worker hands the
        // file to the engine.
        const QString src = env->writeFile("in/broken.png", "not a picture at all");
        QVERIFY(QDir().mkpath(env->path("out")));
        const QList<QVariant> end = runJob(worker, job(src, 1));
        QCOMPARE(end.value(1).toInt(), 0);
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        QCOMPARE(runs.size(), 1);
        const QFileInfo partial(QString::fromUtf8(runs.first().argv.last()));
        QCOMPARE(partial.absolutePath(), QFileInfo(env->path("out")).absoluteFilePath());
        QVERIFY(OutputRecord::isPartialName(partial.fileName()));
        QCOMPARE(partial.suffix(), QStringLiteral("jpg"));
        QVERIFY(QFile::exists(env->path("out") + "/broken_Vantrel优化.jpg"));
    }

    void loadScaledImageOfOddAndDeepPictures()
    {
        const QString odd = env->path("in/odd.png");
        QVERIFY(MediaFixtures::writeImage(odd, 333, 201, false));
        // The limit is far above 333x201, so the size has to stay as it is: pictures are not
        // enlarged to fill it.
        QImage img = DecodeThread::loadScaledImage(odd, true, QSize(12000, 12000));
        QCOMPARE(img.size(), QSize(333, 201));
        // The halves lie near 166 across and 100 down, so (300, 190) is bottom right, quadrant 3,
        // and (20, 190) bottom left, quadrant 2.
        QVERIFY(MediaInspector::near(img.pixelColor(300, 190), MediaFixtures::quadrantColor(3)));
        QVERIFY(MediaInspector::near(img.pixelColor(20, 190), MediaFixtures::quadrantColor(2)));
        // A file that does not exist gives a null image, which callers can test for.
        QVERIFY(DecodeThread::loadScaledImage(env->path("in/none.png"), true, QSize()).isNull());
    }
};

// Creates only a QCoreApplication. QImage works without a GUI application, QPixmap does not, so
// the code run here has to keep to QImage.
QTEST_GUILESS_MAIN(TestDecodeThread)
#include "test_DecodeThread.moc"

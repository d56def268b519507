/*
 * Runs whole conversion batches through the shared pool and checks the files on disk, the rows of
 * the job page and the record of outputs. A test calls buildPage(), adds sources, and lets
 * runPageBatch() press start, wait for the end and stop the pool so that another batch can follow.
 * The program can also act as a second instance: main() runs runChildBatch() instead of the tests
 * when the child's environment variable is set, so a batch can be killed or run beside another.
 * Clip lengths serve as fingerprints that tie an output to its source.
 */
#include "AdvertisingThread.h"
#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeOperatorWidget.h"
#include "DecodeProgressDialog.h"
#include "DecodeThread.h"
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "ui_DecodeMultiProgressDialog.h"
#include "ui_DecodeOperatorWidget.h"
#include "ui_DecodeProgressDialog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The presence of this variable alone switches main() into child mode.
const char kChildFolder[] = "VT_BATCH_CHILD_OUTPUT";
// Holds the paths joined with '|', so a source path must not contain that character.
const char kChildSources[] = "VT_BATCH_CHILD_SOURCES";

// The child process: one HAP batch of the given sources through the pool, until its end.
int runChildBatch()
{
    TranscodeBatch batch;
    batch.outputDir = qEnvironmentVariable(kChildFolder);
    for (const QString &path : qEnvironmentVariable(kChildSources).split(QLatin1Char('|')))
    {
        batch.files << SrcFileData{path, QString()};
        // Filled in step with files, one duration for each source.
        batch.durations << 0;
    }
    // The same mode that the tests pass to buildPage(), so both instances aim at the same kind of
    // output name.
    batch.videoMode = 4;
    batch.audioMode = 0;
    batch.audioBitRate = 1;
    DecdeThreadPool pool;
    // With qApp as context the lambda runs on the main thread. On the pool's own thread, wait()
    // would be waiting for itself. Stopping and waiting before exit() also ensures that the local
    // pool is not destroyed while it runs.
    QObject::connect(&pool, &DecdeThreadPool::decodeEndSignal, qApp, [&pool](int code) {
        pool.stop();
        pool.wait();
        qApp->exit(code);
    });
    // Comes after the connect, so that even a very short batch cannot end unheard.
    pool.startDecode(batch);
    // The batch's end code becomes the process exit code, which the parent compares with 0.
    return qApp->exec();
}

// Starts this program as a second instance running one batch (runChildBatch).
bool startChildBatch(QProcess &child, const QString &out, const QStringList &sources)
{
    QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the environment, so this process itself does not turn into a child.
    childEnv.insert(kChildFolder, out);
    childEnv.insert(kChildSources, sources.join('|'));
    child.setProcessEnvironment(childEnv);
    // Keeps the child's messages out of the test log.
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // True means only that the process runs; its batch may not have begun yet.
    return child.waitForStarted();
}

// Files under final names in folder: everything but hidden files.
QStringList finalFiles(const QString &folder)
{
    // Without QDir::Hidden, names with a leading dot are left out, which covers the record and the
    // temporary files.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList hiddenPartials(const QString &folder)
{
    QStringList partials;
    // Two forms count as half-done files: the .vtpart- prefix, and a leading dot together with
    // .partial in the name.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(".vtpart-") || (name.startsWith('.') && name.contains(".partial")))
            partials << name;
    return partials;
}

// Tells whether a file was touched: replacing it by a rename changes the inode, writing it in
// place changes the modification time. Equal ids therefore mean that the output was left alone.
struct FileId
{
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileId &o) const { return inode == o.inode && mtimeNs == o.mtimeNs; }
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing file from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The record beside the outputs: output name -> source path.
QHash<QString, QString> recordedSources(const QString &folder)
{
    QHash<QString, QString> sources;
    // A missing or malformed record parses to an empty object, so the result is an empty hash and
    // lookups in it give an empty path.
    const QJsonObject record =
        QJsonDocument::fromJson(bytesOf(folder + "/.VantrelOutputs.json")).object();
    for (auto it = record.constBegin(); it != record.constEnd(); ++it)
        sources.insert(it.key(), it.value().toObject().value("source").toString());
    return sources;
}

FileId fileId(const QString &path)
{
    struct stat st;
    // A file that cannot be queried gets the all-zero id.
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds are widened to 64 bits before the multiplication, since the time in nanoseconds does
    // not fit 32 bits.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
} // namespace

// Batches over the real pool, engine and job page: outputs of sources with the same
// base name, killed batches, failures, and folders that cannot be written.
class TestBatchSafety : public QObject
{
    Q_OBJECT

private:
    // Made once for the whole class, so files stay between tests and each test or data row works
    // in a subfolder of its own.
    std::unique_ptr<TestEnv> env;
    // Identical clips of 6 s, prepared once and shared by the rows of the kill test.
    QStringList killSources;
    // Owns the page and the panel as child widgets; the two raw pointers below are valid only as
    // long as it lives.
    std::unique_ptr<QWidget> host;
    DecodeOperatorWidget *page = nullptr;
    DecodeProgressDialog *panel = nullptr;

    // One pool for the whole process, which outlives the pages. A test must leave it stopped for
    // the next one.
    static DecdeThreadPool *pool() { return DecodeOperator::instance()->decodeThreadPool(); }

    static QString writeClip(const QString &path, int frames, bool audio = true, int width = 96,
                             int height = 64)
    {
        MediaFixtures::Video spec;
        spec.width = width;
        spec.height = height;
        spec.frames = frames;
        // Ten frames a second make lengths easy to read: 15 frames are 1.5 s.
        spec.fps = 10;
        spec.withAudio = audio;
        QString error;
        // A write error is only logged, so it surfaces later as a failing check in the test.
        if (!MediaFixtures::writeVideo(path, spec, &error))
            qWarning("%s", qPrintable(error));
        return path;
    }

    // A fresh page and panel wired like the main window's transcode tab.
    void buildPage(const QString &outputDir, int videoMode)
    {
        // Replacing the host destroys the previous page and panel, along with the connections that
        // used it as context.
        host = std::make_unique<QWidget>();
        host->resize(1305, 760);
        auto *layout = new QVBoxLayout(host.get());
        page = new DecodeOperatorWidget(host.get());
        panel = new DecodeProgressDialog(host.get());
        layout->addWidget(page);
        layout->addWidget(panel);
        connect(panel, &DecodeProgressDialog::exitsSignal, host.get(), [] { pool()->stop(); });
        page->form()->lineEdit_desDirPath->setText(outputDir);
        Ui::DecodeOperatorWidget *f = page->form();
        // Looks the mode up by the number stored with the entry, not by its position in the list.
        f->comboBox_videoDecodeMode->setCurrentIndex(
            f->comboBox_videoDecodeMode->findData(videoMode));
        f->comboBox_audioDecodeMode->setCurrentIndex(0);
        host->show();
    }

    // Presses start and waits for the batch end; the pool is stopped afterwards like
    // the main window does when the user leaves the panel.
    int runPageBatch()
    {
        // Both spies exist before the click, so no signal of the batch can precede them.
        QSignalSpy ends(pool(), &DecdeThreadPool::decodeEndSignal);
        QSignalSpy finished(pool(), &QThread::finished);
        page->form()->pushButton_decode->click();
        if (!ends.wait(60000))
            return -1000;
        pool()->stop();
        // The end signal alone does not mean that the pool's thread has left its run; the next
        // start needs it finished.
        if (!finished.wait(10000))
            return -1001;
        // Delivers what is still queued for the widgets, so the caller reads up-to-date rows.
        QCoreApplication::processEvents();
        return ends.first().first().toInt();
    }

    QString status(int row) const
    {
        // Column 4 holds the state text, and its tooltip the reason of a failure. The row has to
        // exist.
        return page->form()->listWidget_fileList->topLevelItem(row)->text(4);
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Sources of the killed batches: long enough that a batch lasts over a second.
        const QString first = writeClip(env->path("kill/in/s00.mp4"), 60, true, 480, 272);
        killSources << first;
        for (int i = 1; i < 14; ++i)
        {
            // Two digits with a leading zero, s01 to s13, keep the order by name equal to the
            // order by number.
            const QString copy = env->path(QString("kill/in/s%1.mp4").arg(i, 2, 10, QChar('0')));
            // Copies are enough here, because the kill test tells outputs apart by name and not by
            // length.
            QVERIFY(QFile::copy(first, copy));
            killSources << copy;
        }
    }
    void cleanupTestCase()
    {
        // The widgets go first, so no page is left listening while the pool winds down; the pool
        // is then stopped and joined before the other thread.
        host.reset();
        pool()->stop();
        pool()->wait();
        DecodeOperator::instance()->advertisingThread()->stopThread();
    }
    void cleanup()
    {
        // Also drops the test's own connections, since they use host as context. Their lambdas
        // refer to locals of the finished test, so they must be gone before another batch emits
        // signals.
        host.reset();
        page = nullptr;
        panel = nullptr;
    }

    void sameBaseNamesGetTheirOwnOutputs()
    {
        MessageCatcher catcher;
        // The box at the end may ask whether to open the output folder; Cancel declines.
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        // Four sources with one base name, told apart by their lengths.
        const QList<QPair<QString, int>> sources = {{"same/dirA/clip.mp4", 10},
                                                    {"same/dirB/clip.mp4", 15},
                                                    {"same/dirA/clip.mov", 20},
                                                    {"same/dirB/clip.mkv", 25}};
        QList<QUrl> urls;
        for (const auto &s : sources)
            urls << QUrl::fromLocalFile(writeClip(env->path(s.first), s.second));
        const QString out = env->path("same/out");
        buildPage(out, 4);
        page->addUrls(urls);
        QCOMPARE(page->pendingFileList().size(), 4);
        QCOMPARE(runPageBatch(), 0);

        // Sorted by name, the plain file comes last, because the space before the bracket sorts
        // ahead of the dot.
        const QStringList expected = {"clip_Vantrel优化_HAP (2).mov",
                                      "clip_Vantrel优化_HAP (3).mov",
                                      "clip_Vantrel优化_HAP (4).mov", "clip_Vantrel优化_HAP.mov"};
        QCOMPARE(finalFiles(out), expected);
        // In list order: the first source keeps the plain name, the others count on.
        const QStringList byOrder = {expected[3], expected[0], expected[1], expected[2]};
        for (int i = 0; i < 4; ++i)
        {
            const MediaInspector::Info info = MediaInspector::inspect(out + "/" + byOrder[i]);
            QVERIFY2(info.ok, qPrintable(info.error));
            QCOMPARE(info.first("video").codec, QStringLiteral("hap"));
            // Frames over 10 fps: 1.0, 1.5, 2.0 and 2.5 s. The steps of 0.5 s are well above the
            // 0.15 s tolerance, so an output made from the wrong source is caught.
            const double seconds = sources[i].second / 10.0;
            QVERIFY2(qAbs(info.duration - seconds) < 0.15,
                     qPrintable(QString("%1: %2 s, source %3 s")
                                    .arg(byOrder[i])
                                    .arg(info.duration)
                                    .arg(seconds)));
            QCOMPARE(status(i), QStringLiteral("转码成功"));
        }
        QVERIFY(page->pendingFileList().isEmpty());

        // Another source with the same base name is not done because of the others.
        const QString other = writeClip(env->path("same/dirC/clip.mp4"), 12);
        // Four outputs with a fitting name already exist, yet the row must say not converted: what
        // counts is the source an output was made from.
        page->addUrls({QUrl::fromLocalFile(other)});
        QCOMPARE(status(4), QStringLiteral("未转码"));
        const QList<SrcFileData> pending = page->pendingFileList();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().srcFilePath, other);
        QCOMPARE(runPageBatch(), 0);
        // The four earlier outputs stay and the new one takes the next free number.
        QCOMPARE(finalFiles(out).size(), 5);
        QVERIFY(finalFiles(out).contains("clip_Vantrel优化_HAP (5).mov"));
        QCOMPARE(status(4), QStringLiteral("转码成功"));
    }

    // Three sources called clip.mp4 beside two files of the user's under the plain and
    // " (2)" names: each row is done exactly when its own output is there.
    void sameNamedSourcesAndUserFiles()
    {
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        const QString out = env->path("named/out");
        QVERIFY(QDir().mkpath(out));
        const QString plain = out + "/clip_Vantrel优化_HAP.mov";
        const QString second = out + "/clip_Vantrel优化_HAP (2).mov";
        env->writeFile("named/out/clip_Vantrel优化_HAP.mov", "the user's own file");
        env->writeFile("named/out/clip_Vantrel优化_HAP (2).mov", "another of the user's");
        // Taken before the batch, to prove at the end that neither file was overwritten.
        const QByteArray userPlain = bytesOf(plain), userSecond = bytesOf(second);
        QList<QUrl> urls;
        const QStringList dirs = {"dA", "dB", "dC"};
        for (int i = 0; i < 3; ++i)
            urls << QUrl::fromLocalFile(
                writeClip(env->path(QString("named/%1/clip.mp4").arg(dirs[i])), 10 + 5 * i));
        buildPage(out, 4);
        page->addUrls(urls);
        QCOMPARE(runPageBatch(), 0);
        // Numbering starts at 3, since the user's files hold the plain name and (2). Sources take
        // the numbers in list order, with lengths of 1.0, 1.5 and 2.0 s.
        const QStringList outputs = {out + "/clip_Vantrel优化_HAP (3).mov",
                                     out + "/clip_Vantrel优化_HAP (4).mov",
                                     out + "/clip_Vantrel优化_HAP (5).mov"};
        for (int i = 0; i < 3; ++i)
        {
            QCOMPARE(status(i), QStringLiteral("转码成功"));
            const MediaInspector::Info info = MediaInspector::inspect(outputs[i]);
            QVERIFY2(info.ok && qAbs(info.duration - (1.0 + 0.5 * i)) < 0.15,
                     qPrintable(outputs[i]));
        }

        // One output deleted: exactly that one is missing, and made again.
        QVERIFY(QFile::remove(outputs[1]));
        // Compares the rows with the disk again after the deletion.
        page->updateFileStatus();
        QCOMPARE(QStringList({status(0), status(1), status(2)}),
                 QStringList({"转码成功", "未转码", "转码成功"}));
        QCOMPARE(page->pendingFileList().size(), 1);
        // Remembers the two outputs that the repeat batch must not write again.
        const FileId first = fileId(outputs[0]), third = fileId(outputs[2]);
        QCOMPARE(runPageBatch(), 0);
        QVERIFY(fileId(outputs[0]) == first);
        QVERIFY(fileId(outputs[2]) == third);
        // The remade output gets its former name back, (4), and is again the 1.5 s clip.
        QVERIFY(qAbs(MediaInspector::inspect(outputs[1]).duration - 1.5) < 0.15);
        QCOMPARE(bytesOf(plain), userPlain);
        QCOMPARE(bytesOf(second), userSecond);

        // The user's own file deleted: nothing is missing, nothing is made again.
        QVERIFY(QFile::remove(plain));
        // The plain name belongs to none of the rows, so its loss must not turn any of them back
        // to pending.
        page->updateFileStatus();
        QCOMPARE(QStringList({status(0), status(1), status(2)}),
                 QStringList({"转码成功", "转码成功", "转码成功"}));
        QVERIFY(page->pendingFileList().isEmpty());
        // Three outputs and the one user file that is left.
        QCOMPARE(finalFiles(out).size(), 4);

        // One file under three spellings is one row.
        buildPage(out, 4);
        const QString dA = env->path("named/dA");
        // A link to the folder gives the third spelling. All three lead to the same file on disk,
        // so comparing path strings alone would give three rows.
        QVERIFY(QFile::link(dA, env->path("named/linkA")));
        page->addUrls({QUrl::fromLocalFile(dA + "/clip.mp4"),
                       QUrl::fromLocalFile(dA + "/./clip.mp4"),
                       QUrl::fromLocalFile(env->path("named/linkA") + "/clip.mp4")});
        QCOMPARE(page->fileList().size(), 1);
        QCOMPARE(status(0), QStringLiteral("转码成功"));
    }

    // Two program instances into one folder: this one through the page, the other a
    // child process started a moment earlier.
    void twoInstancesIntoOneFolder_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("sameNames");
        // The head start varies, so the two batches meet at different stages of their work.
        for (int delay : {200, 500, 1000})
            for (bool same : {false, true})
                QTest::newRow(qPrintable(
                    QString("%1 ms, %2").arg(delay).arg(same ? "same names" : "distinct names")))
                    << delay << same;
    }
    void twoInstancesIntoOneFolder()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, sameNames);
        // The tag becomes part of a folder name: "200 ms, same names" turns into
        // 200_ms__same_names.
        const QString base = env->path(QString("two/%1").arg(QTest::currentDataTag()))
                                 .replace(' ', '_')
                                 .replace(',', '_');
        const QString out = base + "/out";
        QVERIFY(QDir().mkpath(out));
        // Told apart by their lengths: 4.0 .. 4.5 s here, 5.0 .. 5.5 s in the child.
        QStringList mine, theirs;
        // Source path to expected length, for the sources of both instances.
        QHash<QString, double> seconds;
        for (int i = 0; i < 6; ++i)
        {
            const QString a = QString("%1/mine/m%2.mp4").arg(base).arg(i);
            // With same names, both instances convert m0.mp4 to m5.mp4 and compete for the same
            // output names; otherwise the child's files are called t0 to t5.
            const QString b = QString("%1/theirs/%2%3.mp4").arg(base, sameNames ? "m" : "t").arg(i);
            QDir().mkpath(QFileInfo(a).path());
            QDir().mkpath(QFileInfo(b).path());
            writeClip(a, 40 + i, true, 480, 272);
            writeClip(b, 50 + i, true, 480, 272);
            mine << a;
            theirs << b;
            seconds.insert(a, (40 + i) / 10.0);
            seconds.insert(b, (50 + i) / 10.0);
        }
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        buildPage(out, 4);
        QList<QUrl> urls;
        for (const QString &a : mine)
            urls << QUrl::fromLocalFile(a);
        page->addUrls(urls);

        QProcess child;
        QVERIFY(startChildBatch(child, out, theirs));
        // Waits with the event loop running, unlike a plain sleep.
        QTest::qWait(delayMs);
        const int code = runPageBatch();
        // The state is asked first because waitForFinished() returns false for a process that has
        // already ended.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(code, 0);

        // Every row is done and says so; every final decodes to its own source's
        // length; the record names every final.
        page->updateFileStatus();
        for (int i = 0; i < mine.size(); ++i)
            QCOMPARE(status(i), QStringLiteral("转码成功"));
        QVERIFY(page->pendingFileList().isEmpty());
        const QStringList finals = finalFiles(out);
        // Six from each side: with same names too, neither instance may overwrite an output of the
        // other.
        QCOMPARE(finals.size(), 12);
        // Both instances have ended, so no temporary file may remain from either.
        QCOMPARE(hiddenPartials(out), QStringList());
        const QHash<QString, QString> sources = recordedSources(out);
        // Collects the distinct sources; 12 at the end shows that none was converted twice in
        // place of another.
        QSet<QString> madeFrom;
        for (const QString &name : finals)
        {
            // Both processes write to the one record, so an entry lost between them would show up
            // here.
            QVERIFY2(sources.contains(name), qPrintable(name + " is not in the record"));
            const QString source = sources.value(name);
            QVERIFY2(seconds.contains(source), qPrintable(source));
            madeFrom << source;
            const MediaInspector::Info info = MediaInspector::inspect(out + "/" + name);
            QVERIFY2(info.ok, qPrintable(name + ": " + info.error));
            QVERIFY2(qAbs(info.duration - seconds.value(source)) < 0.15,
                     qPrintable(QString("%1: %2 s, source %3 %4 s")
                                    .arg(name)
                                    .arg(info.duration)
                                    .arg(source)
                                    .arg(seconds.value(source))));
        }
        QCOMPARE(madeFrom.size(), 12);
    }

    // A file of the user's that appears under an output name while the batch runs.
    void fileWrittenUnderAnOutputNameSurvives()
    {
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        const QString out = env->path("late/out");
        // At 40 frames the clip lasts 4.0 s, the length checked on the output below.
        const QString src = writeClip(env->path("late/in/clip.mp4"), 40, true, 480, 272);
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(src)});
        const QString plain = out + "/clip_Vantrel优化_HAP.mov";
        const QByteArray mineBytes("written by the user while the batch ran\n");
        // The file appears only when the conversion has begun, so a check for free names made
        // before the batch cannot see it. The name has to be claimed without overwriting when the
        // output is finished.
        connect(pool(), &DecdeThreadPool::threadDecodeOnceBeginSignal, host.get(),
                [&](DecodeThread *, QString) {
                    QFile f(plain);
                    if (f.open(QIODevice::WriteOnly))
                        f.write(mineBytes);
                });
        QCOMPARE(runPageBatch(), 0);
        // The user's bytes are unchanged and the output has moved on to (2).
        QCOMPARE(bytesOf(plain), mineBytes);
        const QString second = out + "/clip_Vantrel优化_HAP (2).mov";
        QVERIFY(qAbs(MediaInspector::inspect(second).duration - 4.0) < 0.15);
        // The record must carry the name that was really used, together with the canonical path of
        // the source.
        QCOMPARE(recordedSources(out).value("clip_Vantrel优化_HAP (2).mov"),
                 QFileInfo(src).canonicalFilePath());
        QCOMPARE(status(0), QStringLiteral("转码成功"));
        QVERIFY(page->pendingFileList().isEmpty());
    }

    // A source that changes while it converts is never counted done.
    void changedSourceIsNotDone_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("grown") << false;
        QTest::newRow("deleted") << true;
    }
    void changedSourceIsNotDone()
    {
        QFETCH(bool, deleted);
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        // The row's tag keeps the two cases in separate folders, as the environment is shared.
        const QString dir = env->path(QString("changed/%1").arg(QTest::currentDataTag()));
        const QString src =
            writeClip(env->path(QString("changed/%1/in/clip.mp4").arg(QTest::currentDataTag())),
                      120, true, 640, 360);
        const QString out = dir + "/out";
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(src)});
        // The begin signal is the moment of change: the source was intact when the batch took it
        // up.
        connect(pool(), &DecdeThreadPool::threadDecodeOnceBeginSignal, host.get(),
                [&](DecodeThread *, QString) {
                    if (deleted)
                    {
                        // On Linux a file that is already open stays readable after its removal,
                        // so the conversion itself may well run to the end. The result must be
                        // refused nevertheless.
                        QFile::remove(src);
                        return;
                    }
                    QFile f(src);
                    // Appending leaves the existing bytes in place, so the clip may still decode;
                    // size and modification time are what give the change away.
                    if (f.open(QIODevice::Append))
                        f.write(QByteArray(4096, 'x'));
                });
        // The exact code does not matter, only that the batch does not report success.
        QVERIFY(runPageBatch() != 0);
        QCOMPARE(status(0), QStringLiteral("转码失败"));
        QVERIFY(!page->form()->listWidget_fileList->topLevelItem(0)->toolTip(4).isEmpty());
        // Not even a complete conversion may receive a final name, since it no longer matches its
        // source.
        QCOMPARE(finalFiles(out), QStringList());
        // The row stays pending, so the next batch tries it again.
        QCOMPARE(page->pendingFileList().size(), 1);
        QCOMPARE(hiddenPartials(out), QStringList());
    }

    // Final names near the system's limit: 230 bytes of base name give a 252-byte name.
    void longBaseNameConverts()
    {
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        // The suffix _Vantrel优化_HAP.mov adds 22 bytes, as the two Chinese characters take three
        // bytes each in UTF-8: 230 + 22 = 252. File names usually end at 255 bytes, so a temporary
        // name made by adding to the final one would not fit.
        const QString name = QString(230, 'a');
        const QString src = writeClip(env->path("long/in/" + name + ".mp4"), 10);
        const QString out = env->path("long/out");
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(src)});
        QCOMPARE(runPageBatch(), 0);
        const QString output = name + "_Vantrel优化_HAP.mov";
        QCOMPARE(output.toUtf8().size(), 252);
        QCOMPARE(finalFiles(out), QStringList{output});
        QVERIFY(qAbs(MediaInspector::inspect(out + "/" + output).duration - 1.0) < 0.15);
        QCOMPARE(status(0), QStringLiteral("转码成功"));
    }

    // Output folder = source folder: files of the user's that look like temporary
    // files stay; temporary files whose owner is gone go, those of a live owner stay.
    void cleanUpTakesOnlyOrphanedTemporaryFiles()
    {
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        // Serves as source and output folder at once, so the clean-up runs right among the user's
        // files.
        const QString dir = env->path("lookalike");
        // A source whose own name has a leading dot and .partial in it, the form that
        // hiddenPartials() counts as well.
        const QString take = writeClip(env->path("lookalike/.take1.partial.mp4"), 10);
        const QString clip = writeClip(env->path("lookalike/clip.mp4"), 12);
        const QString backup = env->writeFile("lookalike/.backup.partial.mov", "user backup");
        const QString recordCopy =
            env->writeFile("lookalike/.VantrelOutputs.json.bak", "{\"user\": \"copy\"}");
        // Temporary files in the program's own form, of a process that has ended and of
        // one that still runs.
        const QString host = QString::fromLatin1(
            QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(8));
        // Reads the start time of a process, which tells it from a later one that got the same id.
        // The command name in brackets may contain spaces, so parsing begins after the last ')'.
        // The rest starts at field 3, which puts the start time, field 22, at index 19.
        auto startOf = [](qint64 pid) {
            QFile stat(QString("/proc/%1/stat").arg(pid));
            stat.open(QIODevice::ReadOnly);
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19);
        };
        QProcess gone;
        gone.start("true", QStringList());
        QVERIFY(gone.waitForStarted());
        // Read while the QProcess still counts as running; after waitForFinished() the id would be
        // 0.
        const qint64 gonePid = gone.processId();
        const QByteArray goneStart = startOf(gonePid);
        QVERIFY(gone.waitForFinished());
        QProcess alive;
        // Sleeps longer than the batch is expected to take, so the owner of the second file is
        // alive throughout.
        alive.start("sleep", {"60"});
        QVERIFY(alive.waitForStarted());
        // The name carries machine, process id and start time of the owner. If the start time
        // could not be read, 1 takes its place so that the name keeps its form.
        const QString orphan =
            env->writeFile(QString("lookalike/.vtpart-%1-%2-%3-1-1.mov")
                               .arg(host)
                               .arg(gonePid)
                               .arg(QString::fromLatin1(goneStart.isEmpty() ? "1" : goneStart)),
                           "half");
        const QString living =
            env->writeFile(QString("lookalike/.vtpart-%1-%2-%3-1-1.mov")
                               .arg(host)
                               .arg(alive.processId())
                               .arg(QString::fromLatin1(startOf(alive.processId()))),
                           "being written");
        buildPage(dir, 4);
        page->addUrls({QUrl::fromLocalFile(clip), QUrl::fromLocalFile(take)});
        QCOMPARE(page->fileList().size(), 2);
        QCOMPARE(runPageBatch(), 0);
        // Only after the batch: with its owner dead, the file would be an orphan and could rightly
        // be removed.
        alive.kill();
        alive.waitForFinished();
        QCOMPARE(status(0), QStringLiteral("转码成功"));
        QCOMPARE(status(1), QStringLiteral("转码成功"));
        QVERIFY(QFile::exists(take));
        QCOMPARE(bytesOf(backup), QByteArray("user backup"));
        QCOMPARE(bytesOf(recordCopy), QByteArray("{\"user\": \"copy\"}"));
        QVERIFY(!QFile::exists(orphan));
        // Comparing the bytes shows that the file was neither removed nor written to.
        QCOMPARE(bytesOf(living), QByteArray("being written"));
        // Only the last suffix is cut from .take1.partial.mp4, so the output starts with a dot
        // too. finalFiles() would not list it, which is why it is opened by its path.
        QVERIFY(qAbs(MediaInspector::inspect(dir + "/.take1.partial_Vantrel优化_HAP.mov").duration -
                     1.0) < 0.15);
    }

    // An edited source's fresh output takes the stale one's name; an output made before
    // the record existed is taken into it.
    void editedSourceAndOldOutput()
    {
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        const QString src = writeClip(env->path("edit/in/clip.mp4"), 10);
        const QString out = env->path("edit/out");
        const QString plain = out + "/clip_Vantrel优化_HAP.mov";
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(src)});
        QCOMPARE(runPageBatch(), 0);
        QVERIFY(qAbs(MediaInspector::inspect(plain).duration - 1.0) < 0.15);

        // Written to the same path with twice the length, so the recorded output no longer belongs
        // to what the source now holds.
        writeClip(src, 20);
        page->updateFileStatus();
        QCOMPARE(status(0), QStringLiteral("未转码"));
        QCOMPARE(runPageBatch(), 0);
        // Exactly one file: the stale output was replaced and the new one did not become (2).
        QCOMPARE(finalFiles(out), QStringList{"clip_Vantrel优化_HAP.mov"});
        QVERIFY(qAbs(MediaInspector::inspect(plain).duration - 2.0) < 0.15);
        QCOMPARE(status(0), QStringLiteral("转码成功"));

        // The record gone, as in folders of the previous version: the output is adopted.
        QVERIFY(QFile::remove(out + "/.VantrelOutputs.json"));
        // Adoption only adds an entry to the record, so the output must keep this id.
        const FileId before = fileId(plain);
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(src)});
        // No batch has run since the record was removed; adding the source is enough to recognise
        // the output, whose 2 s match.
        QCOMPARE(status(0), QStringLiteral("转码成功"));
        QVERIFY(page->pendingFileList().isEmpty());
        QCOMPARE(recordedSources(out).value("clip_Vantrel优化_HAP.mov"),
                 QFileInfo(src).canonicalFilePath());
        QVERIFY(fileId(plain) == before);
        // A file of another length under the name is not adopted, and stays.
        writeClip(src, 30);
        // The source now lasts 3 s and the output 2 s, and without a record nothing links the two,
        // so the output counts as a foreign file.
        QVERIFY(QFile::remove(out + "/.VantrelOutputs.json"));
        page->updateFileStatus();
        QCOMPARE(status(0), QStringLiteral("未转码"));
        QCOMPARE(runPageBatch(), 0);
        // The file of unknown origin keeps its place, and the new output goes to (2).
        QVERIFY(fileId(plain) == before);
        QVERIFY(qAbs(MediaInspector::inspect(out + "/clip_Vantrel优化_HAP (2).mov").duration -
                     3.0) < 0.15);
    }

    void killedBatchLeavesNoBrokenOutput_data()
    {
        QTest::addColumn<int>("killAfterMs");
        // The three moments catch the batch at different stages of progress.
        QTest::newRow("0.3 s") << 300;
        QTest::newRow("0.7 s") << 700;
        QTest::newRow("1.5 s") << 1500;
    }
    void killedBatchLeavesNoBrokenOutput()
    {
        QFETCH(int, killAfterMs);
        const QString out = env->path(QString("kill/out%1").arg(killAfterMs));
        QVERIFY(QDir().mkpath(out));
        QProcess child;
        QVERIFY(startChildBatch(child, out, killSources));
        // The kill that follows is SIGKILL, which a process cannot catch, so the child has no
        // chance to tidy up.
        QTest::qSleep(killAfterMs);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        // Every file under a final name is a whole output.
        const double seconds = 6.0;
        // Outputs that were finished before the kill, with their ids, to check later that they
        // were not made again.
        QHash<QString, FileId> before;
        for (const QString &name : finalFiles(out))
        {
            const MediaInspector::Info info = MediaInspector::inspect(out + "/" + name);
            QVERIFY2(info.ok, qPrintable(name + ": " + info.error));
            QVERIFY2(qAbs(info.duration - seconds) < 0.15, qPrintable(name));
            before.insert(name, fileId(out + "/" + name));
        }

        // The next batch converts exactly the missing files, and leaves nothing half done.
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        buildPage(out, 4);
        QList<QUrl> urls;
        for (const QString &s : killSources)
            urls << QUrl::fromLocalFile(s);
        page->addUrls(urls);
        // Worked out from the folder alone, in source order, so comparing it with the page's
        // pending list checks both choice and order.
        QStringList missing;
        for (const QString &s : killSources)
            if (!before.contains(QFileInfo(s).completeBaseName() + "_Vantrel优化_HAP.mov"))
                missing << s;
        QStringList pending;
        for (const SrcFileData &f : page->pendingFileList())
            pending << f.srcFilePath;
        QCOMPARE(pending, missing);
        // The child may have finished all 14 files before the kill, and then there is no batch to
        // run.
        if (!pending.isEmpty())
            QCOMPARE(runPageBatch(), 0);
        QStringList expected;
        for (const QString &s : killSources)
            expected << QFileInfo(s).completeBaseName() + "_Vantrel优化_HAP.mov";
        // finalFiles() returns names in sorted order, so the expected list needs the same.
        expected.sort();
        QCOMPARE(finalFiles(out), expected);
        // Whatever the killed child left half written must have been removed by the second batch.
        QCOMPARE(hiddenPartials(out), QStringList());
        for (const QString &name : finalFiles(out))
        {
            if (before.contains(name))
                QVERIFY2(fileId(out + "/" + name) == before.value(name),
                         qPrintable(name + " was written again"));
            const MediaInspector::Info info = MediaInspector::inspect(out + "/" + name);
            QVERIFY2(info.ok, qPrintable(name + ": " + info.error));
            QVERIFY2(qAbs(info.duration - seconds) < 0.15, qPrintable(name));
        }
        for (int i = 0; i < killSources.size(); ++i)
            QCOMPARE(status(i), QStringLiteral("转码成功"));
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<int>("videoMode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("box");
        // Columns are the video mode, the files, the number of failures and the start of the
        // closing message. The good file leads to the question about opening the folder.
        QTest::newRow("mixed") << 4 << QStringList{"good.mp4", "text.mp4", "noise.mp4"} << 2
                               << "2个文件转码失败，是否打开输出目录？";
        QTest::newRow("all failed")
            << 4 << QStringList{"text.mp4"} << 1 << "1个文件转码失败，没有写入任何文件。";
        // Nothing is written for this file, but that is no failure: the count is 0 and the row
        // stays unconverted.
        QTest::newRow("no video, no audio")
            << 8 << QStringList{"mute.mp4"} << 0 << "转码结束，没有写入任何文件。";
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << QString("text%1.mp4").arg(i, 2, 10, QChar('0'));
        // Two more than the ten files that the message lists by name.
        QTest::newRow("twelve failed")
            << 4 << twelve << 12 << "12个文件转码失败，没有写入任何文件。";
    }
    void failuresAreShown()
    {
        QFETCH(int, videoMode);
        QFETCH(QStringList, files);
        QFETCH(int, failed);
        QFETCH(QString, box);
        const QString in = env->path(QString("fail/%1/in").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(in));
        QList<QUrl> urls;
        for (const QString &name : files)
        {
            // The file name decides the content: a valid clip, a clip without sound, plain text
            // under a video suffix, or garbage bytes.
            const QString path = in + "/" + name;
            if (name == "good.mp4")
                writeClip(path, 10);
            else if (name == "mute.mp4")
                writeClip(path, 10, false);
            else if (name.startsWith("text"))
                env->writeFile(QDir(env->root()).relativeFilePath(path),
                               QByteArray("just some words, renamed\n").repeated(40));
            else
                QVERIFY(MediaFixtures::writeDamaged(path, MediaFixtures::Damage::Garbage));
            urls << QUrl::fromLocalFile(path);
        }
        const QString out = env->path(QString("fail/%1/out").arg(QTest::currentDataTag()));
        MessageCatcher catcher;
        catcher.setDefaultAnswer(QMessageBox::Cancel);
        buildPage(out, videoMode);
        page->addUrls(urls);
        QCOMPARE(page->fileList().size(), files.size());
        // Forgets earlier boxes, so the count of 1 below refers to the closing message alone.
        catcher.clear();

        // Each failed file's row says so when it ends, and never shows 100 %.
        QStringList failedRows;
        connect(pool(), &DecdeThreadPool::threadDecodeOnceEndSignal, host.get(),
                [&](DecodeThread *worker, QString path, QString) {
                    // A worker's position in this list is also the index of its progress row. Rows
                    // belong to workers and not to files, so a file's row is read when that file's
                    // end signal arrives.
                    const auto &workers = pool()->workerList();
                    const int row =
                        int(std::find(workers.begin(), workers.end(), worker) - workers.begin());
                    DecodeMultiProgressDialog *rows = panel->form()->widget_multiProgress;
                    // A failed row has to say so, stay below its maximum and offer a reason in its
                    // tooltip; otherwise the file is missing from the count below.
                    if (rows->percentLabel(row)->text() == QStringLiteral("转码失败") &&
                        rows->progressBar(row)->value() < rows->progressBar(row)->maximum() &&
                        !rows->percentLabel(row)->toolTip().isEmpty())
                        failedRows << QFileInfo(path).fileName();
                });
        const int code = runPageBatch();
        // The end code is non-zero exactly when at least one file failed.
        QCOMPARE(code != 0, failed > 0);
        QCOMPARE(failedRows.size(), failed);
        QCOMPARE(catcher.count(), 1);
        // The box names the failed files (up to ten) with the first line of each reason.
        const QString text = catcher.last().text;
        QVERIFY2(text.startsWith(box), qPrintable(text));
        QStringList listed;
        // After the heading, lines that start with the input folder are entries of the form "path:
        // reason"; other lines are skipped.
        for (const QString &line : text.mid(box.size()).split('\n', Qt::SkipEmptyParts))
            if (line.startsWith(in))
            {
                // Section 0 is the path up to the first ": ". Everything behind it is the reason,
                // which may contain ": " itself.
                listed << QFileInfo(line.section(": ", 0, 0)).fileName();
                QVERIFY2(!line.section(": ", 1).trimmed().isEmpty(), qPrintable(line));
            }
        // Twelve failures give ten entries, and the last line then speaks of the other 2.
        QCOMPARE(listed.size(), qMin(failed, 10));
        for (const QString &name : listed)
            QVERIFY(files.contains(name) && name != "good.mp4" && name != "mute.mp4");
        if (failed > 10)
            QVERIFY2(text.endsWith(QString("另有%1个文件转码失败").arg(failed - 10)),
                     qPrintable(text));
        else if (failed == 0)
            QCOMPARE(text, box);
        // The choice to decline exists only when there is an output, because only then does the
        // box ask about opening the folder.
        QCOMPARE(catcher.last().buttons.testFlag(QMessageBox::Cancel), finalFiles(out).size() > 0);
        if (failed)
            QVERIFY(panel->form()->label_progressText->text() != QStringLiteral("%100"));
        for (int i = 0; i < files.size(); ++i)
        {
            QTreeWidgetItem *item = page->form()->listWidget_fileList->topLevelItem(i);
            // Three outcomes are possible: failed with a reason in the tooltip, converted, and
            // unconverted for the silent clip that produced nothing.
            const bool bad = files[i].startsWith("text") || files[i] == "noise.mp4";
            QCOMPARE(item->text(4), bad                      ? QStringLiteral("转码失败")
                                    : files[i] == "good.mp4" ? QStringLiteral("转码成功")
                                                             : QStringLiteral("未转码"));
            QCOMPARE(item->toolTip(4).isEmpty(), !bad);
        }
    }

    void unwritableFolderIsRefusedBeforeTheBatch()
    {
        QString out = env->path("locked/out");
        QVERIFY(QDir().mkpath(out));
        // Readable and searchable but not writable, so creating a file in it fails for an ordinary
        // user.
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permissions do not bind root: a folder of the process file system does.
        if (geteuid() == 0)
            out = QStringLiteral("/proc/self");
        MessageCatcher catcher;
        buildPage(out, 4);
        page->addUrls({QUrl::fromLocalFile(writeClip(env->path("locked/in/clip.mp4"), 10))});
        catcher.clear();
        QSignalSpy begins(pool(), &DecdeThreadPool::decodeBeginSignal);
        page->form()->pushButton_decode->click();
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, QStringLiteral("输出路径不可写：") + out);
        // Keeps the event loop running for a while, so that a batch starting late would still be
        // noticed.
        QTest::qWait(200);
        QCOMPARE(begins.count(), 0);
        QFile::setPermissions(env->path("locked/out"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        QCOMPARE(finalFiles(env->path("locked/out")), QStringList());
    }
};

// Written out instead of using a QtTest macro, because the choice between child and tests has to
// be made before an application object exists.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildFolder))
    {
        // The child shows no widgets, so the core application is enough and no display is needed.
        QCoreApplication app(argc, argv);
        return runChildBatch();
    }
    // The tests build real widgets and therefore need the full application object.
    QApplication app(argc, argv);
    TestBatchSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_batchSafety.moc"

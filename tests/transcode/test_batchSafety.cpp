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
const char kChildFolder[] = "VT_BATCH_CHILD_OUTPUT";
const char kChildSources[] = "VT_BATCH_CHILD_SOURCES";

// The child process: one HAP batch of the given sources through the pool, until its end.
int runChildBatch()
{
    TranscodeBatch batch;
    batch.outputDir = qEnvironmentVariable(kChildFolder);
    for (const QString &path : qEnvironmentVariable(kChildSources).split(QLatin1Char('|')))
    {
        batch.files << SrcFileData{path, QString()};
        batch.durations << 0;
    }
    batch.videoMode = 4;
    batch.audioMode = 0;
    batch.audioBitRate = 1;
    DecdeThreadPool pool;
    QObject::connect(&pool, &DecdeThreadPool::decodeEndSignal, qApp, [&pool](int code) {
        pool.stop();
        pool.wait();
        qApp->exit(code);
    });
    pool.startDecode(batch);
    return qApp->exec();
}

// Files under final names in folder: everything but hidden files.
QStringList finalFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList hiddenPartials(const QString &folder)
{
    QStringList partials;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith('.') && name.contains(".partial"))
            partials << name;
    return partials;
}

struct FileId
{
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileId &o) const { return inode == o.inode && mtimeNs == o.mtimeNs; }
};

FileId fileId(const QString &path)
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
} // namespace

// Batches over the real pool, engine and job page: outputs of sources with the same
// base name, killed batches, failures, and folders that cannot be written.
class TestBatchSafety : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    QStringList killSources;
    std::unique_ptr<QWidget> host;
    DecodeOperatorWidget *page = nullptr;
    DecodeProgressDialog *panel = nullptr;

    static DecdeThreadPool *pool() { return DecodeOperator::instance()->decodeThreadPool(); }

    static QString writeClip(const QString &path, int frames, bool audio = true, int width = 96,
                             int height = 64)
    {
        MediaFixtures::Video spec;
        spec.width = width;
        spec.height = height;
        spec.frames = frames;
        spec.fps = 10;
        spec.withAudio = audio;
        QString error;
        if (!MediaFixtures::writeVideo(path, spec, &error))
            qWarning("%s", qPrintable(error));
        return path;
    }

    // A fresh page and panel wired like the main window's transcode tab.
    void buildPage(const QString &outputDir, int videoMode)
    {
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
        f->comboBox_videoDecodeMode->setCurrentIndex(
            f->comboBox_videoDecodeMode->findData(videoMode));
        f->comboBox_audioDecodeMode->setCurrentIndex(0);
        host->show();
    }

    // Presses start and waits for the batch end; the pool is stopped afterwards like
    // the main window does when the user leaves the panel.
    int runPageBatch()
    {
        QSignalSpy ends(pool(), &DecdeThreadPool::decodeEndSignal);
        QSignalSpy finished(pool(), &QThread::finished);
        page->form()->pushButton_decode->click();
        if (!ends.wait(60000))
            return -1000;
        pool()->stop();
        if (!finished.wait(10000))
            return -1001;
        QCoreApplication::processEvents();
        return ends.first().first().toInt();
    }

    QString status(int row) const
    {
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
            const QString copy = env->path(QString("kill/in/s%1.mp4").arg(i, 2, 10, QChar('0')));
            QVERIFY(QFile::copy(first, copy));
            killSources << copy;
        }
    }
    void cleanupTestCase()
    {
        host.reset();
        pool()->stop();
        pool()->wait();
        DecodeOperator::instance()->advertisingThread()->stopThread();
    }
    void cleanup()
    {
        host.reset();
        page = nullptr;
        panel = nullptr;
    }

    void sameBaseNamesGetTheirOwnOutputs()
    {
        MessageCatcher catcher;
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
        page->addUrls({QUrl::fromLocalFile(other)});
        QCOMPARE(status(4), QStringLiteral("未转码"));
        const QList<SrcFileData> pending = page->pendingFileList();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().srcFilePath, other);
        QCOMPARE(runPageBatch(), 0);
        QCOMPARE(finalFiles(out).size(), 5);
        QVERIFY(finalFiles(out).contains("clip_Vantrel优化_HAP (5).mov"));
        QCOMPARE(status(4), QStringLiteral("转码成功"));
    }

    void killedBatchLeavesNoBrokenOutput_data()
    {
        QTest::addColumn<int>("killAfterMs");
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
        QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
        childEnv.insert(kChildFolder, out);
        childEnv.insert(kChildSources, killSources.join('|'));
        child.setProcessEnvironment(childEnv);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted());
        QTest::qSleep(killAfterMs);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        // Every file under a final name is a whole output.
        const double seconds = 6.0;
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
        QStringList missing;
        for (const QString &s : killSources)
            if (!before.contains(QFileInfo(s).completeBaseName() + "_Vantrel优化_HAP.mov"))
                missing << s;
        QStringList pending;
        for (const SrcFileData &f : page->pendingFileList())
            pending << f.srcFilePath;
        QCOMPARE(pending, missing);
        if (!pending.isEmpty())
            QCOMPARE(runPageBatch(), 0);
        QStringList expected;
        for (const QString &s : killSources)
            expected << QFileInfo(s).completeBaseName() + "_Vantrel优化_HAP.mov";
        expected.sort();
        QCOMPARE(finalFiles(out), expected);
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
        QTest::newRow("mixed") << 4 << QStringList{"good.mp4", "text.mp4", "noise.mp4"} << 2
                               << "2个文件转码失败，是否打开输出目录？";
        QTest::newRow("all failed")
            << 4 << QStringList{"text.mp4"} << 1 << "1个文件转码失败，没有写入任何文件。";
        QTest::newRow("no video, no audio")
            << 8 << QStringList{"mute.mp4"} << 0 << "转码结束，没有写入任何文件。";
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
            const QString path = in + "/" + name;
            if (name == "good.mp4")
                writeClip(path, 10);
            else if (name == "mute.mp4")
                writeClip(path, 10, false);
            else if (name == "text.mp4")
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
        catcher.clear();

        // Each failed file's row says so when it ends, and never shows 100 %.
        QStringList failedRows;
        connect(pool(), &DecdeThreadPool::threadDecodeOnceEndSignal, host.get(),
                [&](DecodeThread *worker, QString path, QString) {
                    const auto &workers = pool()->workerList();
                    const int row =
                        int(std::find(workers.begin(), workers.end(), worker) - workers.begin());
                    DecodeMultiProgressDialog *rows = panel->form()->widget_multiProgress;
                    if (rows->percentLabel(row)->text() == QStringLiteral("转码失败") &&
                        rows->progressBar(row)->value() < rows->progressBar(row)->maximum() &&
                        !rows->percentLabel(row)->toolTip().isEmpty())
                        failedRows << QFileInfo(path).fileName();
                });
        const int code = runPageBatch();
        QCOMPARE(code != 0, failed > 0);
        QCOMPARE(failedRows.size(), failed);
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, box);
        QCOMPARE(catcher.last().buttons.testFlag(QMessageBox::Cancel), finalFiles(out).size() > 0);
        if (failed)
            QVERIFY(panel->form()->label_progressText->text() != QStringLiteral("%100"));
        for (int i = 0; i < files.size(); ++i)
        {
            QTreeWidgetItem *item = page->form()->listWidget_fileList->topLevelItem(i);
            const bool bad = files[i] == "text.mp4" || files[i] == "noise.mp4";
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
        QTest::qWait(200);
        QCOMPARE(begins.count(), 0);
        QFile::setPermissions(env->path("locked/out"), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        QCOMPARE(finalFiles(env->path("locked/out")), QStringList());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildFolder))
    {
        QCoreApplication app(argc, argv);
        return runChildBatch();
    }
    QApplication app(argc, argv);
    TestBatchSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_batchSafety.moc"

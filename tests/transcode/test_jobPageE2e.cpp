/*
 * Runs a real two-file HAP batch from a click on the job page to the inspected output files. The
 * host swaps page and panel on the pool's begin signal and on the panel's exit signal, while
 * further handlers record what the panel shows during the run. Those observations land in local
 * variables that are checked after the end signal, so the connections must be in place before the
 * decode button is clicked.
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
#include "ui_DecodeOperatorWidget.h"
#include "ui_DecodeProgressDialog.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The job page and the progress panel in a host wired like the main window's
// transcode tab, over the real pool and engine.
class TestJobPageE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    static QString screenshotDir()
    {
        // VT_SCREENSHOT_DIR has to be a string literal, since QStringLiteral works on literals
        // only. mkpath also succeeds when the folder already exists.
        const QString dir = QStringLiteral(VT_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance()->settings()->setValue("transcoderPath", env->path("out"));
    }
    void cleanupTestCase()
    {
        // Pool and advertising thread are reached through the singleton, not owned by the test's
        // widgets, so they are stopped here explicitly, also after a failed test.
        DecodeOperator::instance()->decodeThreadPool()->stop();
        DecodeOperator::instance()->advertisingThread()->stopThread();
    }

    void hapBatchThroughThePanels()
    {
        MediaFixtures::Video spec;
        spec.width = 320;
        spec.height = 192;
        // 40 pictures at 10 per second make 4 s per clip. The row maximum of 4 and the batch
        // maximum of 8 further down come from this.
        spec.frames = 40;
        spec.fps = 10;
        spec.withAudio = true;
        QStringList clips{env->path("in/first.mp4"), env->path("in/second.mp4")};
        for (const QString &clip : clips)
        {
            QString error;
            QVERIFY2(MediaFixtures::writeVideo(clip, spec, &error), qPrintable(error));
        }
        DecdeThreadPool *pool = DecodeOperator::instance()->decodeThreadPool();
        MessageCatcher catcher;
        // The batch ends with a question about opening the output folder; the answer is set
        // beforehand because nobody is there to click.
        catcher.setDefaultAnswer(QMessageBox::Cancel);

        QWidget host;
        host.resize(1305, 760);
        auto *layout = new QVBoxLayout(&host);
        auto *page = new DecodeOperatorWidget(&host);
        auto *panel = new DecodeProgressDialog(&host);
        layout->addWidget(page);
        layout->addWidget(panel);
        // Exactly one of the two is visible at a time.
        auto showPage = [&](bool jobPage) {
            page->setVisible(jobPage);
            panel->setVisible(!jobPage);
        };
        showPage(true);
        // With host as context the lambda runs in the host's thread even if a worker emits the
        // signal, and the connection ends with the host.
        connect(pool, &DecdeThreadPool::decodeBeginSignal, &host, [&] { showPage(false); });
        connect(panel, &DecodeProgressDialog::exitsSignal, &host, [&] {
            pool->stop();
            showPage(true);
        });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        page->addUrls({QUrl::fromLocalFile(clips[0]), QUrl::fromLocalFile(clips[1])});
        QCOMPARE(page->fileList().size(), 2);
        Ui::DecodeOperatorWidget *f = page->form();
        // Looked up by the item's data, 4, so the order of the entries in the box does not matter.
        f->comboBox_videoDecodeMode->setCurrentIndex(f->comboBox_videoDecodeMode->findData(4));
        QCOMPARE(f->comboBox_videoDecodeQuality->currentIndex(), 0);
        QCOMPARE(page->pendingFileList().size(), 2);
        QVERIFY(host.grab().save(screenshotDir() + "/transcode_job_page.png"));

        // Mid-run: the panel is up and a worker row shows its file.
        bool panelShownMidRun = false;
        bool shotTaken = false;
        int rowMaximum = 0;
        connect(pool, &DecdeThreadPool::threadDecodeOnceProgressChanged, &host,
                [&](DecodeThread *, qlonglong) {
                    // This handler and the next share shotTaken: whichever first finds the panel
                    // visible takes the picture. A failed save leaves it false, so the next signal
                    // tries again.
                    if (!shotTaken && panel->isVisible())
                        shotTaken =
                            host.grab().save(screenshotDir() + "/transcode_progress_panel.png");
                });
        connect(pool, &DecdeThreadPool::threadDecodeOnceBeginSignal, &host,
                [&](DecodeThread *, QString path) {
                    panelShownMidRun = panel->isVisible() && !page->isVisible();
                    const QString shown =
                        panel->form()->widget_multiProgress->filePathEdit(0)->text();
                    // The maximum is read only if row 0 already shows the file that has just
                    // begun; otherwise rowMaximum stays 0 and the check after the run fails.
                    if (shown == path)
                        rowMaximum = panel->form()->widget_multiProgress->progressBar(0)->maximum();
                    if (!shotTaken && panel->isVisible())
                        shotTaken =
                            host.grab().save(screenshotDir() + "/transcode_progress_panel.png");
                });
        // Created before the click so that the end signal is recorded. wait runs the event loop,
        // which lets queued worker signals reach the panel, and gives up after 120 s.
        QSignalSpy ends(pool, &DecdeThreadPool::decodeEndSignal);
        f->pushButton_decode->click();
        QVERIFY(ends.wait(120000));
        QCOMPARE(ends.first().first().toInt(), 0);
        QVERIFY(shotTaken);
        QVERIFY(panelShownMidRun);
        QVERIFY(panel->isVisible());
        QVERIFY(!page->isVisible());
        // Each file's row ran to its probed duration, and the batch bar is full.
        QCOMPARE(rowMaximum, 4);
        QProgressBar *overall = panel->form()->progressBar;
        QCOMPARE(overall->maximum(), 8);
        QCOMPARE(overall->value(), 8);
        QCOMPARE(panel->form()->label_progressText->text(), QStringLiteral("%100"));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, QStringLiteral("转码完成，是否打开输出目录？"));

        // The user leaves the panel: the job page comes back with fresh statuses.
        panel->form()->pushButton_stopDecode->click();
        QVERIFY(page->isVisible());
        QVERIFY(!panel->isVisible());
        for (int i = 0; i < 2; ++i)
            QCOMPARE(f->listWidget_fileList->topLevelItem(i)->text(4), QStringLiteral("转码成功"));
        QVERIFY(page->pendingFileList().isEmpty());
        for (const QString &clip : clips)
        {
            // Has to repeat the page's choices, mode 4, quality 0 and one tile, to arrive at the
            // files the run wrote. The relative folder is empty because the clips were added
            // singly.
            const QStringList outputs = DecodeThread::outputFileNames(clip, page->desDirPath(),
                                                                      QString(), 4, 0, 50, 0, 1, 1);
            QCOMPARE(outputs.size(), 1);
            const MediaInspector::Info info = MediaInspector::inspect(outputs.first());
            QVERIFY2(info.ok, qPrintable(info.error));
            QCOMPARE(info.first("video").codec, QStringLiteral("hap"));
            QCOMPARE(info.first("video").width, 320);
            QCOMPARE(info.first("audio").codec, QStringLiteral("aac"));
        }
    }
};

QTEST_MAIN(TestJobPageE2e)
#include "test_jobPageE2e.moc"

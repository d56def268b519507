/*
 * Plays the worker pool's signals by hand and reads the result back from the dialog's widgets
 * through form(). The pool and the advert loader both come from DecodeOperator::instance(), so
 * every dialog built here listens to the same two objects and their state carries over from test
 * to test. Adverts are loaded once in initTestCase, before a banner asks for them. Message boxes
 * are answered by a MessageCatcher, whose answer has to be queued before the signal or click that
 * opens the box.
 */
#include "AdvertisementWidget.h"
#include "AdvertisingThread.h"
#include "DecdeThreadPool.h"
#include "DecodeMultiProgressDialog.h"
#include "DecodeOperator.h"
#include "DecodeProgressDialog.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtExternalOpen.h"
#include "ui_AdvertisementWidget.h"
#include "ui_DecodeProgressDialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Records the links the banner opens.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "open", through the meta-object system, so it has
    // to stay a slot taking one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// The progress panel, its per-worker rows and the advert banner.
class TestDecodeProgressDialog : public QObject
{
    Q_OBJECT

private:
    // Built once for the whole class, so files written by one test are still there for the next.
    std::unique_ptr<TestEnv> env;

    DecdeThreadPool *pool() { return DecodeOperator::instance()->decodeThreadPool(); }
    AdvertisingThread *adverts() { return DecodeOperator::instance()->advertisingThread(); }
    // The position in workerList() is also the row number in the dialog: signals sent for
    // worker(2) must change row 2.
    DecodeThread *worker(int i) { return pool()->workerList().at(size_t(i)); }

private slots:
    void initTestCase()
    {
        // The advert path below is taken from env, so this comes first.
        env = std::make_unique<TestEnv>();
        // No advert server: the built-in adverts.
        adverts()->setEnglish(false);
        adverts()->setRemoteUrl(QString());
        adverts()->setLocalConfigPath(env->path("home/VantrelTemp/Advertisingtmp"));
        adverts()->loadConfiguration();
        // bannerFollowsTheLoader calls positions.first(), which must not be used on an empty list.
        QVERIFY(!adverts()->config().positions.isEmpty());
    }
    void cleanupTestCase() { adverts()->stopThread(); }

    void rowsAndPercentages()
    {
        DecodeMultiProgressDialog rows;
        rows.buildRows(4);
        QCOMPARE(rows.rowCount(), 4);
        // Child object names end in the zero-based row number, so "progressBar2" is the third row.
        QCOMPARE(rows.findChild<QProgressBar *>("progressBar2"), rows.progressBar(2));
        QVERIFY(rows.findChild<QLineEdit *>("lineEditFilePath3")->isReadOnly());
        QVERIFY(!rows.progressBar(0)->isTextVisible());
        rows.beginTask(1, 200);
        // 74 of 200 is 37 percent; the sign stands before the number.
        rows.setTaskProgress(1, 74);
        QCOMPARE(rows.percentLabel(1)->text(), QStringLiteral("%37"));
        // Never lowered by progress alone.
        rows.setTaskProgress(1, 20);
        QCOMPARE(rows.progressBar(1)->value(), 74);
        // 5000 is cut down to the maximum of 200. QProgressBar ignores a value outside its range,
        // so without that cut the bar would stay at 74.
        rows.setTaskProgress(1, 5000);
        QCOMPARE(rows.progressBar(1)->value(), 200);
        // A new task is what brings the bar back down: it goes from 200 to 0 and gets the new
        // range of 10.
        rows.beginTask(1, 10);
        QCOMPARE(rows.progressBar(1)->value(), 0);
        // No progress was reported for this task, so the full percentage comes from finishTask
        // alone.
        rows.finishTask(1);
        QCOMPARE(rows.percentLabel(1)->text(), QStringLiteral("%100"));
        rows.setFilePath(2, "/shows/a.mp4");
        QCOMPARE(rows.filePathEdit(2)->text(), QStringLiteral("/shows/a.mp4"));
        // Rows that do not exist are ignored.
        rows.beginTask(-1, 5);
        rows.setTaskProgress(7, 3);
        rows.finishTask(-1);
        rows.setFilePath(-1, "x");
        rows.resetAll();
        QCOMPARE(rows.progressBar(1)->value(), 0);
        QCOMPARE(DecodeMultiProgressDialog::percentText(37, 100), QStringLiteral("%37"));
        // 2 of 3 is 66.67 percent and is cut, not rounded, so a row cannot show 100 before its
        // task is complete.
        QCOMPARE(DecodeMultiProgressDialog::percentText(2, 3), QStringLiteral("%66"));
    }

    // "result" is the outcome of the single file and "flag" is what the pool passes at the end of
    // the batch. "written" says whether the file produced output, "answer" is the button pressed
    // in the box, and "openDir" is how often openDirSignal is expected. An empty "box" means that
    // no message box may appear.
    void batchBeginAndEnd_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("openDir");
        const QString done = "转码完成，是否打开输出目录？";
        QTest::newRow("all succeeded, open") << 0 << 0 << true << int(QMessageBox::Ok) << done << 1;
        QTest::newRow("all succeeded, cancel")
            << 0 << 0 << true << int(QMessageBox::Cancel) << done << 0;
        // The box gives the number of failed files, then each source path with its error text.
        QTest::newRow("last failed")
            << 1 << 1 << false << int(QMessageBox::Ok)
            << "1个文件转码失败，没有写入任何文件。\n\n/in/clip.mp4: Invalid data found when "
               "processing input"
            << 0;
        QTest::newRow("nothing written")
            << 0 << 0 << false << int(QMessageBox::Ok) << "转码结束，没有写入任何文件。" << 0;
        // 255 marks a stopped run. It counts as neither a failure nor a finished batch, so nothing
        // is asked or reported.
        QTest::newRow("stopped") << 255 << 255 << false << int(QMessageBox::Ok) << "" << 0;
    }
    void batchBeginAndEnd()
    {
        QFETCH(int, flag);
        QFETCH(int, result);
        QFETCH(bool, written);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(int, openDir);
        MessageCatcher catcher;
        // The box opens and is answered inside the decodeEndSignal emit further down, so the
        // answer has to be waiting by then.
        catcher.queueAnswer(QMessageBox::StandardButton(answer));
        DecodeProgressDialog dialog;
        QSignalSpy opens(&dialog, &DecodeProgressDialog::openDirSignal);
        Ui::DecodeProgressDialog *f = dialog.form();
        QCOMPARE(f->label_version->text(), QStringLiteral("4.9.0"));
        QCOMPARE(f->widget_multiProgress->rowCount(), 4);
        QVERIFY(!dialog.isRunning());
        // The checks follow with no event loop in between, so the dialog has to react within the
        // emit itself.
        emit pool()->decodeBeginSignal();
        QVERIFY(dialog.isRunning());
        QVERIFY(dialog.isProgressTimerActive());
        QCOMPARE(f->pushButton_stopDecode->text(), QStringLiteral("取消"));
        // No probed durations: the bars still have a range.
        QCOMPARE(f->progressBar->maximum(), 1);
        emit pool()->threadDecodeOnceBeginSignal(worker(2), "/in/clip.mp4");
        QCOMPARE(f->widget_multiProgress->filePathEdit(2)->text(), QStringLiteral("/in/clip.mp4"));
        QCOMPARE(f->widget_multiProgress->progressBar(2)->maximum(), 1);
        // The outcome has to come before the end signal. The end signal carries only the worker
        // and two paths, so the row must already know from here whether to show a failure or 100
        // percent.
        emit pool()->threadDecodeOnceOutcome(worker(2), "/in/clip.mp4", result, written,
                                             "Invalid data found when processing input");
        emit pool()->threadDecodeOnceEndSignal(worker(2), "/in/clip.mp4", "/out/clip.mov");
        // Only the row with result 1 counts as failed. With 0 and with 255 the row fills up and
        // its path is cleared.
        const bool failed = result != 0 && result != 255;
        QLabel *percent = f->widget_multiProgress->percentLabel(2);
        if (failed)
        {
            // The failed row keeps its file, never shows 100 % and tells why.
            QCOMPARE(f->widget_multiProgress->progressBar(2)->value(), 0);
            QCOMPARE(percent->text(), QStringLiteral("转码失败"));
            QVERIFY(percent->toolTip().contains("Invalid data found"));
            QCOMPARE(f->widget_multiProgress->filePathEdit(2)->text(),
                     QStringLiteral("/in/clip.mp4"));
        }
        else
        {
            // The maximum is 1 because no duration is known, so a value of 1 is a full bar.
            QCOMPARE(f->widget_multiProgress->progressBar(2)->value(), 1);
            QCOMPARE(percent->text(), QStringLiteral("%100"));
            QCOMPARE(f->widget_multiProgress->filePathEdit(2)->text(), QString());
        }
        // Ends the batch: the timer stops, the button text changes and, unless the batch was
        // stopped, one box is shown.
        emit pool()->decodeEndSignal(flag);
        QVERIFY(!dialog.isRunning());
        QVERIFY(!dialog.isProgressTimerActive());
        if (failed)
            QVERIFY(f->label_progressText->text() != QStringLiteral("%100"));
        else
            QCOMPARE(f->label_progressText->text(), QStringLiteral("%100"));
        QCOMPARE(f->pushButton_stopDecode->text(), QStringLiteral("完成"));
        QCOMPARE(catcher.count(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
        {
            QCOMPARE(catcher.last().title, QStringLiteral("提示"));
            QCOMPARE(catcher.last().text, box);
            QCOMPARE(catcher.last().buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
            // The output folder is offered only when something was written.
            QCOMPARE(catcher.last().buttons, written
                                                 ? QMessageBox::Ok | QMessageBox::Cancel
                                                 : QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // Ok opens the folder only in the box that offers it. The failed and the unwritten batch
        // are answered with Ok too, but there it merely closes the box.
        QCOMPARE(opens.count(), openDir);

        // The next file on the row starts clean.
        emit pool()->threadDecodeOnceBeginSignal(worker(2), "/in/next.mp4");
        // The label fetched earlier is still the one in use: rows are reused between files, so the
        // failure text and its tooltip have to be cleared.
        QCOMPARE(percent->text(), QStringLiteral("%0"));
        QCOMPARE(percent->toolTip(), QString());
    }

    // While idle, the button leaves at once. During a batch it asks first, and only Ok leaves.
    void stopButtonAsksWhileRunning()
    {
        MessageCatcher catcher;
        DecodeProgressDialog dialog;
        QSignalSpy exits(&dialog, &DecodeProgressDialog::exitsSignal);
        dialog.form()->pushButton_stopDecode->click();
        QCOMPARE(exits.count(), 1);
        QCOMPARE(catcher.count(), 0);
        emit pool()->decodeBeginSignal();
        catcher.queueAnswer(QMessageBox::Cancel);
        dialog.form()->pushButton_stopDecode->click();
        QCOMPARE(catcher.last().text, QStringLiteral("是否取消转码"));
        QCOMPARE(catcher.last().buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
        // Still 1 from the idle click: Cancel keeps the batch and its timer running.
        QCOMPARE(exits.count(), 1);
        QVERIFY(dialog.isProgressTimerActive());
        catcher.queueAnswer(QMessageBox::Ok);
        dialog.form()->pushButton_stopDecode->click();
        QCOMPARE(exits.count(), 2);
        // A stopped batch never reports its end: the timer stops here.
        QVERIFY(!dialog.isProgressTimerActive());
        QSignalSpy opens(&dialog, &DecodeProgressDialog::openDirSignal);
        dialog.form()->pushButton_openDir->click();
        QCOMPARE(opens.count(), 1);
    }

    void escapeReturnsToTheJobPage()
    {
        QWidget host;
        // The host is the parent and deletes the dialog. With a parent it is embedded as a plain
        // child and is no window of its own.
        auto *dialog = new DecodeProgressDialog(&host);
        QVERIFY(!dialog->isWindow());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy exits(dialog, &DecodeProgressDialog::exitsSignal);
        emit pool()->decodeBeginSignal();
        dialog->setFocus();
        // Unlike the stop button, Escape leaves a running batch without asking, so no answer is
        // queued here.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(exits.count(), 1);
        QVERIFY(!dialog->isProgressTimerActive());
    }

    // Follows one banner through its whole life: advert selection, arrows and dots, reloading,
    // resizing, an oversized picture and refused links. The steps build on each other, as each
    // starts from the advert or picture the one before left on show.
    void bannerFollowsTheLoader()
    {
        DecodeProgressDialog dialog;
        AdvertisementWidget *banner = dialog.form()->widget_advertisement;
        QCOMPARE(banner->minimumSize(), QSize(620, 280));
        // A copy taken at the start. The index checks below ask adverts()->config() again, because
        // this copy does not follow later changes.
        const AdvertisingConfig config = adverts()->config();
        const int count = config.positions.first().items.size();
        // The right arrow has to have somewhere to go from the first advert.
        QVERIFY(count >= 2);
        QCOMPARE(banner->form()->widget_list->buttons().size(), count);
        LinkCatcher links;
        QDesktopServices::setUrlHandler("http", &links, "open");
        QDesktopServices::setUrlHandler("https", &links, "open");
        // The banner opens through the checked open; this stand-in records.
        VtExternalOpen::setOpener([&links](const QString &target) {
            links.open(QUrl(target));
            return true;
        });
        // Nothing shown yet: a click opens nothing.
        QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(links.opened.isEmpty());

        AdvertisingPosition first = config.positions.first();
        first.currentIndex = 0;
        adverts()->selectAdvertisement(first);
        const QString firstPicture = banner->picturePath();
        QVERIFY(!firstPicture.isEmpty());
        QVERIFY(banner->form()->widget_list->buttons().at(0)->isChecked());
        // The path is set at once but the picture arrives later, so the texture is polled for.
        QTRY_VERIFY(!banner->palette().brush(QPalette::Window).texture().isNull());
        // The left arrow on the first advert keeps it.
        banner->form()->pushButton_arrowLeft->click();
        QCOMPARE(adverts()->config().positions.first().currentIndex, 0);
        QCOMPARE(banner->picturePath(), firstPicture);
        banner->form()->pushButton_arrowRight->click();
        QCOMPARE(adverts()->config().positions.first().currentIndex, 1);
        QVERIFY(banner->picturePath() != firstPicture);
        QVERIFY(banner->form()->widget_list->buttons().at(1)->isChecked());
        banner->form()->widget_list->buttons().at(count - 1)->click();
        QCOMPARE(adverts()->config().positions.first().currentIndex, count - 1);
        // On the last advert the right arrow stays put; it does not wrap round to the first.
        banner->form()->pushButton_arrowRight->click();
        QCOMPARE(adverts()->config().positions.first().currentIndex, count - 1);

        QTRY_VERIFY(!banner->palette().brush(QPalette::Window).texture().isNull());
        // The same picture again neither reloads nor moves the dots.
        const qint64 key = banner->palette().brush(QPalette::Window).texture().cacheKey();
        // The dots are moved to 0 by hand while the last advert is on show. Had showAdvertisement
        // set them again, button 0 would lose its check.
        banner->form()->widget_list->setCurrentIndex(0);
        banner->showAdvertisement(banner->picturePath(), "http://127.0.0.1:9/k7");
        QCOMPARE(banner->palette().brush(QPalette::Window).texture().cacheKey(), key);
        QVERIFY(banner->form()->widget_list->buttons().at(0)->isChecked());
        // The picture is unchanged but the new link already counts, and the right button opens it
        // as well.
        QTest::mouseClick(banner, Qt::RightButton, {}, QPoint(300, 100));
        QCOMPARE(links.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/k7")});

        // Resizing rescales the picture without keeping its proportions.
        banner->setParent(nullptr);
        banner->show();
        banner->resize(900, 300);
        QTRY_COMPARE(banner->palette().brush(QPalette::Window).texture().size(), QSize(900, 300));
        // The picture was decoded once: a resize rescales it even when the file is gone.
        const QString shown = env->path("banner-gone.png");
        // One plain colour keeps the same pixel value at any scale, even when 64x32 is stretched
        // to 900x300.
        QImage red(64, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(shown));
        banner->showAdvertisement(shown, "http://127.0.0.1:9/k8");
        // Waiting for red also makes sure the file has been read before it is removed.
        QTRY_COMPARE(banner->palette().brush(QPalette::Window).texture().toImage().pixel(10, 10),
                     qRgb(255, 0, 0));
        QVERIFY(QFile::remove(shown));
        banner->resize(800, 320);
        QTRY_COMPARE(banner->palette().brush(QPalette::Window).texture().size(), QSize(800, 320));
        QCOMPARE(banner->palette().brush(QPalette::Window).texture().toImage().pixel(10, 10),
                 qRgb(255, 0, 0));

        // A picture beyond the size limit is never decoded; the banner stays plain.
        const QString huge = env->path("banner-huge.png");
        // 5000x4 is only 20000 pixels, far fewer than the banner itself shows, so the long side
        // alone has to exceed the limit.
        QImage wide(5000, 4, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QVERIFY(wide.save(huge));
        banner->showAdvertisement(huge, "http://127.0.0.1:9/k9");
        // There is no signal for a picture that does not come, so a fixed wait gives a wrong load
        // time to show up.
        QTest::qWait(200);
        QVERIFY(banner->palette().brush(QPalette::Window).texture().isNull());

        // Only http and https links are ever opened.
        const int openedBefore = links.opened.size();
        LinkCatcher others;
        // A link may leave through QDesktopServices or through the opener. These handlers catch
        // the first way and the unchanged size of links.opened covers the second.
        for (const char *scheme : {"file", "smb", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &others, "open");
        for (const QString &link : {QString("file:///etc/passwd"), QString("smb://host/share"),
                                    QString("javascript:alert(1)")})
        {
            banner->showAdvertisement(huge, link);
            QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(100, 100));
        }
        QVERIFY(others.opened.isEmpty());
        QCOMPARE(links.opened.size(), openedBefore);
        for (const char *scheme : {"file", "smb", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);

        // Back under the dialog, the banner is deleted together with it.
        banner->setParent(&dialog);
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        // The opener holds a reference to the local links, so it has to be replaced before this
        // function returns.
        VtExternalOpen::setOpener({});
    }
};

QTEST_MAIN(TestDecodeProgressDialog)
#include "test_DecodeProgressDialog.moc"

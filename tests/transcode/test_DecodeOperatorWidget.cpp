/*
 * Exercises DecodeOperatorWidget through its form: refusals and side effects of the start button,
 * stored options and the rules that tie the option widgets together. The page, the settings store
 * and the pool meet in the DecodeOperator singleton, which lives for the whole run, so one TestEnv
 * serves all tests and must exist before the singleton is first used. init() resets the main
 * options before each test, and a page reads them when it is constructed. Tests that start a batch
 * use FakeEngine and wait until the pool is idle.
 */
#include "AdvertisingThread.h"
#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeOperatorWidget.h"
#include "DecodeThread.h"
#include "OutputRecord.h"
#include "FakeEngine.h"
#include "MediaFixtures.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtRegisterLoginManager.h"
#include "ui_DecodeOperatorWidget.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The job page's start action, its persisted options and its option rules.
class TestDecodeOperatorWidget : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, so files left in its folders are still there for the next one. Tests
    // that need a clip to be pending empty the output folder first.
    std::unique_ptr<TestEnv> env;
    QString clipA, clipB, clipC;

    QSettings *store() { return DecodeOperator::instance()->settings(); }
    DecdeThreadPool *pool() { return DecodeOperator::instance()->decodeThreadPool(); }

    // Takes all stored keys and values, so that two moments can be compared as a whole.
    QMap<QString, QVariant> snapshot()
    {
        // Writes pending changes out and reads in changes made elsewhere, so the copy reflects the
        // store's real state.
        store()->sync();
        QMap<QString, QVariant> all;
        for (const QString &key : store()->allKeys())
            all.insert(key, store()->value(key));
        return all;
    }

    // Picks the mode by the code kept as item data, which need not equal the list position. An
    // unknown code gives index -1 and clears the selection.
    void selectVideoMode(DecodeOperatorWidget &page, int code)
    {
        QComboBox *modes = page.form()->comboBox_videoDecodeMode;
        modes->setCurrentIndex(modes->findData(code));
    }

    // Waits for the pool's batch to end and for the pool to be idle again.
    void finishBatch()
    {
        // Call this while the batch is still running: an end signal sent before this spy exists
        // goes unseen, and the wait would last its full 20 s.
        QSignalSpy ends(pool(), &DecdeThreadPool::decodeEndSignal);
        QVERIFY(ends.count() > 0 || ends.wait(20000));
        pool()->stop();
        QTRY_VERIFY(!pool()->isAnyWorkerRunning());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // The factory applies to workers created afterwards, so it is set before the pool is first
        // asked for.
        FakeEngine::install();
        QVERIFY(DecodeOperator::instance()->decodeThreadPool());
        MediaFixtures::Video spec;
        spec.withAudio = true;
        clipA = env->path("in/a.mp4");
        clipB = env->path("in/b.mp4");
        clipC = env->path("in/c.mov");
        for (const QString &clip : {clipA, clipB, clipC})
        {
            QString error;
            // These are real video files with sound, unlike the one-byte sources that suffice when
            // the pool is tested alone.
            QVERIFY2(MediaFixtures::writeVideo(clip, spec, &error), qPrintable(error));
        }
    }
    void cleanupTestCase()
    {
        pool()->stop();
        DecodeOperator::instance()->advertisingThread()->stopThread();
        FakeEngine::uninstall();
    }
    // Pages created in the tests start from these values: mode 3 (H.264), first preset, audio mode
    // 0. Other keys, such as VideoSplitHor, are not touched here and can carry over from an
    // earlier test.
    void init()
    {
        FakeEngine::reset();
        store()->setValue("transcoderPath", env->path("out"));
        store()->setValue("videoTranscoderModeNew", 3);
        store()->setValue("videoTranscoderQuality", 0);
        store()->setValue("audioTranscoderMode", 0);
        store()->setValue("audioTranscoderSamplingRate", 0);
        store()->setValue("audioTranscoderCodeRate", 1);
    }

    void startRefusalsInOrder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("outputsDone");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty folder") << "" << 1 << false << "转码路径不允许为空";
        QTest::newRow("blanks only") << "   " << 1 << false << "转码路径不允许为空";
        QTest::newRow("folder below a file") << "blocker/sub" << 1 << false << "输出路径不存在";
        QTest::newRow("no rows") << "out" << 0 << false << "转码文件列表为空";
        QTest::newRow("all done") << "out" << 1 << true << "不存在需要转码的文件";
    }
    // Clicks start in a state that must be refused, then checks for one message and no side
    // effects: no batch, no engine run, no change in the usage counters.
    void startRefusalsInOrder()
    {
        QFETCH(QString, folder);
        QFETCH(int, files);
        QFETCH(bool, outputsDone);
        QFETCH(QString, message);
        // A plain file with this name makes "blocker/sub" a folder that can't be created.
        env->writeFile("blocker", "not a folder");
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        // Empty and blank input goes in unchanged, since env->path() would turn it into a usable
        // folder below the root.
        const QString dir = folder.trimmed().isEmpty() ? folder : env->path(folder);
        page.form()->lineEdit_desDirPath->setText(dir);
        if (files)
            page.addFileItems({SrcFileData{clipA, QString()}});
        QCOMPARE(page.form()->listWidget_fileList->topLevelItemCount(), files);
        if (outputsDone)
        {
            // The options passed here have to match those the page starts with after init().
            // Otherwise the names would differ and the clip would still count as not transcoded.
            const QStringList outputs = DecodeThread::outputFileNames(clipA, page.desDirPath(),
                                                                      QString(), 3, 0, 50, 0, 1, 1);
            QVERIFY(!outputs.isEmpty());
            for (const QString &out : outputs)
                env->writeFile(QDir(env->root()).relativeFilePath(out), "done");
            // Existing files are not the whole setup: they are also recorded as made from clipA
            // before the row's status is refreshed.
            QVERIFY(OutputRecord::add(outputs, clipA));
            page.updateFileStatus();
        }
        const QJsonObject before = VtRegisterLoginManager::instance()->transcodeUsage();
        QSignalSpy begins(pool(), &DecdeThreadPool::decodeBeginSignal);

        page.form()->pushButton_decode->click();

        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QStringLiteral("错误"));
        QCOMPARE(catcher.last().text, message);
        QCOMPARE(catcher.last().icon, QMessageBox::Warning);
        QVERIFY(catcher.last().parent == nullptr);
        // Gives a batch started by mistake time to show up through the event loop before its
        // absence is checked.
        QTest::qWait(150);
        QCOMPARE(begins.count(), 0);
        QVERIFY(FakeEngine::records().isEmpty());
        QCOMPARE(VtRegisterLoginManager::instance()->transcodeUsage(), before);
        // Removes the "done" outputs, which would otherwise make clipA look finished to a later
        // test using the same folder.
        for (const QString &out : QDir(env->path("out")).entryList(QDir::Files))
            QFile::remove(env->path("out/" + out));
    }

    void missingFolderIsCreatedAndBlanksCut()
    {
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        const QString dir = env->path("made/below/here");
        // env->path() has just created made/below as the parent folder. Removing it makes the
        // start action build the whole chain itself.
        QDir(env->path("made")).removeRecursively();
        // The trailing blanks must not become part of the folder's name: desDirPath() returns the
        // path without them.
        page.form()->lineEdit_desDirPath->setText(dir + "  ");
        QCOMPARE(page.desDirPath(), dir);
        page.addFileItems({SrcFileData{clipA, QString()}});
        page.form()->pushButton_decode->click();
        QCOMPARE(catcher.count(), 0);
        QVERIFY(QFileInfo(dir).isDir());
        finishBatch();
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        QCOMPARE(runs.size(), 1);
        // The engine writes to a temporary name beginning with .vtpart- inside the cleaned folder,
        // not directly to the final name.
        QVERIFY(runs.first().argv.join(' ').contains(dir.toUtf8() + "/.vtpart-"));
    }

    void rowsRefreshedAfterAStop()
    {
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        const QString dir = env->path("stopped");
        page.form()->lineEdit_desDirPath->setText(dir);
        page.addFileItems({SrcFileData{clipA, QString()}, SrcFileData{clipB, QString()},
                           SrcFileData{clipC, QString()}});
        // The fields are run time, result and hold. The first clip finishes after 50 ms, while the
        // second stays busy until it is stopped.
        FakeEngine::setBehaviour(clipA, FakeEngine::Behaviour{50, 0, 0});
        FakeEngine::setBehaviour(clipB, FakeEngine::Behaviour{20000, 0, 0});
        QSignalSpy fileEnds(pool(), &DecdeThreadPool::threadDecodeOnceEndSignal);
        // The pool is itself a QThread. Its finished signal is awaited here because a stopped
        // batch with a queued file sends no end signal.
        QSignalSpy finished(pool(), &QThread::finished);
        page.form()->pushButton_decode->click();
        QVERIFY(fileEnds.wait(10000));
        // H.264 runs one file at a time, so two records mean that the first clip is done, the
        // second is running and the third is still queued.
        QTRY_COMPARE(FakeEngine::records().size(), 2);
        // The user stops the batch while the second file runs and the third waits: no
        // batch end comes.
        pool()->stop();
        QVERIFY(finished.wait(10000));
        // Delivers events still queued for the page, so the rows are up to date before they are
        // read.
        QCoreApplication::processEvents();
        QTreeWidget *list = page.form()->listWidget_fileList;
        QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("转码成功"));
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("未转码"));
        QCOMPARE(list->topLevelItem(2)->text(4), QStringLiteral("未转码"));
        // The stopped clip and the one that never ran both remain to be done, so another start
        // would take up these two.
        QCOMPARE(page.pendingFileList().size(), 2);
        QCOMPARE(FakeEngine::records().size(), 2);
    }

    void usageCounters_data()
    {
        QTest::addColumn<int>("videoMode");
        QTest::addColumn<int>("audioMode");
        QTest::addColumn<QString>("videoKey");
        QTest::addColumn<QString>("audioKey");
        QTest::newRow("h264 and audio copy") << 3 << 3 << "H.264"
                                             << "COPY";
        // Video and audio share the key COPY here, so one start must raise that counter by 2.
        QTest::newRow("both copy") << 6 << 3 << "COPY"
                                   << "COPY";
        QTest::newRow("hap and no audio") << 4 << 4 << "HAP"
                                          << "NoAudio";
    }
    // A start adds the number of files to TransFileNum, but counts the chosen video and audio
    // modes once per batch. Three clips as H.264 with copied audio give TransFileNum +3, H.264 +1
    // and COPY +1.
    void usageCounters()
    {
        QFETCH(int, videoMode);
        QFETCH(int, audioMode);
        QFETCH(QString, videoKey);
        QFETCH(QString, audioKey);
        // Outputs of an earlier test or data row could mark clips as done, and then fewer than
        // three would be pending.
        QDir(env->path("out")).removeRecursively();
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        selectVideoMode(page, videoMode);
        page.form()->comboBox_audioDecodeMode->setCurrentIndex(audioMode);
        page.addFileItems({{clipA, QString()}, {clipB, QString()}, {clipC, QString()}});
        QCOMPARE(page.pendingFileList().size(), 3);
        const QJsonObject before = VtRegisterLoginManager::instance()->transcodeUsage();
        QSignalSpy begins(pool(), &DecdeThreadPool::decodeBeginSignal);

        page.form()->pushButton_decode->click();

        QCOMPARE(catcher.count(), 0);
        // Read straight after the click without waiting, so the counters must be updated within
        // the click itself.
        const QJsonObject after = VtRegisterLoginManager::instance()->transcodeUsage();
        QCOMPARE(after.value("TransFileNum").toInt(), before.value("TransFileNum").toInt() + 3);
        // A key not counted before reads as 0, so the sum also holds for the first use of a mode.
        const int expectedVideo = before.value(videoKey).toInt() + (videoKey == audioKey ? 2 : 1);
        QCOMPARE(after.value(videoKey).toInt(), expectedVideo);
        QCOMPARE(after.value(audioKey).toInt(),
                 before.value(audioKey).toInt() + (videoKey == audioKey ? 2 : 1));
        QTRY_COMPARE(begins.count(), 1);
        finishBatch();
        // Every file went to the engine, in list order.
        const QList<FakeEngine::Record> runs = FakeEngine::records();
        QStringList sources;
        for (const FakeEngine::Record &r : runs)
            sources << r.source();
        // Checks that the three sources are present, which also works for HAP, where the runs
        // start side by side.
        QVERIFY2(sources.contains(clipA) && sources.contains(clipB) && sources.contains(clipC),
                 qPrintable(sources.join(',')));
    }

    void splitCountsOnlyWhenChecked()
    {
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        selectVideoMode(page, 4);
        // The values are set while the box is unchecked: 2 by 3 would mean six tiles if the page
        // ignored the check box.
        page.form()->spinBox_videoSplitHor->setValue(2);
        page.form()->spinBox_videoSplitVer->setValue(3);
        // Unchecked: one tile whatever the spin boxes show.
        QDir(env->path("out")).removeRecursively();
        page.addFileItems({{clipA, QString()}});
        page.form()->pushButton_decode->click();
        finishBatch();
        QCOMPARE(FakeEngine::records().size(), 1);
        const QByteArray single = FakeEngine::records().first().argv.join(' ');
        // Splitting shows up as a crop filter in the engine's arguments, so its absence means that
        // the picture stays whole.
        QVERIFY2(!single.contains("crop"), single.constData());
        FakeEngine::reset();
        // Without this the clip would still have its finished output and the second click would be
        // refused with nothing to transcode.
        QDir(env->path("out")).removeRecursively();
        page.form()->checkBox_videoSplit->setChecked(true);
        QVERIFY(page.form()->spinBox_videoSplitHor->isEnabled());
        page.form()->pushButton_decode->click();
        finishBatch();
        const QByteArray split = FakeEngine::records().first().argv.join(' ');
        QVERIFY2(split.contains("crop"), split.constData());
        // The spin boxes follow the check box both ways: enabled when it is checked, disabled
        // again when it is cleared.
        page.form()->checkBox_videoSplit->setChecked(false);
        QVERIFY(!page.form()->spinBox_videoSplitHor->isEnabled());
        QVERIFY(!page.form()->spinBox_videoSplitVer->isEnabled());
    }

    // The first page stores changed options and is destroyed. The second must show them again, and
    // constructing it must leave the store exactly as it was.
    void optionsRestoreAndRestoresWriteNothing()
    {
        {
            DecodeOperatorWidget page;
            page.form()->lineEdit_desDirPath->setText(env->path("kept"));
            // The mode comes before the preset, because changing the mode rebuilds the preset list
            // and puts its selection back to the first entry.
            selectVideoMode(page, 1);
            page.form()->comboBox_videoDecodeQuality->setCurrentIndex(2);
            // The audio mode comes before its two lists for the same reason: a change of mode
            // refills them.
            page.form()->comboBox_audioDecodeMode->setCurrentIndex(1);
            page.form()->comboBox_audioSamplingRate->setCurrentIndex(2);
            page.form()->comboBox_audioCodeRate->setCurrentIndex(1);
            page.form()->checkBox_useDecodeMaxSize->setChecked(true);
            page.form()->lineEdit_decodeMaxWidth->setText("1280");
            page.form()->lineEdit_decodeMaxHeight->setText("720");
            page.form()->horizontalSlider_videoQuality->setValue(80);
            page.form()->checkBox_videoSplit->setChecked(true);
            page.form()->spinBox_videoSplitHor->setValue(4);
        }
        QCOMPARE(store()->value("transcoderPath").toString(), env->path("kept"));
        QCOMPARE(store()->value("videoTranscoderModeNew").toInt(), 1);
        QCOMPARE(store()->value("videoTranscoderQuality").toInt(), 2);
        QCOMPARE(store()->value("audioTranscoderMode").toInt(), 1);
        QCOMPARE(store()->value("audioTranscoderSamplingRate").toInt(), 2);
        // Width and height come from two fields but are stored together as one size.
        QCOMPARE(store()->value("decodeMaxSize").toSize(), QSize(1280, 720));
        QCOMPARE(store()->value("VideoSplitHor").toInt(), 4);
        const QMap<QString, QVariant> before = snapshot();

        DecodeOperatorWidget page;
        // Filling a combo box moves its index. A page that saved while restoring could overwrite
        // the stored preset 2 with 0, and this comparison would reveal it.
        QCOMPARE(snapshot(), before);
        Ui::DecodeOperatorWidget *f = page.form();
        QCOMPARE(f->lineEdit_desDirPath->text(), env->path("kept"));
        QCOMPARE(f->comboBox_videoDecodeMode->currentData().toInt(), 1);
        QCOMPARE(f->comboBox_videoDecodeQuality->currentIndex(), 2);
        QCOMPARE(f->comboBox_audioDecodeMode->currentIndex(), 1);
        // Index 2 means 44.1 kHz here because the list for audio mode 1 has three entries. In the
        // four-entry lists the same index is 48 kHz.
        QCOMPARE(f->comboBox_audioSamplingRate->currentText(), QStringLiteral("44.1KHz"));
        QCOMPARE(f->comboBox_audioCodeRate->currentText(), QStringLiteral("256Kpbs"));
        QVERIFY(f->checkBox_useDecodeMaxSize->isChecked());
        QVERIFY(f->lineEdit_decodeMaxWidth->isEnabled());
        QCOMPARE(f->lineEdit_decodeMaxWidth->text(), QStringLiteral("1280"));
        QCOMPARE(f->lineEdit_decodeMaxHeight->text(), QStringLiteral("720"));
        // Not restored: the slider and the split check box.
        QCOMPARE(f->horizontalSlider_videoQuality->value(), 50);
        QCOMPARE(f->lineEdit_videoQuality->text(), QStringLiteral("50"));
        QVERIFY(!f->checkBox_videoSplit->isChecked());
        // The tile count comes back although the split box itself starts unchecked.
        QCOMPARE(f->spinBox_videoSplitHor->value(), 4);
        QCOMPARE(f->label_version->text(), QStringLiteral("4.9.0"));
    }

    void visibilityPerModeAndPreset_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QStringList>("presets");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("quality");
        const QStringList common{"流畅(推荐)", "高质量", "自定义"};
        QTest::newRow("hvc lossless")
            << 0 << 2 << QStringList{"流畅(推荐)", "高质量", "无损"} << true << false;
        QTest::newRow("h265 custom") << 1 << 2 << common << true << true;
        QTest::newRow("h265gpu custom") << 2 << 2 << common << true << true;
        QTest::newRow("h264 custom") << 3 << 2 << common << false << true;
        QTest::newRow("h264 high") << 3 << 1 << common << false << false;
        QTest::newRow("hap q") << 4 << 2 << QStringList{"普通HAP(推荐)", "透明通道HAP", "HAP-Q"}
                               << true << false;
        QTest::newRow("copy") << 6 << 0 << QStringList{"默认"} << false << false;
        // A preset of -1 tells the test to leave the list alone, as it has no entries.
        QTest::newRow("no video") << 8 << -1 << QStringList{} << false << false;
    }
    void visibilityPerModeAndPreset()
    {
        QFETCH(int, mode);
        QFETCH(int, preset);
        QFETCH(QStringList, presets);
        QFETCH(bool, split);
        QFETCH(bool, quality);
        DecodeOperatorWidget page;
        // isVisible() is false for children of a window that isn't shown, so the checks below need
        // this call.
        page.show();
        Ui::DecodeOperatorWidget *f = page.form();
        selectVideoMode(page, mode);
        QStringList shown;
        for (int i = 0; i < f->comboBox_videoDecodeQuality->count(); ++i)
            shown << f->comboBox_videoDecodeQuality->itemText(i);
        QCOMPARE(shown, presets);
        // A rebuilt list starts at its first entry, and an empty one has index -1.
        QCOMPARE(f->comboBox_videoDecodeQuality->currentIndex(), presets.isEmpty() ? -1 : 0);
        // The rebuilt list's selection reaches the store.
        QCOMPARE(store()->value("videoTranscoderQuality").toInt(), presets.isEmpty() ? -1 : 0);
        // Done after the list has been checked, because slider visibility depends on the preset as
        // well as on the mode: h264 shows it for preset 2 but not for preset 1.
        if (preset >= 0)
            f->comboBox_videoDecodeQuality->setCurrentIndex(preset);
        QCOMPARE(store()->value("videoTranscoderModeNew").toInt(), mode);
        for (QWidget *w : {(QWidget *)f->checkBox_videoSplit, (QWidget *)f->spinBox_videoSplitVer,
                           (QWidget *)f->label_split_x, (QWidget *)f->spinBox_videoSplitHor,
                           (QWidget *)f->label_split_x_2})
            QCOMPARE(w->isVisible(), split);
        // Expected to stay hidden in every row, whatever the mode.
        QVERIFY(!f->checkBox_onlyOneAudio->isVisible());
        for (QWidget *w :
             {(QWidget *)f->label_videoDecodeQuality, (QWidget *)f->horizontalSlider_videoQuality,
              (QWidget *)f->lineEdit_videoQuality})
            QCOMPARE(w->isVisible(), quality);
    }

    void splitShowsStoredTiles()
    {
        store()->setValue("VideoSplitHor", 3);
        store()->setValue("VideoSplitVer", 12);
        DecodeOperatorWidget page;
        selectVideoMode(page, 4);
        QCOMPARE(page.form()->spinBox_videoSplitHor->value(), 3);
        // The stored 12 lies above the spin box's upper limit, so it is shown as 10, while the 3
        // is shown unchanged.
        QCOMPARE(page.form()->spinBox_videoSplitVer->value(), 10);
    }

    void audioListsAndCodes_data()
    {
        QTest::addColumn<int>("audioMode");
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("bitIndex");
        QTest::addColumn<int>("rates");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rateCode");
        QTest::addColumn<int>("bitCode");
        // -2: leave the list's own selection.
        QTest::newRow("mp3 defaults") << 1 << -2 << -2 << 3 << 2 << 0 << 1;
        // List positions are not codes. The mp3 lists lack 96 kHz and 1024k, so positions 1 and 1
        // give codes 2 and 2. In the longer aac lists, 48 kHz and 256k stand at position 2 and
        // have the same codes.
        QTest::newRow("mp3 48k 256k") << 1 << 1 << 1 << 3 << 2 << 2 << 2;
        QTest::newRow("mp3 44.1k 320k") << 1 << 2 << 0 << 3 << 2 << 3 << 1;
        QTest::newRow("aac defaults") << 0 << -2 << -2 << 4 << 3 << 0 << 1;
        QTest::newRow("aac 48k 256k") << 0 << 2 << 2 << 4 << 3 << 2 << 2;
        QTest::newRow("pcm 96k 1024k") << 2 << 1 << 0 << 4 << 3 << 1 << 0;
        // Copy and no audio leave both lists empty, and an empty list gives code -1.
        QTest::newRow("copy") << 3 << -2 << -2 << 0 << 0 << -1 << -1;
        QTest::newRow("none") << 4 << -2 << -2 << 0 << 0 << -1 << -1;
    }
    void audioListsAndCodes()
    {
        QFETCH(int, audioMode);
        QFETCH(int, rateIndex);
        QFETCH(int, bitIndex);
        QFETCH(int, rates);
        QFETCH(int, bits);
        QFETCH(int, rateCode);
        QFETCH(int, bitCode);
        DecodeOperatorWidget page;
        Ui::DecodeOperatorWidget *f = page.form();
        // Moves to a different mode first when mode 0 is tested. The page already starts there,
        // and setting the same index again would send no change signal and rebuild nothing.
        f->comboBox_audioDecodeMode->setCurrentIndex(audioMode == 0 ? 2 : 0);
        f->comboBox_audioDecodeMode->setCurrentIndex(audioMode);
        QCOMPARE(f->comboBox_audioSamplingRate->count(), rates);
        QCOMPARE(f->comboBox_audioCodeRate->count(), bits);
        if (rates)
        {
            QCOMPARE(f->comboBox_audioSamplingRate->itemText(0), QStringLiteral("不改变(推荐)"));
            // 320k is preselected in both list lengths: position 1 of three for aac and pcm,
            // position 0 of two for mp3. Both give code 1.
            QCOMPARE(f->comboBox_audioCodeRate->currentText(), QStringLiteral("320Kpbs(推荐)"));
        }
        QCOMPARE(store()->value("audioTranscoderMode").toInt(), audioMode);
        QCOMPARE(store()->value("audioTranscoderSamplingRate").toInt(), rates ? 0 : -1);
        // Applied after the defaults have been checked, as these selections change what the page
        // shows.
        if (rateIndex != -2)
            f->comboBox_audioSamplingRate->setCurrentIndex(rateIndex);
        if (bitIndex != -2)
            f->comboBox_audioCodeRate->setCurrentIndex(bitIndex);
        QCOMPARE(page.audioSampleRateCode(), rateCode);
        QCOMPARE(page.audioBitRateCode(), bitCode);
    }

    // Text typed in the quality field moves the slider, and the slider's value is written back as
    // text. This tidies the input as it is typed.
    void qualityFieldAndSliderFollowEachOther()
    {
        DecodeOperatorWidget page;
        Ui::DecodeOperatorWidget *f = page.form();
        QLineEdit *field = f->lineEdit_videoQuality;
        field->setFocus();
        field->selectAll();
        // Emptying the field counts as 0, and the 0 is written back, so the field doesn't stay
        // blank.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(f->horizontalSlider_videoQuality->value(), 0);
        QCOMPARE(field->text(), QStringLiteral("0"));
        field->clear();
        // The leading zero disappears because the field shows the slider's number, 7, and not the
        // typed text.
        QTest::keyClicks(field, "07");
        QCOMPARE(f->horizontalSlider_videoQuality->value(), 7);
        QCOMPARE(field->text(), QStringLiteral("7"));
        // Writing the text back leaves the cursor at the end, so the 9 lands behind the 7 and
        // makes 79.
        QTest::keyClicks(field, "9");
        QCOMPARE(f->horizontalSlider_videoQuality->value(), 79);
        field->clear();
        // Above 100 the slider stops at its end and writes that back.
        QTest::keyClicks(field, "101");
        QCOMPARE(f->horizontalSlider_videoQuality->value(), 100);
        QCOMPARE(field->text(), QStringLiteral("100"));
        // A letter is not accepted, so both text and value stay as they were.
        QTest::keyClicks(field, "a");
        QCOMPARE(field->text(), QStringLiteral("100"));
        // The other direction: moving the slider updates the field.
        f->horizontalSlider_videoQuality->setValue(64);
        QCOMPARE(field->text(), QStringLiteral("64"));
        f->checkBox_useDecodeMaxSize->setChecked(true);
        f->lineEdit_decodeMaxWidth->clear();
        // Keys arrive one by one and the ones that aren't digits are dropped, which leaves 1234.
        // The store follows the typing without any extra confirmation.
        QTest::keyClicks(f->lineEdit_decodeMaxWidth, "12x3-4");
        QCOMPARE(f->lineEdit_decodeMaxWidth->text(), QStringLiteral("1234"));
        QCOMPARE(store()->value("decodeMaxSize").toSize().width(), 1234);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestDecodeOperatorWidget)
#include "test_DecodeOperatorWidget.moc"

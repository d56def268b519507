/*
 * Exercises the job page's tree on its own, without a main window: which files get a row, what the
 * columns say, and how the status column follows the files on disk. Rows enter through addUrls,
 * addFileItems or synthetic drag events and are read back through fileList or the column helper.
 * The tests share one TestEnv, one generated clip and the settings of the DecodeOperator
 * singleton, so initTestCase has to finish before a page is built.
 */
#include "DecodeOperator.h"
#include "DecodeOperatorWidget.h"
#include "DecodeThread.h"
#include "OutputRecord.h"
#include "MediaFixtures.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "ui_DecodeOperatorWidget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QtTest>

#include <memory>

// The job page's file list: what gets in, how rows show, and the status column.
class TestFileList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    QString clip;

    QTreeWidget *list(DecodeOperatorWidget &page) { return page.form()->listWidget_fileList; }

    // Texts of one column, top row first. The assertions fix the numbering: 0 is the path, 2 the
    // picture size, 3 the duration and 4 the transcoding status.
    QStringList column(DecodeOperatorWidget &page, int c)
    {
        QStringList texts;
        for (int i = 0; i < list(page)->topLevelItemCount(); ++i)
            texts << list(page)->topLevelItem(i)->text(c);
        return texts;
    }

    // QVERIFY2 returns from this helper, not from its caller: a failed write marks the test as
    // failed, but the calling test goes on to its next line.
    void writeVideo(const QString &path)
    {
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(path, &error), qPrintable(error));
    }

    // Sends enter and drop straight to the viewport, the widget that receives drag events in an
    // item view. The result is the answer to the enter event alone; what the drop did has to be
    // read from the rows.
    bool drop(DecodeOperatorWidget &page, const QList<QUrl> &urls)
    {
        auto *data = new QMimeData;
        data->setUrls(urls);
        QWidget *target = list(page)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        // The events hold only a pointer to the data, and sendEvent returns after delivery, so the
        // data can go here but not earlier.
        delete data;
        return accepted;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance()->settings()->setValue("transcoderPath", env->path("out"));
        // Mode 4 and quality 0 are also the values statusFollowsEveryExpectedOutput hands to
        // outputFileNames; change them together or the names it expects no longer match the
        // page's.
        DecodeOperator::instance()->settings()->setValue("videoTranscoderModeNew", 4);
        DecodeOperator::instance()->settings()->setValue("videoTranscoderQuality", 0);
        clip = env->path("in/clip.mp4");
        writeVideo(clip);
    }

    void folderScanKeepsRelativeFolders()
    {
        writeVideo(env->path("shows/a.mp4"));
        env->writeFile("shows/notes.txt", "setlist");
        // An upper-case suffix, one folder down: the scan has to recurse and to ignore case.
        writeVideo(env->path("shows/day1/b.MOV"));
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        const QString shows = QDir::toNativeSeparators(env->path("shows"));
        const QList<SrcFileData> found = page.scanFolder(shows, QString());
        QCOMPARE(found.size(), 2);
        page.addUrls({QUrl::fromLocalFile(shows)});
        const QList<SrcFileData> rows = page.fileList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].srcFilePath, shows + "/a.mp4");
        // The relative folder starts with the name of the added folder itself, so day1 below it
        // becomes shows/day1.
        QCOMPARE(rows[0].relativeDir, QStringLiteral("shows"));
        QCOMPARE(rows[1].srcFilePath, shows + "/day1/b.MOV");
        QCOMPARE(rows[1].relativeDir, QStringLiteral("shows/day1"));
        // notes.txt was left out without a message.
        QCOMPARE(catcher.count(), 0);
        QVERIFY(page.scanFolder(env->path("nowhere"), QString()).isEmpty());
    }

    void sameFileOnce()
    {
        DecodeOperatorWidget page;
        // The same path comes in by three routes, and the later two must find the row that the
        // first one made.
        page.addUrls({QUrl::fromLocalFile(clip)});
        page.addFileItems({SrcFileData{clip, QString()}});
        drop(page, {QUrl::fromLocalFile(clip)});
        QCOMPARE(list(page)->topLevelItemCount(), 1);
        QCOMPARE(column(page, 0), QStringList{clip});
        QCOMPARE(list(page)->topLevelItem(0)->toolTip(0), clip);
        QCOMPARE(column(page, 2), QStringList{"64x48"});
    }

    void durationShowsAsTimeOfDay()
    {
        // 7447 pictures at 2 per second: 1 h 2 min 3.5 s.
        const QString longClip = env->path("in/long.mp4");
        MediaFixtures::Video spec;
        spec.width = 16;
        spec.height = 16;
        spec.fps = 2;
        spec.frames = 7447;
        QString error;
        QVERIFY2(MediaFixtures::writeVideo(longClip, spec, &error), qPrintable(error));
        DecodeOperatorWidget page;
        page.addFileItems({{longClip, QString()}, {clip, QString()}});
        // 7447 / 2 = 3723.5 s, which is 3600 + 120 + 3.5. The half second is cut off, not rounded
        // up to 01:02:04.
        QCOMPARE(column(page, 3), (QStringList{"01:02:03", "00:00:00"}));
    }

    void rowsPerKind()
    {
        const QString song = env->path("in/song.mp3");
        QString error;
        QVERIFY2(MediaFixtures::writeAudio(song, &error), qPrintable(error));
        const QString picture = env->path("in/still.png");
        QVERIFY2(MediaFixtures::writeImage(picture, 40, 30, false, &error), qPrintable(error));
        const QString broken = env->writeFile("in/broken.jpg", "not a picture");
        const QString garbage = env->path("in/garbage.MP4");
        QVERIFY(MediaFixtures::writeDamaged(garbage));
        MessageCatcher catcher;
        DecodeOperatorWidget page;
        page.addUrls({QUrl::fromLocalFile(song), QUrl::fromLocalFile(picture),
                      QUrl::fromLocalFile(broken), QUrl::fromLocalFile(garbage),
                      QUrl::fromLocalFile(env->writeFile("in/readme.txt", "x"))});
        // Five files give three rows. The damaged video keeps its row although nothing could be
        // read from it, while the unreadable picture and the text file get none.
        QCOMPARE(column(page, 0), (QStringList{song, picture, garbage}));
        QCOMPARE(column(page, 1), (QStringList{"MP3", "", ""}));
        // A song has no size text at all; the damaged video shows -1 for both sides.
        QCOMPARE(column(page, 2), (QStringList{"", "40x30", "-1x-1"}));
        QCOMPARE(column(page, 3).last(), QStringLiteral("00:00:00"));
        // One message for two rejected files: it names the broken picture, and readme.txt is
        // passed over silently.
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QStringLiteral("提示"));
        QCOMPARE(catcher.last().text, QStringLiteral("不支持该文件:") + broken);
    }

    void statusFollowsEveryExpectedOutput()
    {
        DecodeOperatorWidget page;
        Ui::DecodeOperatorWidget *f = page.form();
        page.addFileItems({{clip, QStringLiteral("shows")}});
        // HAP cut into 2 x 1 tiles: two outputs.
        f->checkBox_videoSplit->setChecked(true);
        f->spinBox_videoSplitHor->setValue(2);
        f->spinBox_videoSplitVer->setValue(1);
        const QStringList outputs = DecodeThread::outputFileNames(
            clip, page.desDirPath(), QStringLiteral("shows"), 4, 0, 50, 0, 2, 1);
        QCOMPARE(outputs.size(), 2);
        page.updateFileStatus();
        QCOMPARE(column(page, 4), QStringList{"未转码"});
        const QString root = QDir(env->root()).absolutePath();
        // Creates an output and notes it as made from the clip. writeFile takes a path relative to
        // the environment's root, hence the conversion from the absolute output name.
        auto write = [&](const QString &path, const QByteArray &bytes) {
            env->writeFile(QDir(root).relativeFilePath(path), bytes);
            OutputRecord::add({path}, clip);
        };
        write(outputs[0], "tile");
        page.updateFileStatus();
        // One of two tiles is there, so the file still counts as pending.
        QCOMPARE(column(page, 4), QStringList{"未转码"});
        QCOMPARE(page.pendingFileList().size(), 1);
        // An output that exists and is noted but has no bytes does not count as finished.
        write(outputs[1], "");
        page.updateFileStatus();
        QCOMPARE(column(page, 4), QStringList{"未转码"});
        write(outputs[1], "tile");
        page.updateFileStatus();
        QCOMPARE(column(page, 4), QStringList{"转码成功"});
        QVERIFY(page.pendingFileList().isEmpty());
        // A mode change refreshes at once: the HAP-Q outputs do not exist.
        f->comboBox_videoDecodeQuality->setCurrentIndex(2);
        QCOMPARE(column(page, 4), QStringList{"未转码"});
        // The HAP tiles were left alone during the change, so going back finds them again.
        f->comboBox_videoDecodeQuality->setCurrentIndex(0);
        QCOMPARE(column(page, 4), QStringList{"转码成功"});
        // The note about this tile stays behind; the missing file alone must turn the status back.
        QFile::remove(outputs[0]);
        page.updateFileStatus();
        QCOMPARE(column(page, 4), QStringList{"未转码"});
    }

    void dropsKeysAndBackground()
    {
        DecodeOperatorWidget page;
        // Style sheet of the empty list, kept to check that deleting the last row restores exactly
        // this one.
        const QString empty = list(page)->styleSheet();
        QVERIFY2(empty.contains("decodeOperatorWidgetIcons/tuofang.png"), qPrintable(empty));
        QVERIFY(drop(page, {QUrl::fromLocalFile(clip)}));
        QCOMPARE(list(page)->topLevelItemCount(), 1);
        QCOMPARE(list(page)->styleSheet(),
                 QStringLiteral("QTreeWidget{background-color:transparent}"));
        // The Delete key is tested with the row made current first.
        list(page)->setCurrentItem(list(page)->topLevelItem(0));
        QTest::keyClick(list(page), Qt::Key_Delete);
        QCOMPARE(list(page)->topLevelItemCount(), 0);
        QCOMPARE(list(page)->styleSheet(), empty);
        DecodeOperator::instance()->setLanguage(DecodeOperator::English);
        page.updateListBackground();
        QVERIFY(list(page)->styleSheet().contains("decodeOperatorWidgetIcons/tuofang_en.png"));
        // The language lives in the singleton, not in the page. It goes back to Chinese before the
        // last check, which expects tuofang.png; that text does not occur in tuofang_en.png.
        DecodeOperator::instance()->setLanguage(DecodeOperator::Chinese);
        QVERIFY(QPixmap(":/src/Icons/decodeOperatorWidgetIcons/tuofang_en.png").width() > 0);
        page.addFileItems({{clip, QString()}});
        page.form()->pushButton_clearFile->click();
        QCOMPARE(list(page)->topLevelItemCount(), 0);
        QVERIFY(list(page)->styleSheet().contains("tuofang.png"));
    }
};

QTEST_MAIN(TestFileList)
#include "test_fileList.moc"

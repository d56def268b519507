/*
 * Checks exporting macros over an existing file in three situations: a write stopped by a file
 * size limit, a write with enough room, and a target path that cannot be created. Each test starts
 * from twenty selected macros and an older export on disk, exports through VtMacroListWidget, and
 * then compares the file content and the messages shown. The size-limited export runs in a forked
 * child, so its outcome travels back as bytes built by describe.
 */
#include "FileSizeLimitedChild.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtMacro.h"
#include "VtMacroFileWriter.h"
#include "VtMacroListWidget.h"
#include "VtMacroManager.h"
#include "VtMacroline.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace {
QByteArray readAll(const QString &path)
{
    // An unreadable file yields a marker text instead of empty bytes, so a failed comparison shows
    // it apart from a file that was truncated to nothing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The result a forked child sends back: the number of messages, then their texts.
QByteArray describe(const MessageCatcher &catcher, bool written)
{
    // Splitting the result at line breaks gives the count at index 0, the outcome at 1 and the
    // first message at 2, for example "1", "failed", "导出失败: ...".
    return QByteArray::number(catcher.count()) + '\n' + (written ? "written\n" : "failed\n") +
           catcher.texts().join(QLatin1Char('\n')).toUtf8();
}
} // namespace

// The macro export over an existing file, with and without room on the disk.
class TestVtMacroFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mEnv.reset(new TestEnv);
        mManager.reset(new VtMacroManager);
        // Twenty macros of twenty lines make 400 lines, enough for the export to pass the 4096
        // bytes that two tests rely on.
        for (int i = 0; i < 20; ++i)
        {
            VtMacro *macro = mManager->addMacro(QStringLiteral("Macro %1").arg(i), true, true);
            for (int j = 0; j < 20; ++j)
                macro->addMacroline(QStringLiteral("Fixture %1 At %2").arg(i).arg(j),
                                    QStringLiteral("a remark"), j, false);
            mManager->selectMacro(macro);
        }
        mOld = QByteArray("<?xml version=\"1.0\"?>\n<MA>the previous export</MA>\n");
        mPath = mEnv->writeFile(QStringLiteral("work/show.xml"), mOld);
    }

    void cleanup()
    {
        mManager.reset();
        mEnv.reset();
    }

    void fullDiskKeepsPreviousFile()
    {
        // Made before the fork, so the child has its own copy to record into; the parent's copy
        // does not see those messages.
        MessageCatcher catcher;
        VtMacroListWidget list(mManager.get());
        QByteArray result;
        // Room for a little more than the old file, far less than the new one.
        QVERIFY(runWithFileSizeLimit(
            4096, [&] { return describe(catcher, list.exportTo(mPath)); }, &result));
        const QList<QByteArray> lines = result.split('\n');
        QCOMPARE(lines.value(0), QByteArray("1"));
        QCOMPARE(lines.value(1), QByteArray("failed"));
        QVERIFY2(lines.value(2).startsWith("导出失败: "), lines.value(2).constData());
        QVERIFY2(lines.value(2).contains("too large"), lines.value(2).constData());
        QCOMPARE(readAll(mPath), mOld);
        // No temporary file is left beside it.
        QCOMPARE(QFileInfo(mPath).dir().entryList(QDir::Files), QStringList{"show.xml"});
    }

    void withRoomTheNewFileIsWritten()
    {
        MessageCatcher catcher;
        VtMacroListWidget list(mManager.get());
        QVERIFY(list.exportTo(mPath));
        QCOMPARE(catcher.count(), 0);
        const QByteArray text = readAll(mPath);
        QVERIFY(text.size() > 4096);
        QVERIFY(text.contains("Fixture 19 At 19"));

        // It reads back as the same macros.
        VtMacroManager target;
        // The target has to start empty, otherwise the count of 20 and the lookup at index 19
        // would include macros that were not imported.
        for (VtMacro *macro : target.macros())
            target.removeMacro(macro);
        VtMacroListWidget other(&target);
        other.importFiles({mPath});
        QTRY_COMPARE(target.macros().size(), 20);
        QCOMPARE(target.macros().at(19)->name(), QStringLiteral("Macro 19"));
        QCOMPARE(target.macros().at(19)->macrolines().size(), 20);
        QCOMPARE(target.macros().at(19)->macroline(19)->text(), QStringLiteral("Fixture 19 At 19"));
    }

    void unwritableFolderIsTold()
    {
        MessageCatcher catcher;
        VtMacroListWidget list(mManager.get());
        // A file where the folder should be: nothing can be created inside it.
        QVERIFY(!list.exportTo(mPath + QStringLiteral("/inside.xml")));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().icon, QMessageBox::Warning);
        QCOMPARE(catcher.last().title, QStringLiteral("导出宏文件"));
        QVERIFY(catcher.last().text.startsWith(QStringLiteral("导出失败: ")));
        // A text longer than the bare prefix proves that a reason follows it.
        QVERIFY(catcher.last().text.size() > QStringLiteral("导出失败: ").size());
        QCOMPARE(readAll(mPath), mOld);
    }

private:
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<VtMacroManager> mManager;
    QByteArray mOld;
    QString mPath;
};

QTEST_MAIN(TestVtMacroFileWriter)
#include "test_VtMacroFileWriter.moc"

// File dialogs of the window's pages start in the last folder chosen for the
// same purpose, else in the home folder, never in the working folder.
#include "DecodeOperator.h"
#include "DecodeTool.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <memory>

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsInTheLastFolder_data();
    void startsInTheLastFolder();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestFileDialogs::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    DecodeOperator::instance();
}

void TestFileDialogs::startsInTheLastFolder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer"); // below the test's root
    QTest::newRow("transcode output folder")
        << "DecodeOperatorWidget"
        << "on_pushButton_selectDesDirPath_clicked" << int(VtFileDialogs::Folder) << "outputs";
    QTest::newRow("transcode source files")
        << "DecodeOperatorWidget"
        << "onActAddFileByFileMode" << int(VtFileDialogs::OpenFiles) << "sources/clip.mp4";
    QTest::newRow("test chart save")
        << "DecodeTestChart"
        << "OnProduceSaveClicked" << int(VtFileDialogs::SaveFile) << "charts/chart.png";
    QTest::newRow("test chart logo")
        << "DecodeTestChart"
        << "OnImportLogoClicked" << int(VtFileDialogs::OpenFile) << "logos/logo.png";
    QTest::newRow("macro import") << "VtMacroListWidget"
                                  << "onImportClicked" << int(VtFileDialogs::OpenFiles)
                                  << "macros/show.xml";
}

void TestFileDialogs::startsInTheLastFolder()
{
    QFETCH(QString, page);
    QFETCH(QString, slot);
    QFETCH(int, kind);
    QFETCH(QString, answer);
    MessageCatcher catcher;
    catcher.setDefaultAnswer(QMessageBox::Ok);
    const QString home = QDir::homePath();
    // If both were the same folder, a dialog starting in the working folder would pass as one
    // starting at home.
    QVERIFY(QDir::currentPath() != home);
    const QString chosen = m_env->path(answer);
    // A chosen folder is remembered as it is, a chosen file by its parent: sources/clip.mp4 gives
    // sources.
    const QString folder = kind == VtFileDialogs::Folder ? chosen : QFileInfo(chosen).path();
    // The folder has to exist, because a remembered folder that is missing falls back to home.
    QVERIFY(QDir().mkpath(folder));

    QList<VtFileDialogs::Request> asked;
    QStringList nextAnswer;
    VtFileDialogs::setRunner([&](const VtFileDialogs::Request &r) {
        asked << r;
        return nextAnswer;
    });
    // An empty reply stands for a cancelled dialog.
    auto ask = [&](QStringList reply) {
        nextAnswer = reply;
        DecodeTool w;
        QObject *target = nullptr;
        for (QObject *o : w.findChildren<QObject *>())
            if (QString::fromLatin1(o->metaObject()->className()) == page)
                target = o;
        if (!target)
            return false;
        // The call goes by name through the meta-object, so private slots can be reached. An
        // unknown name returns false and fails the QVERIFY around ask().
        const bool invoked = QMetaObject::invokeMethod(target, slot.toLatin1().constData());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        return invoked;
    };
    // A save request starts at a path with a file name, so its folder is the parent.
    auto startFolder = [&](const VtFileDialogs::Request &r) {
        return r.kind == VtFileDialogs::SaveFile ? QFileInfo(r.start).path() : r.start;
    };

    // First time: home. A cancelled dialog leaves that.
    QVERIFY(ask({}));
    QVERIFY(ask({chosen}));
    // The folder chosen last is where the next one starts, also in a new window.
    QVERIFY(ask({}));
    VtFileDialogs::setRunner({});
    QCOMPARE(asked.size(), 3);
    for (const VtFileDialogs::Request &r : asked)
        QCOMPARE(int(r.kind), kind);
    QCOMPARE(startFolder(asked.at(0)), home);
    QCOMPARE(startFolder(asked.at(1)), home);
    QCOMPARE(startFolder(asked.at(2)), folder);
    // Other purposes keep their own folder.
    QCOMPARE(VtFileDialogs::startFolder(QStringLiteral("elsewhere")), home);
    // A remembered folder that is gone starts at home again.
    DecodeOperator::instance()->settings()->setValue(
        QStringLiteral("FileDialogFolders/") + asked.at(2).purpose, m_env->path("gone"));
    // Using the recorded purpose keeps the test free of the pages' own key names.
    QCOMPARE(VtFileDialogs::startFolder(asked.at(2).purpose), home);
}

QTEST_MAIN(TestFileDialogs)
#include "test_fileDialogs.moc"

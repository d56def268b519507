/*
 * Runs the macro list widget against a real VtMacroManager and checks both directions: clicks,
 * ticks, drops and imports change the store, and store changes show up in the item widgets. A
 * fresh TestEnv and MessageCatcher surround each test, the catcher recording message boxes so
 * their number, icon and text can be compared. Tests declare the manager before the list that is
 * given its address, so the list is destroyed first. Import results are polled with QTRY_COMPARE,
 * because the macros need not be there when the call returns. The sending test reaches a local
 * fake server through the shared VtTelnetManager instance.
 */
#include "FakeTelnetServer.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtAutoLayoutArea.h"
#include "VtMacro.h"
#include "VtMacroFileWriter.h"
#include "VtMacroItemWidget.h"
#include "VtMacroListWidget.h"
#include "VtMacroManager.h"
#include "VtMacroline.h"
#include "VtTelnetManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

namespace {
// deleteLater() only posts an event, which normally waits for the event loop. Sending the
// DeferredDelete events here destroys the widgets at once, so a QPointer to a removed item can be
// tested for null straight away.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends a drag entering a widget and its drop, as a drag from outside would; the
// application delivers a drop only to the widget that accepted the drag.
void dropOn(QWidget *target, QMimeData *data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    // The events only point at the mime data and sendEvent() is synchronous, so the data can go
    // once both events are handled. Callers hand over ownership and must not touch the object
    // afterwards.
    delete data;
}

// The caller owns the result; in this file it always goes straight into dropOn(), which deletes
// it.
QMimeData *urlData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Item widgets have check boxes too, so the wanted one is picked by its visible text. The match is
// on the Chinese text, which is why the result is null once a translation is installed.
QCheckBox *selectAllBox(VtMacroListWidget &list)
{
    for (QCheckBox *box : list.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("全选/全不选"))
            return box;
    return nullptr;
}

// Searches all descendants and returns the first whose object name or text matches. Buttons
// without text are found by name ("btnAdd"), the send button by its label; null if nothing
// matches.
QToolButton *button(QWidget &parent, const QString &nameOrText)
{
    for (QToolButton *b : parent.findChildren<QToolButton *>())
        if (b->objectName() == nameOrText || b->text() == nameOrText)
            return b;
    return nullptr;
}
} // namespace

// QTest runs the private slots as tests in declaration order, except init() and cleanup(), which
// surround each test and each data row, and the _data slot, which supplies rows to the test of the
// same name.
class TestVtMacroListWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndExistingMacros();
    void buttonsFollowStore();
    void removeRenumbersAndRenames();
    void selectAllOnlyByUser();
    void importXmlFiles();
    void importSkipsOtherFiles_data();
    void importSkipsOtherFiles();
    void dropMacroButtonImportsNothing();
    void exportNeedsTickedMacros();
    void exportWritesTickOrder();
    void sendWithoutConsoleLogin();
    void sendTickedMacrosInTickOrder();
    void itemPressActivatesAndHighlights();
    void itemTickBoxSelectsOnlyWithFocus();
    void itemDeleteButtonRemovesMacro();
    void itemDropEmitsIndex();
    void itemLongNameWraps();
    void englishTexts();

private:
    TestEnv *mEnv = nullptr;
    MessageCatcher *mCatcher = nullptr;
};

void TestVtMacroListWidget::init()
{
    mEnv = new TestEnv;
    mCatcher = new MessageCatcher;
}

void TestVtMacroListWidget::cleanup()
{
    // Reverse order of creation, so the catcher never outlives the environment.
    delete mCatcher;
    delete mEnv;
    mCatcher = nullptr;
    mEnv = nullptr;
}

void TestVtMacroListWidget::layoutAndExistingMacros()
{
    VtMacroManager manager;
    // Both macros exist before the list does, so the items checked below must come from the list's
    // constructor, not from a reaction to a later change.
    manager.addMacro("A", true, true);
    manager.addMacro();
    VtMacroListWidget list(&manager);
    QVERIFY(list.acceptDrops());
    for (const char *name : {"btnAdd", "btnDel", "btnImport", "btnExport"})
    {
        QToolButton *b = button(list, name);
        QVERIFY2(b, name);
        QVERIFY(b->text().isEmpty());
    }
    QCOMPARE(button(list, "btnAdd")->toolTip(), QString("新建宏"));
    QCOMPARE(button(list, "btnExport")->toolTip(), QString("导出宏"));
    QCOMPARE(button(list, "发送")->toolTip(), QString("telnet发送"));
    QCOMPARE(list.itemCount(), 2);
    QCOMPARE(list.itemWidget(manager.macros().at(0))->nameLabel()->text(), QString("A"));
    // The index is the zero-based position in the store, and an unnamed macro takes its name from
    // it: the second macro has index 1 and is called "宏 1".
    QCOMPARE(list.itemWidget(manager.macros().at(1))->indexLabel()->text(), QString("1"));
    QCOMPARE(list.itemWidget(manager.macros().at(1))->nameLabel()->text(), QString("宏 1"));
}

void TestVtMacroListWidget::buttonsFollowStore()
{
    VtMacroManager manager;
    VtMacroListWidget list(&manager);
    button(list, "btnAdd")->click();
    button(list, "btnAdd")->click();
    QCOMPARE(manager.macros().size(), 2);
    QCOMPARE(list.itemCount(), 2);
    VtMacroItemWidget *first = list.itemWidget(manager.macros().at(0));
    QCOMPARE(first->indexLabel()->text(), QString("0"));
    QCOMPARE(first->nameLabel()->text(), QString("宏 0"));
    // Renaming the macro directly must reach the label of the existing item; the same widget
    // pointer is read again.
    manager.macros().at(0)->setName("Cue");
    QCOMPARE(first->nameLabel()->text(), QString("Cue"));

    manager.selectMacro(manager.macros().at(1));
    // The item is destroyed through a deferred delete, so a guarded pointer is needed to see it
    // disappear.
    QPointer<VtMacroItemWidget> second = list.itemWidget(manager.macros().at(1));
    button(list, "btnDel")->click(); // no confirmation
    QCOMPARE(mCatcher->count(), 0);
    QCOMPARE(manager.macros().size(), 1);
    QCOMPARE(list.itemCount(), 1);
    flushDeletes();
    QVERIFY(second.isNull());
}

void TestVtMacroListWidget::removeRenumbersAndRenames()
{
    VtMacroManager manager;
    VtMacroListWidget list(&manager);
    manager.addMacro();
    VtMacro *b = manager.addMacro();
    VtMacro *c = manager.addMacro("Named", true, true);
    VtMacro *d = manager.addMacro();
    // Positions were 0 to 3. Removing b at 1 moves c from 2 to 1 and d from 3 to 2; the generated
    // name of d follows to "宏 2", while "Named" stays. Afterwards b serves only as a lookup key
    // and is not dereferenced.
    manager.removeMacro(b);
    QCOMPARE(list.itemCount(), 3);
    QCOMPARE(list.itemWidget(c)->indexLabel()->text(), QString("1"));
    QCOMPARE(list.itemWidget(c)->nameLabel()->text(), QString("Named"));
    QCOMPARE(list.itemWidget(d)->indexLabel()->text(), QString("2"));
    QCOMPARE(list.itemWidget(d)->nameLabel()->text(), QString("宏 2"));
    QVERIFY(!list.itemWidget(b));
}

void TestVtMacroListWidget::selectAllOnlyByUser()
{
    VtMacroManager manager;
    VtMacroListWidget list(&manager);
    VtMacro *a = manager.addMacro();
    VtMacro *b = manager.addMacro();
    list.show();
    QApplication::setActiveWindow(&list);
    // Keyboard focus exists only in an active window, and the select-all box acts on the store
    // only while it has focus.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCheckBox *box = selectAllBox(list);
    QVERIFY(box);

    // A change while the box has no focus changes nothing.
    box->setChecked(true);
    QVERIFY(manager.selectedMacros().isEmpty());
    // Back to unticked, so that the click below ticks the box rather than clearing it.
    box->setChecked(false);

    box->setFocus();
    // Aimed near the left edge, where the indicator is drawn, since a box stretched by its layout
    // may not react to clicks beyond its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(manager.selectedMacros(), (QList<VtMacro *>{a, b}));
    QVERIFY(list.itemWidget(a)->checkBox()->isChecked());
    QVERIFY(list.itemWidget(b)->checkBox()->isChecked());
    // The item boxes followed without calling the store back: unticking one by one
    // does not move the select-all box.
    manager.unselectMacro(a);
    QVERIFY(box->isChecked());
    QVERIFY(!list.itemWidget(a)->checkBox()->isChecked());
    // The box is still ticked, so this click unticks it and clears b, the one macro still
    // selected.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(manager.selectedMacros().isEmpty());
    QVERIFY(!list.itemWidget(b)->checkBox()->isChecked());
}

void TestVtMacroListWidget::importXmlFiles()
{
    // Source macros written by the export, read back through the list.
    const QString path = mEnv->path("work/show.xml");
    {
        VtMacroManager source;
        // The name contains characters that XML must escape, and the two flags are read back below
        // as cli() false and timing() true.
        VtMacro *m = source.addMacro("Fade & <go>", false, true);
        m->addMacroline("Go Executor 1", "start", 1.5, false);
        m->addMacroline("Off Executor 1", "", -1, true);
        source.addMacro("Empty", true, true);
        // The file must be written inside this block, because the source manager and its macros
        // are gone when it ends.
        QVERIFY(VtMacroFileWriter::write(path, {m, source.macros().at(1)}));
    }
    VtMacroManager manager;
    VtMacroListWidget list(&manager);
    // Two macros in the file, listed twice, give four in the store.
    list.importFiles({path, path});
    QTRY_COMPARE(manager.macros().size(), 4);
    QCOMPARE(list.itemCount(), 4);
    QStringList names;
    for (VtMacro *m : manager.macros())
        names << m->name();
    QCOMPARE(names.count("Fade & <go>"), 2); // no comparison with the store
    QCOMPARE(names.count("Empty"), 2);
    // names runs parallel to macros(), so an index in one is valid in the other; indexOf() takes
    // the first of the two equal copies.
    VtMacro *imported = manager.macros().at(names.indexOf("Fade & <go>"));
    QVERIFY(!imported->cli());
    QVERIFY(imported->timing());
    QCOMPARE(imported->macrolines().size(), 2);
    QCOMPARE(imported->macroline(0)->text(), QString("Go Executor 1"));
    QCOMPARE(imported->macroline(0)->info(), QString("start"));
    QCOMPARE(imported->macroline(0)->delay(), 1.5);
    QCOMPARE(imported->macroline(1)->delay(), -1.0);
    QVERIFY(imported->macroline(1)->disabled());
    QCOMPARE(mCatcher->count(), 0);
}

void TestVtMacroListWidget::importSkipsOtherFiles_data()
{
    QTest::addColumn<QString>("relative");
    // The suffix comparison is case-sensitive: "XML" is not accepted as "xml".
    QTest::newRow("upper-case suffix") << "work/show.XML";
    QTest::newRow("text file") << "work/show.txt";
    QTest::newRow("no suffix") << "work/show";
    QTest::newRow("folder") << "work/folder";
}

void TestVtMacroListWidget::importSkipsOtherFiles()
{
    QFETCH(QString, relative);
    // The file rows are copies of this valid export, so only the name can be the reason for
    // skipping them.
    const QString good = mEnv->path("work/good.xml");
    {
        VtMacroManager source;
        VtMacro *m = source.addMacro("M", true, true);
        QVERIFY(VtMacroFileWriter::write(good, {m}));
    }
    const QString path = mEnv->path(relative);
    if (relative.endsWith("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::copy(good, path));

    VtMacroManager manager;
    VtMacroListWidget list(&manager);
    dropOn(&list, urlData({path}));
    // Nothing happening cannot be polled for, so the test gives a wrongly started import 200 ms to
    // show itself.
    QTest::qWait(200);
    QCOMPARE(manager.macros().size(), 0);
    QCOMPARE(mCatcher->count(), 0);
    // The same content under an "xml" name arrives through a drop.
    dropOn(&list, urlData({good}));
    // The same list now gains a macro, which shows that the zero above was due to the path and not
    // to drops being ignored.
    QTRY_COMPARE(manager.macros().size(), 1);
}

void TestVtMacroListWidget::dropMacroButtonImportsNothing()
{
    VtMacroManager manager;
    manager.addMacro();
    manager.addMacro();
    VtMacroListWidget list(&manager);
    auto *data = new QMimeData;
    // The dragged button's index travels as decimal text, not as a binary number.
    data->setData("macroIndex", "1");
    dropOn(&list, data);
    QTest::qWait(50);
    QCOMPARE(manager.macros().size(), 2);

    // A button dropped on another one leaves the order as it was.
    const QList<VtMacro *> before = manager.macros();
    auto *drag = new QMimeData;
    drag->setData("macroIndex", "1");
    VtMacroItemWidget *target = list.itemWidget(before.at(0));
    QSignalSpy spy(target, &VtMacroItemWidget::macroItemDrop);
    dropOn(target, drag);
    QCOMPARE(spy.count(), 1);
    // The text "1" arrives as the integer 1 in the signal's first argument.
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(manager.macros(), before);
    QCOMPARE(list.itemWidget(before.at(1))->indexLabel()->text(), QString("1"));
}

void TestVtMacroListWidget::exportNeedsTickedMacros()
{
    VtMacroManager manager;
    manager.addMacro();
    VtMacroListWidget list(&manager);
    // A macro exists but is not ticked: the warning depends on the ticks, not on an empty store.
    button(list, "btnExport")->click();
    QCOMPARE(mCatcher->count(), 1);
    QCOMPARE(mCatcher->last().icon, QMessageBox::Warning);
    QCOMPARE(mCatcher->last().title, QString("导出宏文件"));
    QCOMPARE(mCatcher->last().text, QString("请勾选需要导出的宏"));
    QCOMPARE(mCatcher->last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestVtMacroListWidget::exportWritesTickOrder()
{
    // The export itself is the writer's; the list hands it the tick order.
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    VtMacro *b = manager.addMacro("B", true, true);
    // Ticked in the reverse of store order, so that B coming first in the file can only result
    // from the tick order.
    manager.selectMacro(b);
    manager.selectMacro(a);
    const QString path = mEnv->path("work/out.xml");
    QVERIFY(VtMacroFileWriter::write(path, manager.selectedMacros()));
    VtMacroManager target;
    VtMacroListWidget list(&target);
    list.importFiles({path});
    QTRY_COMPARE(target.macros().size(), 2);
    QCOMPARE(target.macros().at(0)->name(), QString("B"));
    QCOMPARE(target.macros().at(1)->name(), QString("A"));
}

void TestVtMacroListWidget::sendWithoutConsoleLogin()
{
    VtMacroManager manager;
    VtMacro *m = manager.addMacro();
    m->addMacroline("Go", "", 0, false);
    // The macro is ticked and has a line to send, which leaves the missing login as the reason for
    // the message.
    manager.selectMacro(m);
    VtMacroListWidget list(&manager);
    button(list, "发送")->click();
    QCOMPARE(mCatcher->count(), 1);
    QCOMPARE(mCatcher->last().icon, QMessageBox::Information);
    QCOMPARE(mCatcher->last().title, QString("提示"));
    QCOMPARE(mCatcher->last().text, QString("请先登录用户"));
}

void TestVtMacroListWidget::sendTickedMacrosInTickOrder()
{
    FakeTelnetServer server;
    VtTelnetManager *link = VtTelnetManager::instance();
    link->initTelnet();
    link->connectToHost("127.0.0.1", server.port());
    QVERIFY(server.waitForClient());
    // The client sends bytes of its own after connecting. They are awaited, given 20 ms more to
    // finish and then cleared, so that received() later holds nothing but macro lines.
    QVERIFY(server.waitForBytes(9));
    QTest::qWait(20);
    server.clearReceived();
    // The flag is set by hand; no login exchange takes place with the fake server.
    link->setLoggedIn(true);

    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    a->addMacroline("A1", "", 5, false);
    a->addMacroline("A2", "", 0, true); // disabled lines go too, delays are not applied
    VtMacro *b = manager.addMacro("B", true, true);
    b->addMacroline("B1", "", -1, false);
    b->addMacroline("B2", "", 0, false);
    manager.addMacro("unticked", true, true)->addMacroline("X", "", 0, false);
    manager.selectMacro(b);
    manager.selectMacro(a);
    // Built after the ticks were set, so sending has to take them from the store.
    VtMacroListWidget list(&manager);
    QElapsedTimer clock;
    clock.start();
    button(list, "发送")->click();
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(mCatcher->count(), 0);
    // Four lines of two characters plus CR and LF: 4 × 4 = 16 bytes.
    QVERIFY(server.waitForBytes(16));
    QTRY_COMPARE(server.lines(), (QStringList{"B1", "B2", "A1", "A2"}));
    QCOMPARE(server.received(), QByteArray("B1\r\nB2\r\nA1\r\nA2\r\n"));
    // The telnet manager is shared by the whole process, and sendWithoutConsoleLogin() expects a
    // logged-out state, so it is reset here.
    link->setLoggedIn(false);
    link->disconnectFromHost();
}

void TestVtMacroListWidget::itemPressActivatesAndHighlights()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro();
    VtMacro *b = manager.addMacro();
    VtMacroListWidget list(&manager);
    VtMacroItemWidget *ia = list.itemWidget(a);
    VtMacroItemWidget *ib = list.itemWidget(b);
    // Compared as text, so a property that was never set would give an empty string and fail.
    QCOMPARE(ia->property("active").toString(), QString("false"));
    // The right button activates an item just as the left one does below.
    QTest::mousePress(ia, Qt::RightButton, {}, QPoint(40, 40));
    QTest::mouseRelease(ia, Qt::RightButton, {}, QPoint(40, 40));
    QCOMPARE(manager.activeMacro(), a);
    QCOMPARE(ia->property("active").toString(), QString("true"));
    QTest::mousePress(ib, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(ib, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(manager.activeMacro(), b);
    QCOMPARE(ia->property("active").toString(), QString("false"));
    QCOMPARE(ib->property("active").toString(), QString("true"));
    // Clearing the active macro must also remove the highlight from the last item.
    manager.setActiveMacro(nullptr);
    QCOMPARE(ib->property("active").toString(), QString("false"));
}

void TestVtMacroListWidget::itemTickBoxSelectsOnlyWithFocus()
{
    VtMacroManager manager;
    manager.addMacro();
    VtMacro *b = manager.addMacro();
    VtMacroListWidget list(&manager);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCheckBox *box = list.itemWidget(b)->checkBox();
    box->setChecked(true); // programmatic, no focus
    QVERIFY(manager.selectedMacros().isEmpty());
    // Unticked again so that the first click selects and the second one deselects.
    box->setChecked(false);
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QCOMPARE(manager.selectedMacros(), QList<VtMacro *>{b});
    QVERIFY(b->selected());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QVERIFY(manager.selectedMacros().isEmpty());
}

void TestVtMacroListWidget::itemDeleteButtonRemovesMacro()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro();
    manager.addMacro();
    VtMacro *c = manager.addMacro();
    VtMacroListWidget list(&manager);
    list.show();
    QPointer<VtMacroItemWidget> ia = list.itemWidget(a);
    // The close button removes its own macro although nothing is ticked. With index 0 gone, c
    // moves from 2 to 1 and its generated name changes with it.
    QTest::mouseClick(ia->closeButton(), Qt::LeftButton);
    QCOMPARE(mCatcher->count(), 0);
    QCOMPARE(manager.macros().size(), 2);
    QCOMPARE(list.itemWidget(c)->indexLabel()->text(), QString("1"));
    QCOMPARE(list.itemWidget(c)->nameLabel()->text(), QString("宏 1"));
    flushDeletes();
    QVERIFY(ia.isNull());
}

void TestVtMacroListWidget::itemDropEmitsIndex()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro();
    VtMacroListWidget list(&manager);
    VtMacroItemWidget *item = list.itemWidget(a);
    QVERIFY(item->acceptDrops());
    QSignalSpy spy(item, &VtMacroItemWidget::macroItemDrop);
    // A file from the desktop reaches the button as index 0 and is not imported.
    const QString path = mEnv->writeFile("work/x.xml", "<MA><Macro name=\"x\"/></MA>");
    dropOn(item, urlData({path}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    auto *bad = new QMimeData;
    // Text that is not a number converts to 0, the same value as for a drop without any index.
    bad->setData("macroIndex", "x7");
    dropOn(item, bad);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    // Leaves time for an import of the dropped file to appear, if one had been started.
    QTest::qWait(100);
    QCOMPARE(manager.macros().size(), 1);
}

void TestVtMacroListWidget::itemLongNameWraps()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("Go Executor 1.1 Thru 12 At Full Fade 3", true, true);
    VtMacroListWidget list(&manager);
    VtMacroItemWidget *item = list.itemWidget(a);
    QCOMPARE(item->width(), 80);
    QVERIFY(item->nameLabel()->wordWrap());
    // The label already has its full permitted height although the list was never shown.
    QCOMPARE(item->nameLabel()->height(), item->nameLabel()->maximumHeight());
    QCOMPARE(item->height(), item->maximumHeight());
    // Equal minimum and maximum mean a fixed height, so a long name cannot stretch the item.
    QCOMPARE(item->minimumHeight(), item->maximumHeight());
}

void TestVtMacroListWidget::englishTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(":/src/Resources/qm/vantrelassist_en.qm"));
    // Installed before the manager and the list are created, so the generated macro name and the
    // widget texts are translated as they are made.
    QCoreApplication::installTranslator(&translator);
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroListWidget list(&manager);
    // Null is the expected result: no check box carries the Chinese text any more.
    QCOMPARE(selectAllBox(list), nullptr);
    QVERIFY(list.findChild<QCheckBox *>()->text() == "Select all/none");
    QCOMPARE(button(list, "btnAdd")->toolTip(), QString("New macro"));
    QCOMPARE(list.itemWidget(macro)->nameLabel()->text(), QString("Macro 0"));
    button(list, "btnExport")->click();
    QCOMPARE(mCatcher->last().text, QString("Tick the macros to export"));
    // The other tests compare Chinese texts, so the translator must not stay installed. If a check
    // fails and returns early, its destructor removes it.
    QCoreApplication::removeTranslator(&translator);
}

// Creates the QApplication that widgets need and runs the class. The .moc include that follows is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestVtMacroListWidget)
#include "test_VtMacroListWidget.moc"

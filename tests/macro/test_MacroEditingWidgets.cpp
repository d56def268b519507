/*
 * Checks the widgets of the macro editor by driving them with simulated clicks and key presses,
 * then reading their properties, text, geometry or painted pixels. Each test builds its own widget
 * on the stack, so no state passes from one test to the next. The completer tests and the painting
 * test show the widget and wait until it is exposed before they go on. The layout tests need no
 * window, because FixedItem stands in for real widgets and records the rectangle that the layout
 * assigns to it.
 */
#include "FlowLayout.h"
#include "VtAutoLayoutArea.h"
#include "VtCompleterTextEdit.h"
#include "VtSwitchButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidgetItem>

namespace {
// A layout item with a fixed size hint and no widget.
class FixedItem : public QLayoutItem
{
public:
    explicit FixedItem(QSize size) : mSize(size) {}
    QSize sizeHint() const override { return mSize; }
    QSize minimumSize() const override { return mSize; }
    QSize maximumSize() const override { return mSize; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Keeps the rectangle so that flowLayoutWraps can read back through geometry() where the
    // layout put the item.
    void setGeometry(const QRect &rect) override { mRect = rect; }
    QRect geometry() const override { return mRect; }
    bool isEmpty() const override { return false; }

private:
    QSize mSize;
    QRect mRect;
};
} // namespace

class TestMacroEditingWidgets : public QObject
{
    Q_OBJECT

private slots:
    void switchPositions_data();
    void switchPositions();
    void switchClickAndState();
    void completerOpensOnFirstLetter();
    void completerHidesOnEndOfWordAndKeepsReturn();
    void completerReplacesPrefix();
    void completerShortcutOnEmptyWord();
    void flowLayoutWraps();
    void flowLayoutOutOfRange();
    void autoLayoutAreaRemoveDeletes();
    void styleResources();
};

// PositionState tells the style sheet where a button sits: "0" for the first, "2" for the last and
// "1" for those between. With four texts that gives 0, 1, 1, 2. A single button is both first and
// last and counts as first.
void TestMacroEditingWidgets::switchPositions_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("positions");
    QTest::newRow("one") << QStringList{"a"} << QStringList{"0"};
    QTest::newRow("two") << QStringList{"表格模式", "编程模式"} << QStringList{"0", "2"};
    QTest::newRow("three") << QStringList{"a", "b", "c"} << QStringList{"0", "1", "2"};
    QTest::newRow("four") << QStringList{"a", "b", "c", "d"} << QStringList{"0", "1", "1", "2"};
}

void TestMacroEditingWidgets::switchPositions()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, positions);
    VtSwitchButton sw(texts);
    QCOMPARE(sw.buttons().size(), texts.size());
    QCOMPARE(sw.currentIndex(), 0);
    for (int i = 0; i < texts.size(); ++i)
    {
        QCOMPARE(sw.buttons().at(i)->text(), texts.at(i));
        QCOMPARE(sw.buttons().at(i)->property("PositionState").toString(), positions.at(i));
        // A new switch starts at index 0, so just the first button may carry State true.
        QCOMPARE(sw.buttons().at(i)->property("State").toBool(), i == 0);
    }
}

void TestMacroEditingWidgets::switchClickAndState()
{
    VtSwitchButton sw({"表格模式", "编程模式"});
    QSignalSpy spy(&sw, &VtSwitchButton::switchStateChanged);
    sw.buttons().at(0)->click();
    QCOMPARE(spy.count(), 0); // the current button emits nothing
    sw.buttons().at(1)->click();
    QCOMPARE(spy.count(), 1);
    // The signal carries the new index, here 1 for the second button.
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(sw.currentIndex(), 1);
    QVERIFY(!sw.buttons().at(0)->property("State").toBool());
    QVERIFY(sw.buttons().at(1)->property("State").toBool());
    // Index 1 is already current after the click, so setting it again must leave the spy count at
    // 1.
    sw.setCurrentIndex(1);
    QCOMPARE(spy.count(), 1);
    // Without buttons there is no valid index, and -1 reports that.
    VtSwitchButton empty({});
    QCOMPARE(empty.currentIndex(), -1);
}

void TestMacroEditingWidgets::completerOpensOnFirstLetter()
{
    VtCompleterTextEdit edit({"Go", "Goto", "Store", "Clear"});
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The blank after Store ends the word, which leaves an empty prefix, so the popup must be
    // closed at this point although letters were typed before.
    QTest::keyClicks(&edit, "Store ");
    QVERIFY(!edit.completer()->popup()->isVisible());
    QTest::keyClicks(&edit, "g");
    QVERIFY(edit.completer()->popup()->isVisible());
    // The prefix is the word at the cursor and not the whole text: "Store g" gives "g", which
    // matches Go and Goto but neither Store nor Clear.
    QCOMPARE(edit.completer()->completionPrefix(), QString("g"));
    QCOMPARE(edit.completer()->completionCount(), 2); // case-insensitive
}

void TestMacroEditingWidgets::completerHidesOnEndOfWordAndKeepsReturn()
{
    VtCompleterTextEdit edit({"Go", "Goto"});
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, "G");
    QVERIFY(edit.completer()->popup()->isVisible());
    // A full stop ends the word as a blank does, so the popup that "G" opened has to close.
    QTest::keyClicks(&edit, ".");
    QVERIFY(!edit.completer()->popup()->isVisible());
    // With the popup closed both keys reach the editor itself. The text must stay on one line, so
    // neither may add a line break.
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QVERIFY(!edit.toPlainText().contains('\n'));
    QCOMPARE(edit.toPlainText(), QString("G."));
}

void TestMacroEditingWidgets::completerReplacesPrefix()
{
    VtCompleterTextEdit edit({"Goto"});
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, "Cue go");
    QVERIFY(edit.completer()->popup()->isVisible());
    // Called by name through the meta-object system, which works whatever the access level of the
    // method. invokeMethod returns false when no such invokable method exists, so renaming it
    // fails here and not at compile time.
    QVERIFY(QMetaObject::invokeMethod(&edit, "insertCompletion", Q_ARG(QString, "Goto")));
    // Just the typed prefix "go" is replaced, including its letter case. "Cue " before it stays.
    QCOMPARE(edit.toPlainText(), QString("Cue Goto"));
}

void TestMacroEditingWidgets::completerShortcutOnEmptyWord()
{
    VtCompleterTextEdit edit({"Go", "Goto"});
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Ctrl+E opens the list without a typed prefix, and the key press must not leave a character
    // in the text.
    QTest::keyClick(&edit, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(edit.completer()->popup()->isVisible());
    QVERIFY(edit.toPlainText().isEmpty());
}

void TestMacroEditingWidgets::flowLayoutWraps()
{
    FlowLayout layout(0, 10, 10);
    for (int i = 0; i < 3; ++i)
        layout.addItem(new FixedItem(QSize(100, 20)));
    QCOMPARE(layout.count(), 3);
    // Two items need 100 + 10 + 100 = 210 of the 300 pixels. A third would need 320, so it moves
    // to the next row at y = 20 + 10 = 30.
    layout.setGeometry(QRect(0, 0, 300, 100));
    QCOMPARE(layout.itemAt(0)->geometry(), QRect(0, 0, 100, 20));
    QCOMPARE(layout.itemAt(1)->geometry(), QRect(110, 0, 100, 20));
    QCOMPARE(layout.itemAt(2)->geometry(), QRect(0, 30, 100, 20));
    // Two rows of 20 with one gap of 10 give 50.
    QCOMPARE(layout.heightForWidth(300), 50);
    // Five items now fill rows of two, two and one: 3 * 20 + 2 * 10 = 80.
    layout.addItem(new FixedItem(QSize(100, 20)));
    layout.addItem(new FixedItem(QSize(100, 20)));
    QCOMPARE(layout.heightForWidth(300), 80); // one more row: height + spacing
    // An item wider than the area sits on a row of its own and is never wrapped first.
    QCOMPARE(layout.heightForWidth(50), 5 * 20 + 4 * 10);
    // The minimum is the size of one item and not a sum, since every item can have a row of its
    // own. The zero margin adds nothing.
    QCOMPARE(layout.minimumSize(), QSize(100, 20));
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());
}

void TestMacroEditingWidgets::flowLayoutOutOfRange()
{
    FlowLayout layout(0, 10, 10);
    layout.addItem(new FixedItem(QSize(10, 10)));
    // Both ends are tested: below zero, and the index equal to the count, which is the first one
    // past the end. Each must give null and leave the layout unchanged.
    QVERIFY(!layout.itemAt(-1));
    QVERIFY(!layout.itemAt(1));
    QVERIFY(!layout.takeAt(-1));
    QVERIFY(!layout.takeAt(1));
    QLayoutItem *item = layout.takeAt(0);
    QVERIFY(item);
    QCOMPARE(layout.count(), 0);
    // The item taken out no longer belongs to the layout, so the test has to delete it.
    delete item;
}

void TestMacroEditingWidgets::autoLayoutAreaRemoveDeletes()
{
    VtAutoLayoutArea area;
    // QPointer turns null when its widget is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QWidget> a = new QWidget;
    QPointer<QWidget> b = new QWidget;
    QVERIFY(area.addWidget(a));
    QVERIFY(area.addWidget(b));
    QCOMPARE(area.flowLayout()->count(), 2);
    QCOMPARE(a->parentWidget(), area.contentFrame());
    QVERIFY(area.removeWidget(a));
    QCOMPARE(area.flowLayout()->count(), 1);
    // A widget released with deleteLater goes away when its DeferredDelete event is handled. No
    // event loop runs in this test, so the event is delivered by hand before the pointers are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(a.isNull());
    QVERIFY(!b.isNull());
}

void TestMacroEditingWidgets::styleResources()
{
    QFile sheet(":/src/qss/MacroCode.qss");
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString rules = QString::fromUtf8(sheet.readAll());
    // The message argument names the rule that is missing, as all of them share one check.
    for (const char *rule :
         {"PositionState=\"0\"", "PositionState=\"2\"", "State=\"true\"", "#0f75bb", "#1a1a1a"})
        QVERIFY2(rules.contains(rule), rule);
    for (const char *icon : {"add", "deleteMacro", "import", "export", "save", "save_hover",
                             "save_pressed", "insertPrev", "insertNext", "delete", "delete_hover"})
    {
        const QPixmap pixmap(QString(":/src/Icons/%1.png").arg(icon));
        QVERIFY2(!pixmap.isNull(), icon);
        QCOMPARE(pixmap.size(), QSize(16, 16));
    }
    // The sheet's property rules give the current switch button its colour.
    VtSwitchButton sw({"a", "b"});
    sw.setStyleSheet(rules);
    sw.resize(200, 40);
    sw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    const QImage image = sw.grab().toImage();
    // Samples a point a quarter of the button's height below its centre, which for a height of 40
    // is 10 pixels down, away from the middle where the label is drawn. The button's geometry
    // serves directly as image coordinates, so this relies on a device pixel ratio of 1.
    auto colourAt = [&](QToolButton *b) {
        return image.pixelColor(b->geometry().center() + QPoint(0, b->height() / 4));
    };
    QCOMPARE(colourAt(sw.buttons().at(0)), QColor("#0f75bb"));
    QCOMPARE(colourAt(sw.buttons().at(1)), QColor("#1a1a1a"));
    // Qt does not re-evaluate property selectors by itself when a dynamic property changes. The
    // second grab therefore shows that the switch had its buttons styled again, not merely that
    // State changed.
    sw.setCurrentIndex(1);
    const QImage after = sw.grab().toImage();
    QCOMPARE(after.pixelColor(sw.buttons().at(1)->geometry().center() +
                              QPoint(0, sw.buttons().at(1)->height() / 4)),
             QColor("#0f75bb"));
}

QTEST_MAIN(TestMacroEditingWidgets)
#include "test_MacroEditingWidgets.moc"

/*
 * Drives the macro pane VtMacroInfoWidget through its line table, its script editor and its telnet
 * console bar. A typical test builds a local VtMacroManager, adds a macro with known lines, binds
 * it with setMacro, acts as a user would, and compares both the macro and the shown cells. Modal
 * dialogs are answered by a handler that whenModal arms before the click that opens them. The
 * console tests share the one VtTelnetManager instance, so its connection state carries over
 * between tests and is reset by those that depend on it.
 */
#include "FakeTelnetServer.h"
#include "MessageCatcher.h"
#include "ModalDialogs.h"
#include "TestEnv.h"
#include "VtCompleterTextEdit.h"
#include "VtMacro.h"
#include "VtMacroInfoDelegate.h"
#include "VtMacroInfoWidget.h"
#include "VtMacroManager.h"
#include "VtMacroScript.h"
#include "VtMacrolineClipboard.h"
#include "VtMacrolineDelayEditDialog.h"
#include "VtMacrolineDisableEditDialog.h"
#include "VtMacrolineFuncWidget.h"
#include "VtMacrolineInfoEditDialog.h"
#include "VtMacrolineTextEditDialog.h"
#include "VtMacroline.h"
#include "VtSwitchButton.h"
#include "VtTelnetManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciapis.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {

// Matches the exact caption and returns null if there is none. Callers click the result without
// checking it, so a changed button caption has to be changed here in the tests as well.
QPushButton *pushButton(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Returns the first match by object name or caption. Two buttons read "发送", and this finds the one
// that sends the selected lines; telnetCommandField collects both to reach the other.
QToolButton *toolButton(QWidget *parent, const QString &nameOrText)
{
    for (QToolButton *b : parent->findChildren<QToolButton *>())
        if (b->objectName() == nameOrText || b->text() == nameOrText)
            return b;
    return nullptr;
}

// Reads the top-level rows in their table order, so one comparison checks content, order and row
// count together.
QStringList column(QTreeWidget *tree, int c)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(c);
    return texts;
}

// The point is in viewport coordinates, so events must go to tree->viewport() and not to the tree
// itself. The cell has to be laid out and in view, which is why mouse tests call showBound first.
QPoint cellCentre(QTreeWidget *tree, int row, int c)
{
    return tree->visualRect(tree->model()->index(row, c)).center();
}

// If the press opens a dialog that runs its own event loop, that call returns only after the
// dialog has closed, and the release is sent afterwards.
void rightPress(QTreeWidget *tree, int row, int c)
{
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, cellCentre(tree, row, c));
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, cellCentre(tree, row, c));
}

// Binds the macro and shows the pane large enough for every column.
bool showBound(VtMacroInfoWidget &widget, VtMacro *macro)
{
    widget.resize(800, 400);
    widget.setMacro(macro);
    widget.show();
    // Layout and mouse positions are only meaningful once the window is exposed. Callers wrap this
    // in QVERIFY, so a window that does not appear ends the test here and not at some later click.
    return QTest::qWaitForWindowExposed(&widget);
}
} // namespace

// Qt Test runs init and cleanup around every test function, and around every row of a data-driven
// one, so only the two fields below reach from init into a test.
class TestVtMacroInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // table
    void delayText_data();
    void delayText();
    void startsUnbound();
    void rowsFollowTheMacro();
    void setMacroRebindsOnlyOnChange();
    void flagsAndName();
    void ctrlClickOpensNoEditor();
    void leftClickOnModeEditsOneLine();
    void rightPressOnModeEditsSelection();
    void rightPressOnSkipEditsSelection();
    void copyAndPaste();
    void pasteCountMismatchRefused();
    void pasteInvalidDataAppendsNothing();
    void deleteSelectedLines();
    void contextMenuEntries();
    // delegate, strip and dialogs
    void delegateEditsLineNotCell();
    void funcWidgetButtons();
    void delayDialog_data();
    void delayDialog();
    void delayDialogSwitchesModes();
    void delayDialogCancelChangesNothing();
    void skipDialog();
    void infoAndTextDialogs();
    // script mode
    void scriptText();
    void scriptParse_data();
    void scriptParse();
    void scriptApplyKeepsTimingByPlace();
    void scriptEmptyTextEmptiesMacro();
    void modeSwitchAppliesScript();
    void ctrlSAppliesScript();
    void scriptCompletesKeywords();
    // console bar
    void telnetSendOrderAndWaits();
    void telnetCommandField();
    void telnetMacroCreateAndExec();
    void telnetSendsWhileDisconnectedAreRefused();
    void telnetMessages();

private:
    // Both pointers are owned by the fixture and are valid only between init and cleanup.
    TestEnv *mEnv = nullptr;
    // Records the message boxes raised during a test; tests read count() and last(), and call
    // clear() before a part that counts anew.
    MessageCatcher *mCatcher = nullptr;
};

void TestVtMacroInfoWidget::init()
{
    mEnv = new TestEnv;
    mCatcher = new MessageCatcher;
}

void TestVtMacroInfoWidget::cleanup()
{
    // Deleted in the reverse order of init, so the catcher lives entirely within the lifetime of
    // the environment.
    delete mCatcher;
    delete mEnv;
}

// The sign picks the wording: any negative value reads as Go, so -0.25 does as well as -1; exactly
// 0 is Follow; a positive value is printed as a number with up to six significant digits, which
// turns 1234567 into 1.23457e+06.
void TestVtMacroInfoWidget::delayText_data()
{
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("text");
    QTest::newRow("go") << -1.0 << "Go(手动跳转)";
    QTest::newRow("negative fraction") << -0.25 << "Go(手动跳转)";
    QTest::newRow("follow") << 0.0 << "Follow(跟随)";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("two") << 2.0 << "2";
    QTest::newRow("large") << 1234567.0 << "1.23457e+06";
}

void TestVtMacroInfoWidget::delayText()
{
    QFETCH(double, delay);
    QFETCH(QString, text);
    // Checked twice, once from the static function and once from the cell of a bound line, so the
    // table cannot drift to a format of its own.
    QCOMPARE(VtMacroInfoWidget::delayText(delay), text);
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("x", "", delay, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QCOMPARE(widget.treeWidget()->topLevelItem(0)->text(VtMacroInfoWidget::ColumnDelay), text);
}

void TestVtMacroInfoWidget::startsUnbound()
{
    VtMacroManager manager;
    VtMacroInfoWidget widget(&manager);
    // A disabled pane disables its child widgets too, and click() on a disabled button does
    // nothing, so the click on btnAddLine below has no effect.
    QVERIFY(!widget.isEnabled());
    QVERIFY(!widget.macro());
    QCOMPARE(widget.treeWidget()->columnCount(), 6);
    QCOMPARE(widget.treeWidget()->headerItem()->text(2), QString("模式"));
    QCOMPARE(widget.treeWidget()->columnWidth(1), 210);
    QCOMPARE(widget.treeWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // isHidden is used because the pane has not been shown: isVisible would be false for every
    // child, while isHidden tells which ones were hidden explicitly.
    QVERIFY(widget.scriptEdit()->isHidden());
    QVERIFY(toolButton(&widget, "btnSaveMacro")->isHidden());
    QVERIFY(!toolButton(&widget, "btnAddLine")->isHidden());
    // Without a macro the actions change nothing.
    toolButton(&widget, "btnAddLine")->click();
    // False means there was no macro to write to. With a macro bound the call returns true even if
    // the text holds no command, as scriptEmptyTextEmptiesMacro shows.
    QVERIFY(!widget.applyScript());
}

// The table has to follow the bound macro by its signals alone: after setMacro the test changes
// only the macro and does not ask the pane to refresh.
void TestVtMacroInfoWidget::rowsFollowTheMacro()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("A", "ra", 0, false);
    VtMacroline *b = macro->addMacroline("B", "", 1.5, true);
    VtMacroline *c = macro->addMacroline("C", "", -1, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    QVERIFY(widget.isEnabled());
    QCOMPARE(column(tree, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(tree, 1), (QStringList{"A", "B", "C"}));
    QCOMPARE(column(tree, 2), (QStringList{"Follow(跟随)", "1.5", "Go(手动跳转)"}));
    QCOMPARE(column(tree, 3), (QStringList{"ra", "", ""}));
    QCOMPARE(column(tree, 4), (QStringList{"否", "是", "否"}));
    // The last column holds a strip of buttons set as an item widget, not text, so it is read
    // through itemWidget.
    QVERIFY(qobject_cast<VtMacrolineFuncWidget *>(tree->itemWidget(tree->topLevelItem(1), 5)));
    // lineAt takes an index of any column; here column 3 of row 1 leads to the second line.
    QCOMPARE(VtMacroInfoWidget::lineAt(tree->model()->index(1, 3)), b);

    // The first column is a position, not an identity: once B is gone, C is renumbered from 3 to
    // 2.
    macro->removeMacroline(b);
    QCOMPARE(column(tree, 0), (QStringList{"1", "2"}));
    QCOMPARE(column(tree, 1), (QStringList{"A", "C"}));
    // Inserting at 0 pushes A and C down. A line made this way has no text, follows its
    // predecessor (delay 0) and is not skipped.
    macro->insertMacroline(0);
    QCOMPARE(column(tree, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(tree, 1), (QStringList{"", "A", "C"}));
    QCOMPARE(tree->topLevelItem(0)->text(2), QString("Follow(跟随)"));
    QCOMPARE(tree->topLevelItem(0)->text(4), QString("否"));

    a->setText("A2");
    c->setInfo("rc");
    c->setDelay(0.25);
    c->setDisabled(true);
    // item() finds the row from the line itself, which still works after the removal and the
    // insertion have moved the rows about.
    QCOMPARE(widget.item(a)->text(1), QString("A2"));
    QCOMPARE(widget.item(c)->text(3), QString("rc"));
    QCOMPARE(widget.item(c)->text(2), QString("0.25"));
    QCOMPARE(widget.item(c)->text(4), QString("是"));

    // The button appends at the end: the macro holds three lines at this point, so the new row is
    // number 4.
    toolButton(&widget, "btnAddLine")->click();
    QCOMPARE(macro->macrolines().size(), 4);
    QCOMPARE(column(tree, 0).last(), QString("4"));
}

// Binding the same macro again must leave the rows alone, because a rebuild would replace the
// items and lose the selection with them. Binding another macro must also cut the link to the
// previous one.
void TestVtMacroInfoWidget::setMacroRebindsOnlyOnChange()
{
    VtMacroManager manager;
    VtMacro *first = manager.addMacro("first", false, true);
    first->addMacroline("A", "", 0, false);
    VtMacro *second = manager.addMacro("second", true, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(first);
    QTreeWidgetItem *row = widget.treeWidget()->topLevelItem(0);
    widget.setMacro(first);
    QCOMPARE(widget.treeWidget()->topLevelItem(0), row); // not rebuilt

    widget.setMacro(second);
    QCOMPARE(widget.treeWidget()->topLevelItemCount(), 0);
    // The previous macro is no longer followed.
    first->addMacroline("B", "", 0, false);
    QCOMPARE(widget.treeWidget()->topLevelItemCount(), 0);

    // Null is a valid argument: it unbinds the macro, empties the name field and disables the
    // pane. The first QLineEdit in the pane is that name field.
    widget.setMacro(nullptr);
    QVERIFY(!widget.isEnabled());
    QCOMPARE(widget.findChildren<QLineEdit *>().first()->text(), QString());

    // The editor's connection: the active macro is shown.
    connect(&manager, &VtMacroManager::activeMacroChanged, &widget, &VtMacroInfoWidget::setMacro);
    // Line B was added while this macro was not bound, so the two rows show that binding reads the
    // macro's current lines.
    manager.setActiveMacro(first);
    QCOMPARE(widget.macro(), first);
    QCOMPARE(widget.treeWidget()->topLevelItemCount(), 2);
    // Removing the active macro has to unbind the pane as well, or it would keep a pointer to a
    // macro that the manager has given up.
    manager.removeMacro(first);
    QVERIFY(!widget.macro());
    QVERIFY(!widget.isEnabled());
}

void TestVtMacroInfoWidget::flagsAndName()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro("Cue", true, false);
    VtMacroInfoWidget widget(&manager);
    widget.show();
    // Keyboard focus takes effect only in the active window, and the name field needs it for the
    // typing further down.
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    // The spy is attached before setMacro, so a rename caused by merely filling the name field
    // would be counted.
    QSignalSpy renamed(macro, &VtMacro::nameChanged);
    widget.setMacro(macro);
    // The boxes are told apart by child order, CLI first and timing second; the caption check
    // below guards that order.
    auto boxes = widget.findChildren<QCheckBox *>();
    QCheckBox *cli = boxes.at(0);
    QCheckBox *timing = boxes.at(1);
    QCOMPARE(cli->text(), QString("CLI(鼠标左右键触发)"));
    QVERIFY(cli->isChecked());
    QVERIFY(!timing->isChecked());
    QLineEdit *name = widget.findChildren<QLineEdit *>().first();
    QCOMPARE(name->text(), QString("Cue"));
    QCOMPARE(renamed.count(), 0); // filling the field renames nothing

    timing->click();
    QVERIFY(macro->timing());
    // The binding works both ways: the click above changed the macro through the box, and this
    // changes the box through the macro.
    macro->setCli(false);
    QVERIFY(!cli->isChecked());

    name->setFocus();
    // The typed characters go after "Cue", so the name passes through "Cue1" and ends as "Cue12",
    // with one signal for each.
    QTest::keyClicks(name, "12");
    QCOMPARE(renamed.count(), 2); // every keystroke
    QCOMPARE(macro->name(), QString("Cue12"));
}

// A plain left click on a text cell opens its editor, but with Ctrl held the same click may only
// extend the selection; otherwise picking several rows would keep opening editors.
void TestVtMacroInfoWidget::ctrlClickOpensNoEditor()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "", 0, false);
    macro->addMacroline("B", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    QVERIFY(showBound(widget, macro));
    QTreeWidget *tree = widget.treeWidget();
    // The first click goes to the number column, which has no editor, so any editor found
    // afterwards must come from the Ctrl click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cellCentre(tree, 0, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      cellCentre(tree, 1, 1));
    QCOMPARE(tree->selectedItems().size(), 2);
    QVERIFY(!tree->findChild<VtCompleterTextEdit *>());

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cellCentre(tree, 1, 1));
    QVERIFY(tree->findChild<VtCompleterTextEdit *>());
}

void TestVtMacroInfoWidget::leftClickOnModeEditsOneLine()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("A", "", 1, false);
    VtMacroline *b = macro->addMacroline("B", "", 1, false);
    VtMacroInfoWidget widget(&manager);
    QVERIFY(showBound(widget, macro));
    QTreeWidget *tree = widget.treeWidget();
    // Both rows are selected on purpose: a left click edits only the line under the mouse,
    // whatever the selection is, while a right press edits all the selected lines.
    tree->selectAll();
    // The handler has to be armed before the click, because the click does not return while the
    // modal dialog is open. The flag behind done then tells whether a dialog of this type really
    // appeared.
    auto done = whenModal<VtMacrolineDelayEditDialog>([](VtMacrolineDelayEditDialog *d) {
        // Index 1 is Follow, which is stored as a delay of 0.
        d->modeCombo()->setCurrentIndex(1);
        pushButton(d, "确定")->click();
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cellCentre(tree, 1, 2));
    QVERIFY(*done);
    QCOMPARE(b->delay(), 0.0);
    QCOMPARE(a->delay(), 1.0);
    QCOMPARE(widget.item(b)->text(2), QString("Follow(跟随)"));
}

void TestVtMacroInfoWidget::rightPressOnModeEditsSelection()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    for (int i = 0; i < 3; ++i)
        macro->addMacroline(QString::number(i), "", i + 1, false);
    // Left out of the selection, so its delay of 7 must survive the edit.
    VtMacroline *extra = macro->addMacroline("x", "", 7, false);
    VtMacroInfoWidget widget(&manager);
    QVERIFY(showBound(widget, macro));
    QTreeWidget *tree = widget.treeWidget();
    for (int i = 0; i < 3; ++i)
        tree->topLevelItem(i)->setSelected(true);
    int opened = 0;
    auto done = whenModal<VtMacrolineDelayEditDialog>([&opened](VtMacrolineDelayEditDialog *d) {
        ++opened;
        QCOMPARE(d->modeCombo()->currentIndex(), 2);
        QCOMPARE(d->valueSpin()->value(), 1.0); // from the first selected line
        // Accepting without a change still writes the shown value to the whole selection, so the
        // delays 1, 2 and 3 all become 1.
        pushButton(d, "确定")->click();
    });
    rightPress(tree, 0, 2);
    QVERIFY(*done);
    QCOMPARE(opened, 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(macro->macroline(i)->delay(), 1.0);
    QCOMPARE(extra->delay(), 7.0);
}

// The press lands on row 1, but both selected lines must take the chosen value: the first goes
// from not skipped to skipped and the second stays skipped.
void TestVtMacroInfoWidget::rightPressOnSkipEditsSelection()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("a", "", 0, false);
    VtMacroline *b = macro->addMacroline("b", "", 0, true);
    VtMacroInfoWidget widget(&manager);
    QVERIFY(showBound(widget, macro));
    QTreeWidget *tree = widget.treeWidget();
    tree->selectAll();
    auto done = whenModal<VtMacrolineDisableEditDialog>([](VtMacrolineDisableEditDialog *d) {
        d->skipCombo()->setCurrentIndex(0); // "是"
        pushButton(d, "确定")->click();
    });
    rightPress(tree, 1, 4);
    QVERIFY(*done);
    QVERIFY(a->disabled());
    QVERIFY(b->disabled());
    QCOMPARE(column(tree, 4), (QStringList{"是", "是"}));
}

// Paste works in two ways. With no row selected the copied lines are appended; with as many rows
// selected as were copied, those lines are overwritten in place and the macro keeps its length.
void TestVtMacroInfoWidget::copyAndPaste()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "ra", 1.5, true);
    macro->addMacroline("B", "rb", -1, false);
    macro->addMacroline("C", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    tree->topLevelItem(0)->setSelected(true);
    tree->topLevelItem(1)->setSelected(true);
    // The slot is called by name. invokeMethod returns false if no such slot exists, so the
    // QVERIFY also catches a renamed one.
    QVERIFY(QMetaObject::invokeMethod(&widget, "onCopyMacrolines"));
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("json/Macrolines"));
    // This is the only format on offer, so copied lines do not arrive as plain text when pasted
    // into a text field.
    QCOMPARE(data->formats(), QStringList{"json/Macrolines"});
    QCOMPARE(VtMacrolineClipboard::decode(data->data("json/Macrolines")).size(), 2);

    tree->clearSelection();
    // Nothing is selected, so two lines are added to the three. All four values travel with them:
    // text, remark, delay and the skip flag.
    QVERIFY(QMetaObject::invokeMethod(&widget, "onPasteMacrolines"));
    QCOMPARE(macro->macrolines().size(), 5);
    QCOMPARE(macro->macroline(3)->text(), QString("A"));
    QCOMPARE(macro->macroline(3)->info(), QString("ra"));
    QCOMPARE(macro->macroline(3)->delay(), 1.5);
    QVERIFY(macro->macroline(3)->disabled());
    QCOMPARE(macro->macroline(4)->delay(), -1.0);
    QCOMPARE(column(tree, 1), (QStringList{"A", "B", "C", "A", "B"}));

    // With as many rows selected, the lines take the copied values in place.
    tree->topLevelItem(2)->setSelected(true);
    tree->topLevelItem(0)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(&widget, "onPasteMacrolines"));
    QCOMPARE(macro->macrolines().size(), 5);
    QCOMPARE(macro->macroline(2)->text(), QString("A")); // first selected gets element 0
    QCOMPARE(macro->macroline(0)->text(), QString("B"));
    // The cell is checked as well as the macro, since a line overwritten in place must refresh its
    // existing row.
    QCOMPARE(widget.item(macro->macroline(2))->text(2), QString("1.5"));
    QCOMPARE(mCatcher->count(), 0);
}

// Two lines are copied and three rows selected. The counts differ and neither is zero, so the
// paste is refused with a message and no line is changed, not even the first two.
void TestVtMacroInfoWidget::pasteCountMismatchRefused()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    for (int i = 0; i < 3; ++i)
        macro->addMacroline(QString::number(i), "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    tree->topLevelItem(0)->setSelected(true);
    tree->topLevelItem(1)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(&widget, "onCopyMacrolines"));
    tree->selectAll();
    QVERIFY(QMetaObject::invokeMethod(&widget, "onPasteMacrolines"));
    QCOMPARE(mCatcher->count(), 1);
    QCOMPARE(mCatcher->last().title, QString("粘贴宏"));
    QCOMPARE(mCatcher->last().text, QString("粘贴行数与复制行数不一致，不允许粘贴."));
    QCOMPARE(column(tree, 1), (QStringList{"0", "1", "2"}));
}

void TestVtMacroInfoWidget::pasteInvalidDataAppendsNothing()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    // The clipboard takes ownership in setMimeData, so the object must come from new and is not
    // deleted here.
    auto *data = new QMimeData;
    // The format name is the right one but the bytes are not valid content, so decoding has to
    // give no lines; the text set further down lacks the format altogether.
    data->setData("json/Macrolines", "not binary json at all");
    QApplication::clipboard()->setMimeData(data);
    QVERIFY(QMetaObject::invokeMethod(&widget, "onPasteMacrolines"));
    QCOMPARE(macro->macrolines().size(), 0);
    QApplication::clipboard()->setText("plain");
    QVERIFY(QMetaObject::invokeMethod(&widget, "onPasteMacrolines"));
    QCOMPARE(macro->macrolines().size(), 0);
}

void TestVtMacroInfoWidget::deleteSelectedLines()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    for (int i = 0; i < 4; ++i)
        macro->addMacroline(QString::number(i), "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    // The rows are selected from the bottom up. Whatever the order, deletion must hit the chosen
    // lines and not stale row numbers: once row 1 is gone, the old row 3 is row 2.
    tree->topLevelItem(3)->setSelected(true);
    tree->topLevelItem(1)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(&widget, "onDeleteMacrolines"));
    // The lines are deleted at once, without a message box.
    QCOMPARE(mCatcher->count(), 0);
    QCOMPARE(column(tree, 1), (QStringList{"0", "2"}));
    QCOMPARE(column(tree, 0), (QStringList{"1", "2"}));
}

void TestVtMacroInfoWidget::contextMenuEntries()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    QVERIFY(showBound(widget, macro));
    // Text without the macro line format makes the paste entry appear switched off in the first
    // menu.
    QApplication::clipboard()->setText("plain");
    QTreeWidget *tree = widget.treeWidget();

    // The menu keeps the slot from returning while it is open, so the timer is started first and
    // fires inside that call. It reads the entries and closes the menu, which lets the call return
    // with the texts filled in.
    auto menuTexts = [&](QPoint pos) {
        QStringList texts;
        QList<bool> enabled;
        QTimer::singleShot(50, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            {
                // Each entry becomes one string: a separator is "-", and a disabled entry gets "
                // (off)" after its text, so a single list comparison covers order, wording and
                // state.
                for (QAction *a : menu->actions())
                    texts << (a->isSeparator() ? QString("-") : a->text()) +
                                 (a->isEnabled() ? "" : " (off)");
                menu->close();
            }
        });
        if (!QMetaObject::invokeMethod(&widget, "onCustomContextMenuRequest", Q_ARG(QPoint, pos)))
            texts << "no menu";
        return texts;
    };
    QCOMPARE(menuTexts(cellCentre(tree, 0, 1)),
             (QStringList{"添加命令行", "删除命令行", "-", "复制命令行", "粘贴命令行 (off)"}));
    tree->topLevelItem(0)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(&widget, "onCopyMacrolines"));
    // The point lies near the bottom of the viewport, below the only row. There the menu offers no
    // entries that need a line, and paste is now enabled because a line was copied just before.
    QCOMPARE(menuTexts(QPoint(5, tree->viewport()->height() - 5)),
             (QStringList{"添加命令行", "粘贴命令行"}));
}

// The delegate writes to the VtMacroline and not to the model cell. The cell then changes because
// the table follows the line, so the test checks both ends after an edit.
void TestVtMacroInfoWidget::delegateEditsLineNotCell()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *line = macro->addMacroline("Go", "note", 0, true);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    auto *delegate = qobject_cast<VtMacroInfoDelegate *>(tree->itemDelegate());
    QVERIFY(delegate);
    QStyleOptionViewItem option;
    // The number and mode columns have no editor inside the cell; the mode is changed in a dialog
    // instead.
    QVERIFY(!delegate->createEditor(tree, option, tree->model()->index(0, 0)));
    QVERIFY(!delegate->createEditor(tree, option, tree->model()->index(0, 2)));

    const QModelIndex textIndex = tree->model()->index(0, 1);
    // Normally the view deletes its editors, but here the test calls the delegate directly and so
    // owns the result. Locals are destroyed in reverse order, so the editor goes before the widget
    // that holds its parent tree.
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree, option, textIndex));
    auto *edit = qobject_cast<VtCompleterTextEdit *>(editor.get());
    QVERIFY(edit);
    QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    delegate->setEditorData(edit, textIndex);
    QCOMPARE(edit->toPlainText(), QString("Go"));
    // The cursor stands behind the last character, position 2 for "Go", so that typing continues
    // the text.
    QCOMPARE(edit->textCursor().position(), 2);
    QSignalSpy changed(line, &VtMacroline::textChanged);
    delegate->setModelData(edit, tree->model(), textIndex);
    QCOMPARE(changed.count(), 0); // unchanged text changes nothing
    edit->setPlainText("Go Executor 1");
    delegate->setModelData(edit, tree->model(), textIndex);
    QCOMPARE(line->text(), QString("Go Executor 1"));
    QCOMPARE(tree->topLevelItem(0)->text(1), QString("Go Executor 1"));

    const QModelIndex infoIndex = tree->model()->index(0, 3);
    std::unique_ptr<QWidget> infoEditor(delegate->createEditor(tree, option, infoIndex));
    auto *infoEdit = qobject_cast<VtCompleterTextEdit *>(infoEditor.get());
    infoEdit->setPlainText("new note");
    delegate->setModelData(infoEdit, tree->model(), infoIndex);
    QCOMPARE(line->info(), QString("new note"));

    const QModelIndex skipIndex = tree->model()->index(0, 4);
    // The skip column is edited with a combo box: index 0 is "是" (skipped) and index 1 is "否".
    std::unique_ptr<QWidget> comboEditor(delegate->createEditor(tree, option, skipIndex));
    auto *combo = qobject_cast<QComboBox *>(comboEditor.get());
    QVERIFY(combo);
    QCOMPARE(combo->itemText(0), QString("是"));
    QCOMPARE(combo->itemText(1), QString("否"));
    delegate->setEditorData(combo, skipIndex);
    QCOMPARE(combo->currentText(), QString("是"));
    combo->setCurrentIndex(1);
    delegate->setModelData(combo, tree->model(), skipIndex);
    QVERIFY(!line->disabled());
    QCOMPARE(tree->topLevelItem(0)->text(4), QString("否"));

    option.rect = QRect(3, 4, 50, 20);
    delegate->updateEditorGeometry(combo, option, skipIndex);
    // The editor has to cover exactly the rectangle of the cell.
    QCOMPARE(combo->geometry(), QRect(3, 4, 50, 20));
}

void TestVtMacroInfoWidget::funcWidgetButtons()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("A", "", 0, false);
    VtMacroline *b = macro->addMacroline("B", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    // The strip is looked up through its line on each call, because the inserts below move the
    // rows and a remembered row number would soon point to another line.
    auto strip = [&](VtMacroline *line) {
        return qobject_cast<VtMacrolineFuncWidget *>(tree->itemWidget(widget.item(line), 5));
    };
    QCOMPARE(toolButton(strip(a), "btnPrev")->toolTip(), QString("插入上方"));
    // Inserting above A gives the order empty, A, B, so A moves from 0 to 1.
    toolButton(strip(a), "btnPrev")->click();
    QCOMPARE(macro->indexOf(a), 1);
    QVERIFY(macro->macroline(0)->text().isEmpty());
    // Inserting below B gives empty, A, B, empty; B is then at 2 and the new line at 3.
    toolButton(strip(b), "btnNext")->click();
    QCOMPARE(macro->macrolines().size(), 4);
    QCOMPARE(macro->indexOf(b), 2);
    QVERIFY(macro->macroline(3)->text().isEmpty());
    QCOMPARE(column(tree, 0), (QStringList{"1", "2", "3", "4"}));

    // A QPointer becomes null when its object is destroyed, so it can show that the strip goes
    // away together with its row.
    QPointer<VtMacrolineFuncWidget> gone = strip(a);
    toolButton(gone, "btnDel")->click();
    QCOMPARE(macro->macrolines().size(), 3);
    QCOMPARE(macro->indexOf(b), 1);
    QCOMPARE(column(tree, 1), (QStringList{"", "B", ""}));
    // The row is removed while its own button is still handling the click, so the strip is deleted
    // later through a posted event. That event does not run by itself here and has to be delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
}

// The mode index is 0 for Go, 1 for Follow and 2 for a delay in seconds. The value passes through
// the spin box, so accepting without a change may still alter a line: 0.127 is stored as 0.13, and
// 12000 is cut to 9999.
void TestVtMacroInfoWidget::delayDialog_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("valueEnabled");
    QTest::addColumn<double>("stored");
    QTest::newRow("go") << -1.0 << 0 << false << -1.0;
    QTest::newRow("follow") << 0.0 << 1 << false << 0.0;
    QTest::newRow("delay") << 2.5 << 2 << true << 2.5;
    QTest::newRow("rounded to the box") << 0.127 << 2 << true << 0.13;
    QTest::newRow("limited to the box") << 12000.0 << 2 << true << 9999.0;
}

void TestVtMacroInfoWidget::delayDialog()
{
    QFETCH(double, start);
    QFETCH(int, mode);
    QFETCH(bool, valueEnabled);
    QFETCH(double, stored);
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *line = macro->addMacroline("x", "", start, false);
    VtMacrolineDelayEditDialog dialog({line});
    QCOMPARE(dialog.windowTitle(), QString("模式编辑"));
    QCOMPARE(dialog.modeCombo()->currentIndex(), mode);
    // Seconds can be entered only in delay mode; for Go and Follow the mode alone fixes the stored
    // value.
    QCOMPARE(dialog.valueSpin()->isEnabled(), valueEnabled);
    QCOMPARE(dialog.valueSpin()->suffix(), QString("秒"));
    // The dialog is not run modally here: clicking the button directly is enough to write the
    // lines and set result().
    pushButton(&dialog, "确定")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(line->delay(), stored);
}

void TestVtMacroInfoWidget::delayDialogSwitchesModes()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *go = macro->addMacroline("x", "", -1, false);
    {
        VtMacrolineDelayEditDialog dialog({go});
        // The -1 that marks a Go line must not show up as a number of seconds, so the box starts
        // at 0.00. Accepting that stores 0, the same value that Follow has.
        dialog.modeCombo()->setCurrentIndex(2);
        QVERIFY(dialog.valueSpin()->isEnabled());
        QCOMPARE(dialog.valueSpin()->text(), QString("0.00秒"));
        pushButton(&dialog, "确定")->click();
        QCOMPARE(go->delay(), 0.0);
    }
    // The delays are 1, 2 and 3. The box opens with the value of the first line, and accepting
    // spreads that 1 to all of them.
    QList<VtMacroline *> lines;
    for (int i = 1; i <= 3; ++i)
        lines << macro->addMacroline("l", "", i, false);
    {
        VtMacrolineDelayEditDialog dialog(lines);
        QCOMPARE(dialog.valueSpin()->value(), 1.0);
        pushButton(&dialog, "确定")->click();
        for (VtMacroline *l : lines)
            QCOMPARE(l->delay(), 1.0);
    }
    // The first line now differs from the others, so the dialog opens with 2.5. Follow must ignore
    // that number and store 0 in every line.
    lines.first()->setDelay(2.5);
    {
        VtMacrolineDelayEditDialog dialog(lines);
        dialog.modeCombo()->setCurrentIndex(1);
        QVERIFY(!dialog.valueSpin()->isEnabled());
        pushButton(&dialog, "确定")->click();
        for (VtMacroline *l : lines)
            QCOMPARE(l->delay(), 0.0);
    }
    {
        VtMacrolineDelayEditDialog dialog(lines);
        // Go is stored as -1 whatever the box holds.
        dialog.modeCombo()->setCurrentIndex(0);
        pushButton(&dialog, "确定")->click();
        for (VtMacroline *l : lines)
            QCOMPARE(l->delay(), -1.0);
    }
}

// The widgets of the dialog hold the changes until it is accepted, so cancelling after switching
// to Go leaves the 3 seconds in the line.
void TestVtMacroInfoWidget::delayDialogCancelChangesNothing()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *line = macro->addMacroline("x", "", 3, false);
    VtMacrolineDelayEditDialog dialog({line});
    dialog.modeCombo()->setCurrentIndex(0);
    pushButton(&dialog, "取消")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(line->delay(), 3.0);
}

void TestVtMacroInfoWidget::skipDialog()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("a", "", 0, false);
    VtMacroline *b = macro->addMacroline("b", "", 0, true);
    {
        // The initial choice comes from the first line alone: it is not skipped, so the dialog
        // shows "否" although the second line is. Accepting without a change therefore clears the
        // flag of the second line.
        VtMacrolineDisableEditDialog dialog({a, b});
        QCOMPARE(dialog.windowTitle(), QString("跳过"));
        QCOMPARE(dialog.skipCombo()->currentText(), QString("否"));
        pushButton(&dialog, "确定")->click();
        QVERIFY(!a->disabled());
        QVERIFY(!b->disabled());
    }
    {
        VtMacrolineDisableEditDialog dialog({a, b});
        // Index 0 is "是"; cancelling must drop this choice and leave the line as it was.
        dialog.skipCombo()->setCurrentIndex(0);
        pushButton(&dialog, "取消")->click();
        QVERIFY(!a->disabled());
    }
}

void TestVtMacroInfoWidget::infoAndTextDialogs()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroline *a = macro->addMacroline("Go <b>1</b>", "first", 0, false);
    VtMacroline *b = macro->addMacroline("Off", "second", 0, false);
    {
        // With several lines the field shows the remark of the first, and accepting writes one
        // remark to all of them.
        VtMacrolineInfoEditDialog dialog({a, b});
        QCOMPARE(dialog.windowTitle(), QString("宏备注编辑"));
        QCOMPARE(dialog.infoEdit()->text(), QString("first"));
        dialog.infoEdit()->setText("both");
        pushButton(&dialog, "确定")->click();
        QCOMPARE(a->info(), QString("both"));
        QCOMPARE(b->info(), QString("both"));
    }
    {
        VtMacrolineInfoEditDialog dialog({a});
        dialog.infoEdit()->setText("x");
        pushButton(&dialog, "取消")->click();
        QCOMPARE(a->info(), QString("both"));
    }
    {
        // The order of the list given counts, not the order in the macro: b comes first, so its
        // "Off" is shown although a stands above it.
        VtMacrolineTextEditDialog dialog({b, a});
        QCOMPARE(dialog.windowTitle(), QString("宏指令编辑"));
        QCOMPARE(dialog.size(), QSize(660, 390));
        QCOMPARE(dialog.textEdit()->toPlainText(), QString("Off"));
        dialog.textEdit()->setPlainText("Go 2");
        pushButton(&dialog, "确定")->click();
        QCOMPARE(a->text(), QString("Go 2"));
        QCOMPARE(b->text(), QString("Go 2"));
    }
}

// Each remark becomes a "//" line above its command, and an empty remark gives no line. The parts
// are joined by CRLF with none at the end, so three commands with two remarks make five lines.
void TestVtMacroInfoWidget::scriptText()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("T1", "R1", 0, false);
    macro->addMacroline("T2", "", 0, false);
    macro->addMacroline("T3", "R3", 0, false);
    QCOMPARE(VtMacroScript::toScript(macro), QString("//R1\r\nT1\r\nT2\r\n//R3\r\nT3"));
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QCOMPARE(widget.scriptEdit()->text(), QString("//R1\r\nT1\r\nT2\r\n//R3\r\nT3"));
    QCOMPARE(widget.scriptEdit()->lines(), 5);
    QCOMPARE(widget.scriptEdit()->marginWidth(0), 30);
    QVERIFY(!widget.scriptEdit()->autoIndent());
    // One typed character is enough to open the completion list; scriptCompletesKeywords relies on
    // that.
    QCOMPARE(widget.scriptEdit()->autoCompletionThreshold(), 1);
    QCOMPARE(widget.scriptEdit()->autoCompletionSource(), QsciScintilla::AcsAll);
}

void TestVtMacroInfoWidget::scriptParse_data()
{
    using Entries = QList<VtMacroScript::Entry>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("remark before") << "//R1\r\nT1\r\nT2" << Entries{{"T1", "R1"}, {"T2", ""}};
    // Comments are collected until the next command and joined with nothing in between, so "a" and
    // "b" become "ab".
    QTest::newRow("joined comments") << "//a\r\n//b\r\nGo" << Entries{{"Go", "ab"}};
    // The spaces on both sides of "//" are kept: the command ends in a space and the remark starts
    // with one.
    QTest::newRow("inline comment") << "T1 // note" << Entries{{"T1 ", " note"}};
    // In a plain command, runs of blanks and tabs shrink to one space and the ends are trimmed.
    QTest::newRow("runs of spaces") << "  Go   Executor\t 1  " << Entries{{"Go Executor 1", ""}};
    QTest::newRow("empty lines skipped")
        << "\r\nA\r\n\r\n   \r\nB" << Entries{{"A", ""}, {"B", ""}};
    // A comment belongs to the command after it, so one that follows the last command has no line
    // to go to and is lost on apply.
    QTest::newRow("trailing comment dropped") << "A\r\n//late" << Entries{{"A", ""}};
    QTest::newRow("only comments") << "//x\r\n//y" << Entries{};
    // A comment above the command and one behind it are joined in reading order, "r" and then "y".
    QTest::newRow("comment only inline") << "//r\r\nX//y" << Entries{{"X", "ry"}};
}

void TestVtMacroInfoWidget::scriptParse()
{
    QFETCH(QString, text);
    QFETCH(QList<VtMacroScript::Entry>, entries);
    // Parsed directly first, from lines already cut at CRLF, so that a failure here points to the
    // parser and one further down to the path through the editor.
    QCOMPARE(VtMacroScript::parse(text.split("\r\n")), entries);
    // The editor hands its lines with their line ends; the result is the same.
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    widget.scriptEdit()->setText(text);
    // The macro starts without lines, so each entry becomes a new one. The call succeeds for the
    // row with only comments too, which leaves the macro empty.
    QVERIFY(widget.applyScript());
    QCOMPARE(macro->macrolines().size(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
    {
        QCOMPARE(macro->macroline(i)->text(), entries.at(i).first);
        QCOMPARE(macro->macroline(i)->info(), entries.at(i).second);
    }
}

// Applying pairs script entries with macro lines by position. Entry i replaces the text and remark
// of line i but not its delay or skip flag, surplus lines are removed, and surplus entries are
// appended. Timing therefore stays with the place and does not move with the command.
void TestVtMacroInfoWidget::scriptApplyKeepsTimingByPlace()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("T1", "R1", 2, true);
    macro->addMacroline("T2", "", -1, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    // The untouched script is applied back, so everything must come out as it went in, including
    // the delay and the skip flag that the script does not show.
    QVERIFY(widget.applyScript());
    QCOMPARE(macro->macrolines().size(), 2);
    QCOMPARE(macro->macroline(0)->text(), QString("T1"));
    QCOMPARE(macro->macroline(0)->info(), QString("R1"));
    QCOMPARE(macro->macroline(0)->delay(), 2.0);
    QVERIFY(macro->macroline(0)->disabled());
    QCOMPARE(macro->macroline(1)->delay(), -1.0);

    // An empty line of the macro: the next lines move up into its place.
    VtMacro *gap = manager.addMacro();
    gap->addMacroline("A", "", 1, false);
    gap->addMacroline("", "", 2, true);
    gap->addMacroline("C", "rc", 3, false);
    widget.setMacro(gap);
    // Parsing drops the empty middle line and leaves two entries. C lands in place 1, where it
    // takes the delay of 2 and the skip flag of the empty line, and the third line with its delay
    // of 3 is removed.
    QVERIFY(widget.applyScript());
    QCOMPARE(gap->macrolines().size(), 2);
    QCOMPARE(gap->macroline(1)->text(), QString("C"));
    QCOMPARE(gap->macroline(1)->info(), QString("rc"));
    QCOMPARE(gap->macroline(1)->delay(), 2.0);
    QVERIFY(gap->macroline(1)->disabled());
    QCOMPARE(column(widget.treeWidget(), 1), (QStringList{"A", "C"}));

    // A remark with a line break becomes a command of its own.
    VtMacro *broken = manager.addMacro();
    broken->addMacroline("Go", "two\r\nparts", 0, false);
    widget.setMacro(broken);
    // The script reads "//two", "parts", "Go". Only the first part is behind the slashes, so
    // "parts" counts as a command with the remark "two" and takes the first place, and Go is
    // appended.
    QVERIFY(widget.applyScript());
    QCOMPARE(broken->macrolines().size(), 2);
    QCOMPARE(broken->macroline(0)->text(), QString("parts"));
    QCOMPARE(broken->macroline(0)->info(), QString("two"));
    QCOMPARE(broken->macroline(1)->text(), QString("Go"));

    // New entries are appended as Follow lines.
    widget.scriptEdit()->setText("parts\r\nGo\r\nStore 1");
    QVERIFY(widget.applyScript());
    QCOMPARE(broken->macrolines().size(), 3);
    QCOMPARE(broken->macroline(2)->delay(), 0.0);
    QVERIFY(!broken->macroline(2)->disabled());
}

void TestVtMacroInfoWidget::scriptEmptyTextEmptiesMacro()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "", 0, false);
    macro->addMacroline("B", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    // A comment and blank lines parse to no entries at all. That is a valid result and not an
    // error, so applying it removes both lines of the macro.
    widget.scriptEdit()->setText("// nothing\r\n\r\n");
    QVERIFY(widget.applyScript());
    QVERIFY(macro->macrolines().isEmpty());
    QCOMPARE(widget.treeWidget()->topLevelItemCount(), 0);
}

// Index 0 of the switch is the table and index 1 the script. Leaving the script applies its text,
// so edits are kept even if the save button was not pressed.
void TestVtMacroInfoWidget::modeSwitchAppliesScript()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    widget.show();
    VtSwitchButton *sw = widget.modeSwitch();
    QCOMPARE(sw->buttons().at(0)->text(), QString("表格模式"));
    sw->buttons().at(1)->click();
    QVERIFY(widget.treeWidget()->isHidden());
    QVERIFY(toolButton(&widget, "btnAddLine")->isHidden());
    QVERIFY(!widget.scriptEdit()->isHidden());
    QVERIFY(!toolButton(&widget, "btnSaveMacro")->isHidden());
    // Changes made elsewhere while in script mode are regenerated only on the next switch.
    macro->macroline(0)->setText("A2");
    // The editor still holds the old "A", so applying it as it stands would put "A" back over the
    // "A2" set from outside.
    QCOMPARE(widget.scriptEdit()->text(), QString("A"));
    widget.scriptEdit()->setText("X\r\nY");
    // X replaces the text of the first line and Y is appended, giving two lines; the "Z" applied
    // below brings the macro back to one.
    toolButton(&widget, "btnSaveMacro")->click();
    QCOMPARE(macro->macrolines().size(), 2);
    QCOMPARE(widget.scriptEdit()->text(), QString("X\r\nY")); // left as typed
    widget.scriptEdit()->setText("Z");
    sw->buttons().at(0)->click(); // leaving script mode applies without saving
    QVERIFY(!widget.treeWidget()->isHidden());
    QVERIFY(widget.scriptEdit()->isHidden());
    QCOMPARE(macro->macrolines().size(), 1);
    QCOMPARE(column(widget.treeWidget(), 1), QStringList{"Z"});
}

void TestVtMacroInfoWidget::ctrlSAppliesScript()
{
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("A", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    widget.scriptEdit()->setText("B");
    // Ctrl+Shift+S is tried first and must change nothing, so the shortcut has to compare the
    // modifiers exactly.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(widget.scriptEdit(), &shifted);
    QCOMPARE(macro->macroline(0)->text(), QString("A"));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(widget.scriptEdit(), &ctrlS);
    QCOMPARE(macro->macroline(0)->text(), QString("B"));
}

void TestVtMacroInfoWidget::scriptCompletesKeywords()
{
    VtMacroManager manager;
    // Without a command list there are no keywords to offer, so the test is skipped and does not
    // fail.
    if (manager.commandMap().isEmpty())
        QSKIP("the command list resource is not in this build");
    VtMacroInfoWidget widget(&manager);
    QsciScintilla *edit = widget.scriptEdit();
    QVERIFY(edit->lexer());
    // A QsciAPIs object is created as a child of its lexer, which is how it can be found here.
    auto *apis = edit->lexer()->findChild<QsciAPIs *>();
    QVERIFY(apis);
    // The word list is prepared in the background and reports back through the event loop.
    QSignalSpy prepared(apis, &QsciAPIs::apiPreparationFinished);
    widget.setMacro(manager.addMacro());
    widget.modeSwitch()->setCurrentIndex(1);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The spy was attached before the event loop first ran, so the signal cannot have been missed.
    // Typing starts only after it, when the words are ready to be offered.
    QTRY_COMPARE_WITH_TIMEOUT(prepared.count(), 1, 5000);
    edit->setFocus();
    // The keys are in lower case, so completion must open without a capital letter.
    QTest::keyClicks(edit, "clea");
    QTRY_VERIFY(edit->isListActive());
    // The list is closed and the text cleared, so the next check can only succeed through a list
    // opened anew by the single letter "S".
    edit->cancelList();
    edit->clear();
    QTest::keyClicks(edit, "S");
    QTRY_VERIFY(edit->isListActive());
}

namespace {
// Links the shared telnet manager to the given test server and returns true once the connection
// stands and the server's record is empty. Tests can then compare the received data with exactly
// what they sent.
bool connectConsole(FakeTelnetServer &server)
{
    VtTelnetManager *link = VtTelnetManager::instance();
    link->initTelnet();
    if (link->isConnected())
    {
        // An earlier test may have left the manager connected to its own server. Disconnecting
        // finishes through the event loop, so the state is polled for up to three seconds before
        // the new connection is made.
        link->disconnectFromHost();
        QElapsedTimer wait;
        wait.start();
        while (link->isConnected() && wait.elapsed() < 3000)
            QTest::qWait(10);
    }
    link->connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // Some bytes arrive right after connecting, before any command. They are awaited here and
    // cleared below, otherwise they would mix with the lines a test expects.
    if (!server.waitForClient() || !server.waitForBytes(9))
        return false;
    QTest::qWait(20);
    server.clearReceived();
    return link->isConnected();
}
} // namespace

void TestVtMacroInfoWidget::telnetSendOrderAndWaits()
{
    FakeTelnetServer server;
    QVERIFY(connectConsole(server));
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("first", "", 5, true); // sent at once when selected first; skip ignored
    macro->addMacroline("second", "", 0.3, false);
    macro->addMacroline("third", "", -1, false);
    macro->addMacroline("fourth", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    QTreeWidget *tree = widget.treeWidget();
    // Sent in selection order, not table order; each later line after its own wait.
    tree->topLevelItem(0)->setSelected(true);
    tree->topLevelItem(2)->setSelected(true);
    tree->topLevelItem(1)->setSelected(true);
    QElapsedTimer clock;
    // The selection order is first, third, second. The first goes out at once despite its 5
    // seconds, the third is a Go line without a wait, and the second waits 0.3 seconds, so the
    // whole run takes a little over 300 ms.
    clock.start();
    toolButton(&widget, "发送")->click();
    // The click returns only when the last line has been sent, so the time can be read right after
    // it. The upper limit of 3000 ms would be broken if the 5 seconds of the first line were
    // waited for.
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= 300 && took < 3000, qPrintable(QString::number(took)));
    // The data reaches the server through the event loop, so the comparison is retried until it
    // holds.
    QTRY_COMPARE(server.lines(), (QStringList{"first", "third", "second"}));

    server.clearReceived();
    tree->clearSelection();
    // Follow and Go lines wait nothing; a Go line does not stop the sequence.
    tree->topLevelItem(3)->setSelected(true);
    tree->topLevelItem(2)->setSelected(true);
    clock.restart();
    toolButton(&widget, "发送")->click();
    QVERIFY(clock.elapsed() < 250);
    QTRY_COMPARE(server.lines(), (QStringList{"fourth", "third"}));
}

void TestVtMacroInfoWidget::telnetCommandField()
{
    FakeTelnetServer server;
    QVERIFY(connectConsole(server));
    VtMacroManager manager;
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(manager.addMacro());
    QLineEdit *cmd = nullptr;
    for (QLineEdit *e : widget.findChildren<QLineEdit *>())
        cmd = e; // the console row's field comes last
    QTest::keyClick(cmd, Qt::Key_Return);
    // That nothing was sent cannot be waited for, so a fixed pause gives a wrong send the time to
    // arrive.
    QTest::qWait(100);
    QCOMPARE(server.received(), QByteArray());
    // A single blank does not count as empty: it is sent unchanged with CRLF, and the field is
    // cleared afterwards.
    cmd->setText(" ");
    QTest::keyClick(cmd, Qt::Key_Return);
    QVERIFY(server.waitForText(" \r\n"));
    QVERIFY(cmd->text().isEmpty());
    server.clearReceived();
    cmd->setText("Fixture 1");
    // Both send buttons share one caption. The first sends the selected lines and the last sends
    // the command field, so they are collected and taken by position.
    QList<QToolButton *> sends;
    for (QToolButton *b : widget.findChildren<QToolButton *>())
        if (b->text() == "发送")
            sends << b;
    QCOMPARE(sends.size(), 2);
    sends.last()->click();
    QVERIFY(server.waitForText("Fixture 1\r\n"));
    server.clearReceived();
    toolButton(&widget, "btnTelnetClear")->click();
    QVERIFY(server.waitForText("Clear\r\n"));
}

void TestVtMacroInfoWidget::telnetMacroCreateAndExec()
{
    FakeTelnetServer server;
    QVERIFY(connectConsole(server));
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("Go 1", "", 3, false);
    macro->addMacroline("Go 2", "", 0, true);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    // The first line edit is the name of the macro in the program; the second is the macro number
    // for the console.
    QLineEdit *macroEdit = widget.findChildren<QLineEdit *>().at(1);
    widget.treeWidget()->selectAll();
    toolButton(&widget, "btnTelnetMacroCreate")->click();
    toolButton(&widget, "btnTelnetMacroExec")->click();
    QTest::qWait(100);
    QCOMPARE(server.received(), QByteArray()); // no macro name, nothing sent
    macroEdit->setText("12");
    toolButton(&widget, "btnTelnetMacroCreate")->click();
    // Waiting for the text of the last line ensures that the earlier ones have arrived before the
    // whole record is read.
    QTRY_VERIFY(server.lines().join('\n').contains("Go 2"));
    const QString sent = server.lines().join('\n');
    QVERIFY(sent.contains("macro 12"));
    // The second line is marked as skipped and still goes into the console macro, in table order.
    QVERIFY(sent.indexOf("Go 1") < sent.indexOf("Go 2"));
    server.clearReceived();
    toolButton(&widget, "btnTelnetMacroExec")->click();
    QVERIFY(server.waitForText("Go macro 12\r\n"));
}

void TestVtMacroInfoWidget::telnetSendsWhileDisconnectedAreRefused()
{
    VtTelnetManager *link = VtTelnetManager::instance();
    link->initTelnet();
    if (link->isConnected())
        link->disconnectFromHost();
    // The manager may still be linked from an earlier test, and disconnecting finishes later, so
    // the state is awaited before anything is clicked.
    QTRY_VERIFY(!link->isConnected());
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro();
    macro->addMacroline("Go 1", "", 0, false);
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(macro);
    // The macro number and the selection are both filled in, so the missing connection is the only
    // ground left for refusing.
    widget.findChildren<QLineEdit *>().at(1)->setText("12");
    widget.treeWidget()->selectAll();
    // Messages raised up to here, such as by the disconnect, must not enter the counts below.
    mCatcher->clear();
    for (const char *name : {"btnTelnetMacroCreate", "btnTelnetMacroExec"})
    {
        toolButton(&widget, name)->click();
        // One click gives one message, even for the button that would send several lines.
        QCOMPARE(mCatcher->count(), 1);
        QCOMPARE(mCatcher->last().text, QString("控台未连接"));
        mCatcher->clear();
    }
}

void TestVtMacroInfoWidget::telnetMessages()
{
    VtMacroManager manager;
    VtMacroInfoWidget widget(&manager);
    widget.setMacro(manager.addMacro()); // the bar works only while a macro is bound
    auto *output = widget.findChild<QTextEdit *>();
    QVERIFY(output->isHidden());
    QVERIFY(output->isReadOnly());
    toolButton(&widget, "btnShowTelnet")->click();
    QVERIFY(!output->isHidden());
    // The same button opens and closes the output; the messages below are still written while it
    // is hidden.
    toolButton(&widget, "btnShowTelnet")->click();
    QVERIFY(output->isHidden());

    // Pairs an incoming message with the colour its last block must have.
    struct Case
    {
        QString msg;
        QColor colour;
    };
    // "Error" wins over "Executing", so the first message is red although it contains both. The
    // match depends on case, which leaves the lower-case "error" black.
    const QList<Case> cases{{"Executing : Go Error 3", Qt::red},
                            {"Executing : Go", Qt::green},
                            {"error in lower case", Qt::black},
                            {"plain", Qt::black}};
    for (const Case &c : cases)
    {
        // The signal is raised by hand on the shared instance, so no server is needed; the output
        // is read right after it, without running the event loop.
        emit VtTelnetManager::instance()->message(c.msg);
        QTextCursor cursor(output->document()->lastBlock());
        // charFormat describes the character before the cursor, so the cursor has to stand at the
        // end of the block to report the colour of its text.
        cursor.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(cursor.charFormat().foreground().color(), c.colour);
        QCOMPARE(output->document()->lastBlock().text(), c.msg);
    }
    // Terminal colour codes must vanish as a whole, not just their escape character: with "[32m"
    // left behind, "[Channel]>Go" would not be found in one piece.
    emit VtTelnetManager::instance()->message(QString("[Channel]>\x1b[32mGo\x1b[0m\r\n"));
    QVERIFY(!output->toPlainText().contains('\r'));
    QVERIFY(!output->toPlainText().contains(QChar(0x1b)));
    QVERIFY(output->toPlainText().contains("[Channel]>Go"));
}

QTEST_MAIN(TestVtMacroInfoWidget)
#include "test_VtMacroInfoWidget.moc"

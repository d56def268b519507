/*
 * Shows one macro either as a table of lines or as script text, and sends table rows to the
 * console through VtTelnetManager. Edits go to the VtMacro or its lines, whose signals then update
 * the cells. mItems maps each shown line to its row, and each row stores its line's address in the
 * first column; the two must be added and dropped together. setMacro binds another macro and
 * rebuilds both forms, and without a macro the whole pane is disabled.
 */
#include "VtMacroInfoWidget.h"

#include "FlowLayout.h"
#include "QSciLexerMAMacro.h"
#include "VtMacro.h"
#include "VtMacroInfoDelegate.h"
#include "VtMacroManager.h"
#include "VtMacroScript.h"
#include "VtMacrolineDelayEditDialog.h"
#include "VtMacrolineDisableEditDialog.h"
#include "VtMacrolineFuncWidget.h"
#include "VtMacroline.h"
#include "VtMacrolineClipboard.h"
#include "VtMessageBox.h"
#include "VtSwitchButton.h"
#include "VtTelnetManager.h"
#include "VtTelnetWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciapis.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace {
// Ends each command that this widget passes to sendData.
const QString kLineEnd = QStringLiteral("\r\n");

// An empty object name or tool tip is left unset, so Qt's default behaviour for it stays.
QToolButton *toolButton(QWidget *parent, const QString &text, const QString &objectName = {},
                        const QString &toolTip = {})
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

} // namespace

VtMacroInfoWidget::VtMacroInfoWidget(VtMacroManager *manager, QWidget *parent)
    : QWidget(parent), mManager(manager)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    mModeSwitch = new VtSwitchButton({tr("表格模式"), tr("编程模式")}, this);
    layout->addWidget(mModeSwitch);

    // The tool row wraps when its (English) texts need more than the width.
    auto *header = new FlowLayout(-1, 6, 4);
    header->setContentsMargins(5, 5, 30, 5);
    header->addWidget(new QLabel(tr("名称:"), this));
    mNameEdit = new QLineEdit(this);
    mNameEdit->setMinimumWidth(160);
    header->addWidget(mNameEdit);
    mCliCheckBox = new QCheckBox(tr("CLI(鼠标左右键触发)"), this);
    mTimingCheckBox = new QCheckBox(tr("Timing(时序)"), this);
    header->addWidget(mCliCheckBox);
    header->addWidget(mTimingCheckBox);
    mBtnSaveMacro = toolButton(this, {}, QStringLiteral("btnSaveMacro"), tr("保存"));
    // Belongs to the script form; onModeSwitched shows it there and hides it again for the table.
    mBtnSaveMacro->hide();
    mBtnAddLine = toolButton(this, {}, QStringLiteral("btnAddLine"), tr("添加命令行"));
    mBtnShowTelnet =
        toolButton(this, tr("telnet命令行"), QStringLiteral("btnShowTelnet"), tr("telnet命令行"));
    mTelnetMacroEdit = new QLineEdit(this);
    mBtnTelnetMacroCreate =
        toolButton(this, tr("创建/同步当前宏"), QStringLiteral("btnTelnetMacroCreate"));
    mBtnTelnetMacroExec =
        toolButton(this, tr("执行已创建的宏"), QStringLiteral("btnTelnetMacroExec"));
    QToolButton *btnSend = toolButton(this, tr("发送"), {}, tr("telnet发送"));
    QToolButton *btnHelp = toolButton(this, tr("telnet帮助"));
    // The element type is spelled out because the list mixes line edits and tool buttons, which
    // share only the base class.
    for (QWidget *w : std::initializer_list<QWidget *>{mBtnSaveMacro, mBtnAddLine, mBtnShowTelnet,
                                                       mTelnetMacroEdit, mBtnTelnetMacroCreate,
                                                       mBtnTelnetMacroExec, btnSend, btnHelp})
        header->addWidget(w);
    layout->addLayout(header);

    mTreeWidget = new QTreeWidget(this);
    mTreeWidget->setIndentation(0);
    mTreeWidget->setColumnCount(6);
    mTreeWidget->setHeaderLabels(
        {tr("序号"), tr("命令"), tr("模式"), tr("备注"), tr("跳过"), tr("操作")});
    mTreeWidget->header()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    const int widths[] = {40, 210, 75, 210, 40, 56};
    for (int c = 0; c < 6; ++c)
        mTreeWidget->setColumnWidth(c, widths[c]);
    // Several rows can be selected, as deleting, copying, sending and the two batch dialogs work
    // on the selection.
    mTreeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No click or key opens an editor by itself; onItemClicked decides by column and calls
    // editItem.
    mTreeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTreeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree does not take ownership of a delegate, so it is made the parent. The command words
    // feed the editors' completion.
    mTreeWidget->setItemDelegate(
        new VtMacroInfoDelegate(mManager->commandMap().keys(), mTreeWidget));
    layout->addWidget(mTreeWidget, 1);

    mScriptEdit = new QsciScintilla(this);
    // Also hides the script editor, so the pane starts with the table.
    setupScriptEdit();
    layout->addWidget(mScriptEdit, 1);

    mTelnetOutput = new QTextEdit(this);
    mTelnetOutput->setReadOnly(true);
    QFont fixed = font();
    fixed.setFamily(QStringLiteral("Fixed"));
    mTelnetOutput->setFont(fixed);
    mTelnetOutput->hide();
    layout->addWidget(mTelnetOutput, 0);

    auto *consoleRow = new QHBoxLayout;
    mTelnetCmdEdit = new QLineEdit(this);
    QToolButton *btnCmdSend = toolButton(this, tr("发送"), {}, tr("telnet发送"));
    mBtnTelnetClear = toolButton(this, QStringLiteral("Clear"), QStringLiteral("btnTelnetClear"));
    consoleRow->addWidget(mTelnetCmdEdit);
    consoleRow->addWidget(btnCmdSend);
    consoleRow->addWidget(mBtnTelnetClear);
    layout->addLayout(consoleRow);

    auto *note = new QLabel(
        tr("在宏列表中创建宏后, 在此处编辑； 通过Tavimo在MA中生成宏时，不能使用[;]"), this);
    note->setStyleSheet(QStringLiteral("color:#ff0000"));
    note->setWordWrap(true);
    layout->addWidget(note);

    connect(mModeSwitch, &VtSwitchButton::switchStateChanged, this,
            &VtMacroInfoWidget::onModeSwitched);
    connect(mBtnAddLine, &QToolButton::clicked, this, &VtMacroInfoWidget::onAddMacroline);
    // stateChanged also fires when code sets the box. The circle from box to macro and back ends
    // in the macro's setter, which ignores an equal value.
    connect(mCliCheckBox, &QCheckBox::stateChanged, this, &VtMacroInfoWidget::onCliCheckboxChanged);
    connect(mTimingCheckBox, &QCheckBox::stateChanged, this,
            &VtMacroInfoWidget::onTimingCheckboxChanged);
    connect(mTreeWidget, &QTreeWidget::clicked, this, &VtMacroInfoWidget::onItemClicked);
    // Two signals with separate jobs: clicked opens the editor for one cell, pressed handles the
    // right button for a whole selection.
    connect(mTreeWidget, &QTreeWidget::pressed, this, &VtMacroInfoWidget::onItemPressed);
    connect(mNameEdit, &QLineEdit::textChanged, this, &VtMacroInfoWidget::onNameEditChanged);
    connect(mTreeWidget, &QTreeWidget::customContextMenuRequested, this,
            &VtMacroInfoWidget::onCustomContextMenuRequest);
    connect(mBtnSaveMacro, &QToolButton::clicked, this, &VtMacroInfoWidget::applyScript);

    VtTelnetManager *link = VtTelnetManager::instance();
    connect(btnSend, &QToolButton::clicked, this, &VtMacroInfoWidget::onTelnetSend);
    connect(btnHelp, &QToolButton::clicked, this, [] { VtTelnetWidget::openFaq(); });
    connect(mBtnTelnetMacroCreate, &QToolButton::clicked, this,
            &VtMacroInfoWidget::onTelnetMacroCreated);
    connect(mBtnTelnetMacroExec, &QToolButton::clicked, this,
            &VtMacroInfoWidget::onTelnetMacroExec);
    connect(mBtnTelnetClear, &QToolButton::clicked, link, &VtTelnetManager::sendClear);
    connect(mTelnetCmdEdit, &QLineEdit::returnPressed, this,
            &VtMacroInfoWidget::onTelnetCmdEditReturnPressed);
    connect(btnCmdSend, &QToolButton::clicked, this,
            &VtMacroInfoWidget::onTelnetCmdEditReturnPressed);
    connect(mBtnShowTelnet, &QToolButton::clicked, this, &VtMacroInfoWidget::onShowTelnet);
    connect(link, &VtTelnetManager::message, this, &VtMacroInfoWidget::onTelnetMessage);

    // Nothing can be edited until setMacro binds a macro.
    setEnabled(false);
}

VtMacroInfoWidget::~VtMacroInfoWidget()
{
    // The word list prepares itself in a thread that reads the lexer: end it while the
    // lexer is still whole.
    if (QsciLexer *lexer = mScriptEdit->lexer())
        qDeleteAll(lexer->findChildren<QsciAPIs *>());
}

void VtMacroInfoWidget::setupScriptEdit()
{
    // Text passes to and from Scintilla as UTF-8, so Chinese commands and remarks survive.
    mScriptEdit->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    auto *lexer = new QSciLexerMAMacro(mScriptEdit);
    // A child of the lexer, which is how the destructor finds it.
    auto *apis = new QsciAPIs(lexer);
    const QStringList words = mManager->commandMap().keys();
    for (const QString &word : words)
        apis->add(word);
    // Compiles the word list in the background, so all words have to be added before this call.
    apis->prepare();
    mScriptEdit->setLexer(lexer);
    mScriptEdit->setAutoIndent(false);
    mScriptEdit->setMarginType(0, QsciScintilla::NumberMargin);
    mScriptEdit->setMarginWidth(0, 30);
    mScriptEdit->setMarginLineNumbers(0, true);
    // Suggestions come from the text itself as well as from the command words, starting with the
    // first typed character and in any letter case.
    mScriptEdit->setAutoCompletionSource(QsciScintilla::AcsAll);
    mScriptEdit->setAutoCompletionCaseSensitivity(false);
    mScriptEdit->setAutoCompletionThreshold(1);
    // Lets eventFilter see Ctrl+S before the editor does.
    mScriptEdit->installEventFilter(this);
    mScriptEdit->hide();
}

// Maps a delay to its cell text: -1 gives the Go label, 0 the Follow label and 1.5 gives "1.5".
// Only the last form reads back as a number, and onTelnetSend relies on that to wait for positive
// delays only.
QString VtMacroInfoWidget::delayText(double delay)
{
    if (delay < 0)
        return tr("Go(手动跳转)");
    if (delay == 0)
        return tr("Follow(跟随)");
    return QString::number(delay, 'g', 6);
}

VtMacroline *VtMacroInfoWidget::lineAt(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    // The address is stored in the first column only, so any cell is first led back to that column
    // of its row.
    const QModelIndex first = index.sibling(index.row(), ColumnIndex);
    // A cell without data converts to 0 and so gives null. The result is a raw address, valid only
    // while rows and lines are kept in step.
    return reinterpret_cast<VtMacroline *>(first.data(Qt::UserRole).toLongLong());
}

void VtMacroInfoWidget::setMacro(VtMacro *macro)
{
    // Binding the same macro again keeps the rows and their selection.
    if (macro == mMacro)
        return;
    // Drops everything connected from the old macro to this pane, including the destroyed handler.
    // Connections from its lines remain.
    if (mMacro)
        disconnect(mMacro, nullptr, this, nullptr);
    mMacro = macro;
    setEnabled(mMacro != nullptr);
    mNameEdit->setText(QString());
    // With the map empty, a late signal from a line of the former macro finds no row and is
    // ignored.
    mItems.clear();
    mTreeWidget->clear();
    if (!mMacro)
        return;
    // Done before the macro's signals are connected; the box's own stateChanged only hands the
    // macro the value it already has.
    mCliCheckBox->setChecked(mMacro->cli());
    mTimingCheckBox->setChecked(mMacro->timing());
    const QList<VtMacroline *> lines = mMacro->macrolines();
    for (int i = 0; i < lines.size(); ++i)
        addMacrolineItem(lines.at(i), i);
    mNameEdit->setText(mMacro->name());
    connect(mMacro, &VtMacro::macrolineAdded, this, &VtMacroInfoWidget::onMacrolineAdded);
    connect(mMacro, &VtMacro::macrolineRemoved, this, &VtMacroInfoWidget::onMacrolineRemoved);
    connect(mMacro, &VtMacro::cliChanged, this, &VtMacroInfoWidget::onCliChanged);
    connect(mMacro, &VtMacro::timingChanged, this, &VtMacroInfoWidget::onTimingChanged);
    // A macro deleted while bound leaves the pane unbound rather than dangling.
    connect(mMacro, &QObject::destroyed, this, [this](QObject *gone) {
        // At this point only the QObject part of the macro is left, so the pointer is compared but
        // not used.
        if (gone == mMacro)
        {
            // Cleared before the widgets, because emptying the name field fires onNameEditChanged,
            // which would otherwise call into the dying macro.
            mMacro = nullptr;
            setEnabled(false);
            mNameEdit->clear();
            mItems.clear();
            mTreeWidget->clear();
        }
    });
    // Runs in table mode too, so the hidden script does not keep the text of the previous macro.
    updateScript();
}

void VtMacroInfoWidget::addMacrolineItem(VtMacroline *line, int index)
{
    auto *item = new QTreeWidgetItem;
    // editItem refuses an item without this flag. It covers the whole row; the delegate narrows it
    // to three columns.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Stored as a 64-bit integer, which lineAt and selectedLines read back with toLongLong.
    item->setData(ColumnIndex, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qint64>(line)));
    item->setText(ColumnIndex, QString::number(index + 1));
    item->setText(ColumnText, line->text());
    item->setText(ColumnDelay, delayText(line->delay()));
    item->setText(ColumnInfo, line->info());
    item->setText(ColumnDisabled, line->disabled() ? tr("是") : tr("否"));
    // Has to come before setItemWidget, which works only on an item that is already in a tree.
    mTreeWidget->insertTopLevelItem(index, item);
    mTreeWidget->setItemWidget(item, ColumnFunc, new VtMacrolineFuncWidget(line, this));
    // Showing a macro a second time meets lines still connected from the first; the unique flag
    // stops the slots from running twice.
    connect(line, &VtMacroline::textChanged, this, &VtMacroInfoWidget::onMacrolineTextChanged,
            Qt::UniqueConnection);
    connect(line, &VtMacroline::infoChanged, this, &VtMacroInfoWidget::onMacrolineInfoChanged,
            Qt::UniqueConnection);
    connect(line, &VtMacroline::delayChanged, this, &VtMacroInfoWidget::onMacrolineDelayChanged,
            Qt::UniqueConnection);
    connect(line, &VtMacroline::disabledChanged, this,
            &VtMacroInfoWidget::onMacrolineDisabledChanged, Qt::UniqueConnection);
    mItems.insert(line, item);
}

// Rewrites the visible numbers from a row to the end. With five rows and index 2 removed, the rows
// numbered 4 and 5 become 3 and 4.
void VtMacroInfoWidget::renumberFrom(int index)
{
    for (int row = qMax(0, index); row < mTreeWidget->topLevelItemCount(); ++row)
        mTreeWidget->topLevelItem(row)->setText(ColumnIndex, QString::number(row + 1));
}

void VtMacroInfoWidget::onMacrolineAdded(VtMacroline *line, int index)
{
    addMacrolineItem(line, index);
    // The new row already has its number, so only the rows after it change; for an appended line
    // there are none.
    renumberFrom(index + 1);
}

void VtMacroInfoWidget::onMacrolineRemoved(VtMacroline *line, int index)
{
    // Takes the entry out of the map and returns its row in one step; a line that is not shown
    // gives null.
    QTreeWidgetItem *item = mItems.take(line);
    if (!item)
        return;
    // Deleting the item also takes it out of the tree. The macro deletes the line itself after
    // this slot returns.
    delete item;
    renumberFrom(index);
}

void VtMacroInfoWidget::onAddMacroline()
{
    // The row is not added here; it appears through macrolineAdded, like that of a line added from
    // elsewhere.
    if (mMacro)
        mMacro->addMacroline();
}

void VtMacroInfoWidget::onCliCheckboxChanged(int state)
{
    if (mMacro)
        mMacro->setCli(state == Qt::Checked);
}

void VtMacroInfoWidget::onTimingCheckboxChanged(int state)
{
    if (mMacro)
        mMacro->setTiming(state == Qt::Checked);
}

void VtMacroInfoWidget::onCliChanged(bool cli)
{
    mCliCheckBox->setChecked(cli);
}

void VtMacroInfoWidget::onTimingChanged(bool timing)
{
    mTimingCheckBox->setChecked(timing);
}

void VtMacroInfoWidget::onNameEditChanged(QString text)
{
    // textChanged also fires for setText. The focus test keeps text set by code, while the user is
    // in another field, from being written to the macro.
    if (mMacro && mNameEdit->hasFocus())
        mMacro->setName(text);
}

void VtMacroInfoWidget::onMacrolineTextChanged(QString text)
{
    // All lines share this slot, so the sender tells which row to update. A sender that is no
    // shown line finds null in the map and changes nothing.
    if (QTreeWidgetItem *item = mItems.value(qobject_cast<VtMacroline *>(sender())))
        item->setText(ColumnText, text);
}

void VtMacroInfoWidget::onMacrolineInfoChanged(QString info)
{
    if (QTreeWidgetItem *item = mItems.value(qobject_cast<VtMacroline *>(sender())))
        item->setText(ColumnInfo, info);
}

void VtMacroInfoWidget::onMacrolineDelayChanged(double delay)
{
    if (QTreeWidgetItem *item = mItems.value(qobject_cast<VtMacroline *>(sender())))
        item->setText(ColumnDelay, delayText(delay));
}

void VtMacroInfoWidget::onMacrolineDisabledChanged(bool disabled)
{
    if (QTreeWidgetItem *item = mItems.value(qobject_cast<VtMacroline *>(sender())))
        item->setText(ColumnDisabled, disabled ? tr("是") : tr("否"));
}

QList<VtMacroline *> VtMacroInfoWidget::selectedLines() const
{
    QList<VtMacroline *> lines;
    const QList<QTreeWidgetItem *> items = mTreeWidget->selectedItems();
    for (QTreeWidgetItem *item : items)
    {
        auto *line =
            reinterpret_cast<VtMacroline *>(item->data(ColumnIndex, Qt::UserRole).toLongLong());
        // Accepts a row only if the map leads from its line back to the same row, a test that does
        // not touch the line itself.
        if (line && mItems.value(line) == item)
            lines.append(line);
    }
    return lines;
}

void VtMacroInfoWidget::onItemClicked(const QModelIndex &index)
{
    // A click with Ctrl changes the selection and must not open an editor on the way.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        return;
    VtMacroline *line = lineAt(index);
    QTreeWidgetItem *item = mItems.value(line);
    if (!line || !item)
        return;
    switch (index.column())
    {
    case ColumnText:
    case ColumnInfo:
    case ColumnDisabled:
        mTreeWidget->editItem(item, index.column());
        break;
    // The cell may show a word instead of a number, so the delay is set in a dialog that receives
    // the line itself.
    case ColumnDelay: {
        VtMacrolineDelayEditDialog dialog({line}, this);
        dialog.exec();
        break;
    }
    default:
        break;
    }
}

void VtMacroInfoWidget::onItemPressed(const QModelIndex &index)
{
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        return;
    const int column = index.column();
    // Goes on only for the right button alone, pressed in the delay or skip column; the dialog
    // then gets all selected lines at once.
    if ((column != ColumnDelay && column != ColumnDisabled) ||
        QApplication::mouseButtons() != Qt::RightButton)
        return;
    const QList<VtMacroline *> lines = selectedLines();
    if (lines.isEmpty())
        return;
    if (column == ColumnDelay)
    {
        VtMacrolineDelayEditDialog dialog(lines, this);
        dialog.exec();
    }
    else
    {
        VtMacrolineDisableEditDialog dialog(lines, this);
        dialog.exec();
    }
}

void VtMacroInfoWidget::onCustomContextMenuRequest(QPoint pos)
{
    QMenu menu;
    menu.addAction(tr("添加命令行"), this, &VtMacroInfoWidget::onAddMacroline);
    // Deleting and copying are offered only over a row, though they then act on the whole
    // selection.
    if (mTreeWidget->itemAt(pos))
    {
        menu.addAction(tr("删除命令行"), this, &VtMacroInfoWidget::onDeleteMacrolines);
        menu.addSeparator();
        menu.addAction(tr("复制命令行"), this, &VtMacroInfoWidget::onCopyMacrolines);
    }
    QAction *paste = menu.addAction(tr("粘贴命令行"), this, &VtMacroInfoWidget::onPasteMacrolines);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Pasting needs this program's own clipboard format; ordinary text leaves the entry grey.
    paste->setEnabled(data && data->hasFormat(VtMacrolineClipboard::format()));
    // The signal gives a position inside the table, while a menu needs screen coordinates, hence
    // the cursor position.
    menu.exec(QCursor::pos());
}

void VtMacroInfoWidget::onDeleteMacrolines()
{
    if (!mMacro)
        return;
    // The lines are collected first because each removal deletes its row and so changes the
    // selection during the loop.
    const QList<VtMacroline *> lines = selectedLines();
    for (VtMacroline *line : lines)
        mMacro->removeMacroline(line);
}

void VtMacroInfoWidget::onCopyMacrolines()
{
    if (!mMacro)
        return;
    QJsonArray array;
    const QList<VtMacroline *> lines = selectedLines();
    for (VtMacroline *line : lines)
        array.append(line->toJson());
    auto *data = new QMimeData;
    data->setData(VtMacrolineClipboard::format(), VtMacrolineClipboard::encode(array));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void VtMacroInfoWidget::onPasteMacrolines()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Tested again although the menu greys the entry, because the clipboard can change while the
    // menu is open.
    if (!mMacro || !data || !data->hasFormat(VtMacrolineClipboard::format()))
        return;
    const QJsonArray array =
        VtMacrolineClipboard::decode(data->data(VtMacrolineClipboard::format()));
    const QList<VtMacroline *> lines = selectedLines();
    // Without a selection the copied lines are added at the end of the macro.
    if (lines.isEmpty())
    {
        for (const QJsonValue &value : array)
            mMacro->addMacroline(value.toObject());
        return;
    }
    // With a selection the paste overwrites line by line, so the counts have to agree: two copied
    // lines need exactly two selected rows. Otherwise nothing is changed.
    if (lines.size() != array.size())
    {
        VtMessageBox::warning(this, tr("粘贴宏"), tr("粘贴行数与复制行数不一致，不允许粘贴."),
                              QMessageBox::Ok);
        return;
    }
    // The existing lines stay in place and take over the copied values.
    for (int i = 0; i < lines.size(); ++i)
        lines.at(i)->fromJson(array.at(i).toObject());
}

void VtMacroInfoWidget::updateScript()
{
    // Replaces the whole text, so script edits not yet applied are gone after this.
    mScriptEdit->clear();
    mScriptEdit->append(VtMacroScript::toScript(mMacro));
}

// Parses the editor's text and applies it to the macro; false only when no macro is bound.
bool VtMacroInfoWidget::applyScript()
{
    if (!mMacro)
        return false;
    QStringList lines;
    for (int i = 0; i < mScriptEdit->lines(); ++i)
        lines.append(mScriptEdit->text(i));
    VtMacroScript::apply(mMacro, VtMacroScript::parse(lines));
    return true;
}

void VtMacroInfoWidget::onModeSwitched(int state)
{
    // The states follow the order of the labels given to the switch: 0 is the table, 1 the script.
    if (state == 0)
    {
        mTreeWidget->show();
        mBtnAddLine->show();
        mScriptEdit->hide();
        mBtnSaveMacro->hide();
        // Leaving the script form applies its text, so the table picks up edits even if the save
        // button was not used.
        applyScript();
    }
    else if (state == 1)
    {
        mTreeWidget->hide();
        mBtnAddLine->hide();
        // Rebuilt at each switch, so the script starts from what was edited in the table.
        updateScript();
        mScriptEdit->show();
        mBtnSaveMacro->show();
    }
}

bool VtMacroInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mScriptEdit && event->type() == QEvent::KeyPress)
    {
        auto *key = static_cast<QKeyEvent *>(event);
        // Matches Ctrl alone, not Ctrl+Shift+S. The event is not consumed here, so the key still
        // goes on to the editor.
        if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier)
            applyScript();
    }
    return QWidget::eventFilter(watched, event);
}

// Sends the commands of the selected rows one after another. Each row after the first waits for
// its own delay beforehand: a cell showing "1.5" waits 1500 ms, while the Go and Follow labels do
// not convert to a number and are sent at once.
void VtMacroInfoWidget::onTelnetSend()
{
    VtTelnetManager *link = VtTelnetManager::instance();
    const QList<QTreeWidgetItem *> items = mTreeWidget->selectedItems();
    // With no selection there is nothing to send, so the user is not told about a missing
    // connection either.
    if (!items.isEmpty() && !consoleConnected())
        return;
    for (int i = 0; i < items.size(); ++i)
    {
        const QString command = items.at(i)->text(ColumnText);
        if (i > 0)
        {
            bool ok = false;
            const double wait = items.at(i)->text(ColumnDelay).toFloat(&ok);
            if (ok && wait > 0)
            {
                // A nested event loop waits without freezing the window; other events, such as
                // console messages, are still handled meanwhile.
                QEventLoop loop;
                QTimer::singleShot(static_cast<int>(wait * 1000), &loop, &QEventLoop::quit);
                loop.exec();
            }
        }
        link->sendData(command + kLineEnd);
    }
}

void VtMacroInfoWidget::onTelnetCmdEditReturnPressed()
{
    const QString text = mTelnetCmdEdit->text();
    // Returns before the field is cleared, so a command typed while disconnected stays there to be
    // sent later.
    if (text.isEmpty() || !consoleConnected())
        return;
    VtTelnetManager::instance()->sendData(text + kLineEnd);
    mTelnetCmdEdit->clear();
}

void VtMacroInfoWidget::onShowTelnet()
{
    // isHidden reports the widget's own hidden flag, so the toggle works even when a parent is not
    // on screen.
    mTelnetOutput->setVisible(mTelnetOutput->isHidden());
}

void VtMacroInfoWidget::onTelnetMessage(QString msg)
{
    QColor colour = Qt::black;
    // The first match wins: a message holding both words is shown in red. The test respects letter
    // case.
    if (msg.contains(QLatin1String("Error")))
        colour = Qt::red;
    else if (msg.contains(QLatin1String("Executing")))
        colour = Qt::green;
    // The colour applies to text added afterwards, so it is set before append, and for every
    // message, or the previous colour would carry over.
    mTelnetOutput->setTextColor(colour);
    mTelnetOutput->append(telnetDisplayText(msg));
    // Keeps the newest message in view.
    mTelnetOutput->verticalScrollBar()->setValue(mTelnetOutput->verticalScrollBar()->maximum());
}

void VtMacroInfoWidget::onTelnetMacroCreated()
{
    const QString name = mTelnetMacroEdit->text();
    // The name is checked first, so an empty field ends quietly without the connection message.
    if (name.isEmpty() || !consoleConnected())
        return;
    // The commands are those of the selected rows, not of the whole macro; with no selection the
    // list is empty.
    QStringList commands;
    const QList<QTreeWidgetItem *> items = mTreeWidget->selectedItems();
    for (QTreeWidgetItem *item : items)
        commands.append(item->text(ColumnText));
    VtTelnetManager::instance()->createMacro(name, commands);
}

void VtMacroInfoWidget::onTelnetMacroExec()
{
    const QString name = mTelnetMacroEdit->text();
    if (!name.isEmpty() && consoleConnected())
        VtTelnetManager::instance()->execMacro(name);
}

// Tells the user itself when there is no connection, so callers simply return. Because of that
// message it belongs last in a condition, after the cheaper checks.
bool VtMacroInfoWidget::consoleConnected()
{
    if (VtTelnetManager::instance()->isConnected())
        return true;
    VtMessageBox::information(this, tr("提示"), tr("控台未连接"));
    return false;
}

QString VtMacroInfoWidget::telnetDisplayText(QString msg) const
{
    // The class name is needed: without it this method would call itself.
    return VtTelnetManager::telnetDisplayText(msg);
}

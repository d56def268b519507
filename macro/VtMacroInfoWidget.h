#pragma once

#include <QMap>
#include <QModelIndex>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class VtMacro;
class VtMacroManager;
class VtMacroline;
class VtSwitchButton;

// Editing pane of the macro editor: name, flags and lines of the active macro as a table or
// as script text, and the console bar that sends lines to the console.
class VtMacroInfoWidget : public QWidget
{
    Q_OBJECT

public:
    enum Column
    {
        ColumnIndex = 0,
        ColumnText = 1,
        ColumnDelay = 2,
        ColumnInfo = 3,
        ColumnDisabled = 4,
        ColumnFunc = 5
    };

    explicit VtMacroInfoWidget(VtMacroManager *manager, QWidget *parent = nullptr);
    ~VtMacroInfoWidget() override;

    VtMacro *macro() const { return mMacro; }
    QTreeWidget *treeWidget() const { return mTreeWidget; }
    QsciScintilla *scriptEdit() const { return mScriptEdit; }
    VtSwitchButton *modeSwitch() const { return mModeSwitch; }
    QTreeWidgetItem *item(VtMacroline *line) const { return mItems.value(line); }

    // Column-2 text of a delay: "Go(手动跳转)", "Follow(跟随)" or the seconds.
    static QString delayText(double delay);
    // The line whose address column 0 of the index's row holds.
    static VtMacroline *lineAt(const QModelIndex &index);

    void updateScript();
    // Parses the script text into the bound macro; false without a macro.
    bool applyScript();

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void setMacro(VtMacro *macro);

private slots:
    void onAddMacroline();
    void onCliCheckboxChanged(int state);
    void onTimingCheckboxChanged(int state);
    void onMacrolineAdded(VtMacroline *line, int index);
    void onMacrolineRemoved(VtMacroline *line, int index);
    void onCliChanged(bool cli);
    void onTimingChanged(bool timing);
    void onItemClicked(const QModelIndex &index);
    void onItemPressed(const QModelIndex &index);
    void onNameEditChanged(QString text);
    void onMacrolineTextChanged(QString text);
    void onMacrolineInfoChanged(QString info);
    void onMacrolineDelayChanged(double delay);
    void onMacrolineDisabledChanged(bool disabled);
    void onCustomContextMenuRequest(QPoint pos);
    void onDeleteMacrolines();
    void onCopyMacrolines();
    void onPasteMacrolines();
    void onModeSwitched(int state);
    void onTelnetSend();
    void onTelnetCmdEditReturnPressed();
    void onShowTelnet();
    void onTelnetMessage(QString msg);
    void onTelnetMacroCreated();
    void onTelnetMacroExec();

private:
    // True while the console link is connected; otherwise says so and returns false.
    bool consoleConnected();
    void addMacrolineItem(VtMacroline *line, int index);
    void renumberFrom(int index);
    QList<VtMacroline *> selectedLines() const;
    QString telnetDisplayText(QString msg) const;
    void setupScriptEdit();

    QLineEdit *mNameEdit;
    QCheckBox *mCliCheckBox;
    QCheckBox *mTimingCheckBox;
    QToolButton *mBtnSaveMacro;
    QToolButton *mBtnAddLine;
    QTreeWidget *mTreeWidget;
    QsciScintilla *mScriptEdit;
    QToolButton *mBtnShowTelnet;
    QTextEdit *mTelnetOutput;
    QLineEdit *mTelnetCmdEdit;
    QLineEdit *mTelnetMacroEdit;
    QToolButton *mBtnTelnetMacroCreate;
    QToolButton *mBtnTelnetMacroExec;
    QToolButton *mBtnTelnetClear;
    QMap<VtMacroline *, QTreeWidgetItem *> mItems;
    VtMacro *mMacro = nullptr;
    VtMacroManager *mManager;
    VtSwitchButton *mModeSwitch;
};

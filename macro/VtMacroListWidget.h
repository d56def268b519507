#pragma once

#include "sMacro.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QToolButton;
class VtAutoLayoutArea;
class VtMacro;
class VtMacroItemWidget;
class VtMacroManager;

// Left pane of the macro editor: one button per macro and the actions on ticked macros.
class VtMacroListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VtMacroListWidget(VtMacroManager *manager, QWidget *parent = nullptr);

    // Imports every path whose suffix is exactly "xml"; others are skipped.
    void importFiles(QStringList paths);

    VtMacroItemWidget *itemWidget(VtMacro *macro) const { return mItemWidgets.value(macro); }
    int itemCount() const { return mItemWidgets.size(); }

private slots:
    void onCheckStateChanged(int state);
    void onAddMacroClicked();
    void onDeleteClicked();
    void onImportClicked();
    void onExportClicked();

public:
    // Writes the ticked macros to fileName; a failed write is told in one message.
    bool exportTo(const QString &fileName);

private slots:
    void onTelnetSendClicked();
    void onMacroParsed(sMacro macro);
    void onMacroAdded(VtMacro *macro);
    void onMacroRemoved(VtMacro *macro, int index);
    void onMacroItemDrop(int index);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QToolButton *addToolButton(const QString &objectName, const QString &toolTip);

    VtMacroManager *mManager;
    QMap<VtMacro *, VtMacroItemWidget *> mItemWidgets;
    VtAutoLayoutArea *mAutoLayoutArea;
    QCheckBox *mSelectAllBox;
};

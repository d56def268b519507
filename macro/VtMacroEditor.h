#pragma once

#include <QStringList>
#include <QWidget>

class VtMacroInfoWidget;
class VtMacroListWidget;
class VtMacroManager;

// Content of the macro page's "宏编辑" tab: the macro list beside the active macro's lines.
class VtMacroEditor : public QWidget
{
    Q_OBJECT

public:
    explicit VtMacroEditor(VtMacroManager *manager, QWidget *parent = nullptr);

    // Passed on to the macro list.
    void importFiles(QStringList paths);

    VtMacroListWidget *listWidget() const { return mListWidget; }
    VtMacroInfoWidget *infoWidget() const { return mInfoWidget; }

private:
    VtMacroManager *mManager;
    VtMacroListWidget *mListWidget;
    VtMacroInfoWidget *mInfoWidget;
};

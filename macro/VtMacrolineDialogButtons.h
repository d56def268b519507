#pragma once

#include <QCoreApplication>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The shared parts of the macro line dialogs: the right-aligned "确定"/"取消" row and the
// size of twice the size hint's width.
class VtMacrolineDialogButtons
{
    Q_DECLARE_TR_FUNCTIONS(VtMacrolineDialogButtons)

public:
    // A row of an expanding spacer, OK and Cancel; the buttons are children of the dialog.
    static QHBoxLayout *create(QDialog *dialog, QPushButton **ok, QPushButton **cancel);
    static void resizeToDoubleWidth(QDialog *dialog);
};

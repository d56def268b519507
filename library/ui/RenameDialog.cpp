#include "RenameDialog.h"

#include <QCoreApplication>
#include <QInputDialog>

bool RenameDialog::askName(QString &name)
{
    QInputDialog dialog;
    dialog.setLabelText(QCoreApplication::translate("RenameDialog", "名称"));
    dialog.setWindowTitle(QCoreApplication::translate("RenameDialog", "修改名称"));
    dialog.setOkButtonText(QCoreApplication::translate("RenameDialog", "确定"));
    dialog.setCancelButtonText(QCoreApplication::translate("RenameDialog", "取消"));
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.textValue();
    return true;
}

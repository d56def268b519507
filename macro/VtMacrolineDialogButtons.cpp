#include "VtMacrolineDialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

QHBoxLayout *VtMacrolineDialogButtons::create(QDialog *dialog, QPushButton **ok,
                                              QPushButton **cancel)
{
    *ok = new QPushButton(tr("确定"), dialog);
    *cancel = new QPushButton(tr("取消"), dialog);
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}

void VtMacrolineDialogButtons::resizeToDoubleWidth(QDialog *dialog)
{
    const QSize hint = dialog->sizeHint();
    dialog->resize(hint.width() * 2, hint.height());
}

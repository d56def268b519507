#include "VtMacrolineInfoEditDialog.h"

#include "VtMacroline.h"
#include "VtMacrolineDialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VtMacrolineInfoEditDialog::VtMacrolineInfoEditDialog(QList<VtMacroline *> lines, QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mInfoEdit(new QLineEdit(this))
{
    setWindowTitle(tr("宏备注编辑"));
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("备注"), mInfoEdit);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = VtMacrolineDialogButtons::create(this, &ok, &cancel);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineInfoEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &VtMacrolineInfoEditDialog::onReject);
    layout->addRow(new QLabel(this), buttons);
    if (!mMacrolines.isEmpty())
        mInfoEdit->setText(mMacrolines.first()->info());
    VtMacrolineDialogButtons::resizeToDoubleWidth(this);
}

void VtMacrolineInfoEditDialog::onAccept()
{
    for (VtMacroline *line : qAsConst(mMacrolines))
        line->setInfo(mInfoEdit->text());
    accept();
}

void VtMacrolineInfoEditDialog::onReject()
{
    reject();
}

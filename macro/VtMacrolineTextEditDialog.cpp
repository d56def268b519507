#include "VtMacrolineTextEditDialog.h"

#include "VtMacroline.h"
#include "VtMacrolineDialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

VtMacrolineTextEditDialog::VtMacrolineTextEditDialog(QList<VtMacroline *> lines, QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mTextEdit(new QTextEdit(this))
{
    setWindowTitle(tr("宏指令编辑"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mTextEdit, 1);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = VtMacrolineDialogButtons::create(this, &ok, &cancel);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineTextEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &VtMacrolineTextEditDialog::onReject);
    layout->addLayout(buttons);
    if (!mMacrolines.isEmpty())
        mTextEdit->setText(mMacrolines.first()->text());
    resize(660, 390);
}

void VtMacrolineTextEditDialog::onAccept()
{
    for (VtMacroline *line : qAsConst(mMacrolines))
        line->setText(mTextEdit->toPlainText());
    accept();
}

void VtMacrolineTextEditDialog::onReject()
{
    reject();
}

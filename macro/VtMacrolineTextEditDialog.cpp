#include "VtMacrolineTextEditDialog.h"

#include "VtMacroline.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

VtMacrolineTextEditDialog::VtMacrolineTextEditDialog(QList<VtMacroline *> lines, QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mTextEdit(new QTextEdit(this))
{
    setWindowTitle(tr("宏指令编辑"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mTextEdit, 1);
    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineTextEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &VtMacrolineTextEditDialog::onReject);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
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

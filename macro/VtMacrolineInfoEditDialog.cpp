#include "VtMacrolineInfoEditDialog.h"

#include "VtMacroline.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

VtMacrolineInfoEditDialog::VtMacrolineInfoEditDialog(QList<VtMacroline *> lines, QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mInfoEdit(new QLineEdit(this))
{
    setWindowTitle(tr("宏备注编辑"));
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("备注"), mInfoEdit);
    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineInfoEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &VtMacrolineInfoEditDialog::onReject);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addRow(new QLabel(this), buttons);
    if (!mMacrolines.isEmpty())
        mInfoEdit->setText(mMacrolines.first()->info());
    const QSize hint = sizeHint();
    resize(hint.width() * 2, hint.height());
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

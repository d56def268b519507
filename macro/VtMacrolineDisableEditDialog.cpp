#include "VtMacrolineDisableEditDialog.h"

#include "VtMacroline.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

VtMacrolineDisableEditDialog::VtMacrolineDisableEditDialog(QList<VtMacroline *> lines,
                                                           QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mSkipCombo(new QComboBox(this))
{
    setWindowTitle(tr("跳过"));
    auto *layout = new QFormLayout(this);
    mSkipCombo->addItem(tr("是"), true);
    mSkipCombo->addItem(tr("否"), false);
    auto *ok = new QPushButton(tr("确定"), this);
    auto *cancel = new QPushButton(tr("取消"), this);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineDisableEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addRow(tr("跳过"), mSkipCombo);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addRow(new QLabel(this), buttons);
    if (!mMacrolines.isEmpty())
        mSkipCombo->setCurrentIndex(mSkipCombo->findData(mMacrolines.first()->disabled()));
    const QSize hint = sizeHint();
    resize(hint.width() * 2, hint.height());
}

void VtMacrolineDisableEditDialog::onAccept()
{
    const bool disabled = mSkipCombo->currentData().toBool();
    for (VtMacroline *line : qAsConst(mMacrolines))
        line->setDisabled(disabled);
    accept();
}

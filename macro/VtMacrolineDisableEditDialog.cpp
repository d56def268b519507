#include "VtMacrolineDisableEditDialog.h"

#include "VtMacroline.h"
#include "VtMacrolineDialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VtMacrolineDisableEditDialog::VtMacrolineDisableEditDialog(QList<VtMacroline *> lines,
                                                           QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mSkipCombo(new QComboBox(this))
{
    setWindowTitle(tr("跳过"));
    auto *layout = new QFormLayout(this);
    mSkipCombo->addItem(tr("是"), true);
    mSkipCombo->addItem(tr("否"), false);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = VtMacrolineDialogButtons::create(this, &ok, &cancel);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineDisableEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addRow(tr("跳过"), mSkipCombo);
    layout->addRow(new QLabel(this), buttons);
    if (!mMacrolines.isEmpty())
        mSkipCombo->setCurrentIndex(mSkipCombo->findData(mMacrolines.first()->disabled()));
    VtMacrolineDialogButtons::resizeToDoubleWidth(this);
}

void VtMacrolineDisableEditDialog::onAccept()
{
    const bool disabled = mSkipCombo->currentData().toBool();
    for (VtMacroline *line : qAsConst(mMacrolines))
        line->setDisabled(disabled);
    accept();
}

/*
 * Edits the delay of several macro lines at once. One number carries the mode: below 0 is Go, 0 is
 * Follow, and above 0 is a Delay in seconds. setDelay translates the number into the widgets and
 * onAccept translates it back.
 */
#include "VtMacrolineDelayEditDialog.h"

#include "VtMacroline.h"
#include "VtMacrolineDialogButtons.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// The values double as row numbers of the combo box, so they have to follow the order of the
// addItem calls.
enum Mode
{
    ModeGo = 0,
    ModeFollow = 1,
    ModeDelay = 2
};
}

VtMacrolineDelayEditDialog::VtMacrolineDelayEditDialog(QList<VtMacroline *> lines, QWidget *parent)
    : QDialog(parent), mMacrolines(lines), mModeCombo(new QComboBox(this)),
      mValueSpin(new QDoubleSpinBox(this))
{
    setWindowTitle(tr("模式编辑"));
    auto *layout = new QFormLayout(this);
    mModeCombo->addItem(tr("Go(手动跳转)"), ModeGo);
    mModeCombo->addItem(tr("Follow(跟随)"), ModeFollow);
    mModeCombo->addItem(tr("Delay(延时)"), ModeDelay);
    mValueSpin->setSuffix(tr("秒"));
    mValueSpin->setRange(0, 9999);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = VtMacrolineDialogButtons::create(this, &ok, &cancel);
    connect(ok, &QPushButton::clicked, this, &VtMacrolineDelayEditDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &VtMacrolineDelayEditDialog::onReject);
    connect(mModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VtMacrolineDelayEditDialog::onModeChanged);
    layout->addRow(tr("类型"), mModeCombo);
    layout->addRow(tr("值"), mValueSpin);
    layout->addRow(buttons);
    VtMacrolineDialogButtons::resizeToDoubleWidth(this);
    // Only the first line fills the widgets; the delays of the others are not shown.
    if (!mMacrolines.isEmpty())
        setDelay(mMacrolines.first()->delay());
}

void VtMacrolineDelayEditDialog::setDelay(double delay)
{
    if (delay < 0)
    {
        mModeCombo->setCurrentIndex(ModeGo);
    }
    else if (delay == 0)
    {
        mModeCombo->setCurrentIndex(ModeFollow);
    }
    else
    {
        mModeCombo->setCurrentIndex(ModeDelay);
        mValueSpin->setValue(delay);
    }
    // Called by hand because choosing the row that is already current emits no signal. For -1 the
    // combo stays at row 0, and the spin box would remain enabled.
    onModeChanged(mModeCombo->currentIndex());
}

void VtMacrolineDelayEditDialog::onModeChanged(int index)
{
    mValueSpin->setEnabled(index == ModeDelay);
}

void VtMacrolineDelayEditDialog::onAccept()
{
    double delay = 0;
    switch (mModeCombo->currentIndex())
    {
    case ModeGo:
        delay = -1;
        break;
    case ModeFollow:
        delay = 0;
        break;
    default:
        // A value of 0 entered here is stored as 0 and therefore shows as Follow next time.
        delay = mValueSpin->value();
        break;
    }
    // Every line gets the same delay, even where they differed before.
    for (VtMacroline *line : qAsConst(mMacrolines))
        line->setDelay(delay);
    accept();
}

void VtMacrolineDelayEditDialog::onReject()
{
    reject();
}

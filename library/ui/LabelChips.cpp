/*
 * Manages label chips for callers that keep the layout, the chip list and the tip themselves and
 * pass them in by reference. A rebuild starts with clear, then adds chips, and finally the tip if
 * the list stayed empty.
 */
#include "LabelChips.h"

#include "LabelWidget.h"
#include "LableSelectorWidget.h"
#include "TolvaFlowLayout.h"

#include <QLabel>

void LabelChips::clear(TolvaFlowLayout *layout, QList<LabelWidget *> &chips, QLabel *&tip)
{
    if (tip)
    {
        layout->removeWidget(tip);
        delete tip;
        tip = nullptr;
    }
    for (LabelWidget *chip : qAsConst(chips))
    {
        layout->removeWidget(chip);
        // A chip waiting for its deferred deletion would otherwise stay visible until then.
        chip->hide();
        chip->deleteLater();
    }
    chips.clear();
}

LabelWidget *LabelChips::addChip(TolvaFlowLayout *layout, QList<LabelWidget *> &chips,
                                 const ILabelPtr &label, QWidget *owner)
{
    auto *chip = new LabelWidget(owner);
    chip->setLabel(label);
    layout->addWidget(chip);
    chips.append(chip);
    return chip;
}

void LabelChips::addTipIfEmpty(TolvaFlowLayout *layout, const QList<LabelWidget *> &chips,
                               QLabel *&tip, QWidget *owner, const QString &text)
{
    if (!chips.isEmpty())
        return;
    tip = new QLabel(owner);
    tip->setObjectName(QStringLiteral("mAddLabelTip"));
    tip->setText(text);
    layout->addWidget(tip);
}

void LabelChips::openSelector(LableSelectorWidget *&selector, const IResourcePtrList &resources)
{
    // The new window is stored in the caller's pointer, so later calls reuse it. It has no parent
    // that would delete it.
    if (!selector)
        selector = new LableSelectorWidget;
    selector->setResources(resources);
    selector->show();
}

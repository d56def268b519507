#pragma once

#include "ILabel.h"
#include "IResource.h"

#include <QCoreApplication>
#include <QList>

class LabelWidget;
class LableSelectorWidget;
class QLabel;
class QObject;
class QWidget;
class TolvaFlowLayout;

// The label area of the property views: chips with delete buttons, or the tip
// "添加标签" when there is none.
class LabelChips
{
public:
    // Chips are deleted later: a refresh may run inside a chip's own click.
    static void clear(TolvaFlowLayout *layout, QList<LabelWidget *> &chips, QLabel *&tip);
    // Makes one chip per label; receiver's slot gets every delete click.
    template <typename Receiver>
    static void fill(TolvaFlowLayout *layout, QList<LabelWidget *> &chips, QLabel *&tip,
                     const ILabelPtrList &labels, QWidget *owner, Receiver *receiver,
                     void (Receiver::*slot)());
    static LabelWidget *addChip(TolvaFlowLayout *layout, QList<LabelWidget *> &chips,
                                const ILabelPtr &label, QWidget *owner);
    static void addTipIfEmpty(TolvaFlowLayout *layout, const QList<LabelWidget *> &chips,
                              QLabel *&tip, QWidget *owner, const QString &text);
    // Creates the selector window on first use, hands it the resources and shows it.
    static void openSelector(LableSelectorWidget *&selector, const IResourcePtrList &resources);
};

#include "LabelWidget.h"

template <typename Receiver>
void LabelChips::fill(TolvaFlowLayout *layout, QList<LabelWidget *> &chips, QLabel *&tip,
                      const ILabelPtrList &labels, QWidget *owner, Receiver *receiver,
                      void (Receiver::*slot)())
{
    for (const ILabelPtr &label : labels)
    {
        LabelWidget *chip = addChip(layout, chips, label, owner);
        QObject::connect(chip, &LabelWidget::delButtonClicked, receiver, slot);
    }
    addTipIfEmpty(layout, chips, tip, owner,
                  QCoreApplication::translate("LabelChips", "添加标签"));
}

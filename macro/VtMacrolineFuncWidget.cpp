#include "VtMacrolineFuncWidget.h"

#include "VtMacro.h"
#include "VtMacroline.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

VtMacrolineFuncWidget::VtMacrolineFuncWidget(VtMacroline *line, QWidget *parent)
    : QWidget(parent), mMacroline(line)
{
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const struct
    {
        const char *name;
        QString tip;
        void (VtMacrolineFuncWidget::*slot)();
    } buttons[] = {{"btnPrev", tr("插入上方"), &VtMacrolineFuncWidget::onInsertPrev},
                   {"btnNext", tr("插入下方"), &VtMacrolineFuncWidget::onInsertNext},
                   {"btnDel", tr("删除"), &VtMacrolineFuncWidget::onDel}};
    for (const auto &b : buttons)
    {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(b.tip);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, b.slot);
    }
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void VtMacrolineFuncWidget::onInsertPrev()
{
    if (VtMacro *macro = mMacroline->macro())
        macro->insertMacroline(macro->indexOf(mMacroline));
}

void VtMacrolineFuncWidget::onInsertNext()
{
    if (VtMacro *macro = mMacroline->macro())
        macro->insertMacroline(macro->indexOf(mMacroline) + 1);
}

void VtMacrolineFuncWidget::onDel()
{
    if (VtMacro *macro = mMacroline->macro())
        macro->removeMacroline(mMacroline);
}

/*
 * Offers labels as chips that can be attached to or taken off a set of resources, with a search
 * box that also names new labels. refreshLabels rebuilds the chips from the explorer whenever the
 * search text, the resources or, while the window is connected, the label relations change. Clicks
 * do not touch the chips directly: they ask the explorer for a change, and its relation signals
 * bring about the next rebuild.
 */
#include "LableSelectorWidget.h"

#include "Explorer.h"
#include "LabelCheckWidget.h"
#include "TolvaFlowLayout.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LableSelectorWidget::LableSelectorWidget(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    // Created without a parent because setWidget hands it over to the scroll area.
    auto *content = new QFrame;
    auto *column = new QVBoxLayout(content);
    mSearchLineEdit = new QLineEdit(content);
    mSearchLineEdit->setPlaceholderText(tr("创建或搜索标签"));
    auto *heading = new QLabel(tr("存在标签"), content);
    mLabelArea = new QFrame(content);
    mFlowLayout = new TolvaFlowLayout(mLabelArea, -1, -1, -1);
    column->addWidget(mSearchLineEdit);
    column->addWidget(heading);
    column->addWidget(mLabelArea);
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(content);
    resize(500, 350);

    connect(mSearchLineEdit, &QLineEdit::textEdited, this,
            &LableSelectorWidget::onCreateAndSearchLabelLineEditTextChanged);
    // Needs the search edit and the flow layout, so it comes after both have been created.
    refreshLabels();
    setWindowTitle(tr("添加标签"));
}

void LableSelectorWidget::setResources(const IResourcePtrList &resList)
{
    mResources = resList;
    refreshLabels();
}

QStringList LableSelectorWidget::resourcePaths() const
{
    QStringList paths;
    for (const IResourcePtr &res : mResources)
        paths << res->path();
    return paths;
}

void LableSelectorWidget::refreshLabels()
{
    for (LabelCheckWidget *chip : qAsConst(mChips))
    {
        mFlowLayout->removeWidget(chip);
        chip->hide();
        // The rebuild may have been set off by a press on one of these chips, so they are hidden
        // now and deleted once control is back in the event loop.
        chip->deleteLater();
    }
    mChips.clear();
    if (mCreateButton)
    {
        mFlowLayout->removeWidget(mCreateButton);
        mCreateButton->hide();
        mCreateButton->deleteLater();
        // Reset so that the next rebuild does not handle the old button again.
        mCreateButton = nullptr;
    }

    IExplorer *explorer = Explorer::instance();
    const QString text = mSearchLineEdit->text();
    const ILabelPtrList labels =
        text.isEmpty() ? explorer->queryLabels({3}, QString()) : explorer->queryLabels({0}, text);
    if (!labels.isEmpty())
    {
        for (const ILabelPtr &label : labels)
        {
            auto *chip = new LabelCheckWidget(this);
            chip->setLabel(label);
            mChips.insert(label->id(), chip);
            connect(chip, &LabelCheckWidget::mousePressedSignal, this,
                    &LableSelectorWidget::onLabelCheckWidgetMousePressSignal);
        }
        // A chip is checked as soon as one of the resources has its label. With resources A and B
        // where only A has it, the chip is checked, and a press then asks for its removal from
        // both.
        for (const IResourcePtr &res : qAsConst(mResources))
        {
            for (const ILabelPtr &label : explorer->queryLabels({2}, res->path()))
            {
                // A resource may have labels that the search text filtered out; these have no chip
                // and are skipped.
                if (LabelCheckWidget *chip = mChips.value(label->id()))
                    chip->setChecked(true);
            }
        }
        // Two passes over the same chips put the checked ones ahead of the unchecked ones in the
        // layout.
        for (bool checked : {true, false})
        {
            for (LabelCheckWidget *chip : qAsConst(mChips))
            {
                if (chip->isChecked() == checked)
                    mFlowLayout->addWidget(chip);
            }
        }
    }
    else if (!text.isEmpty())
    {
        // Reached only when a typed text finds no label at all. An empty search without labels
        // leaves the area blank.
        mCreateButton = new QPushButton(this);
        mCreateButton->setText(QStringLiteral("创建\"%1\"标签").arg(text));
        connect(mCreateButton, &QPushButton::clicked, this,
                &LableSelectorWidget::onLabelAddButtonClicked);
        mFlowLayout->addWidget(mCreateButton);
    }
}

void LableSelectorWidget::onLabelAddButtonClicked()
{
    const QString name = mSearchLineEdit->text();
    QString error;
    IExplorer *explorer = Explorer::instance();
    // The label is added before it is attached, since the second call refers to it by name.
    explorer->addLabel(name, error);
    explorer->addLabelToResources(resourcePaths(), name, error);
}

void LableSelectorWidget::onCreateAndSearchLabelLineEditTextChanged(const QString &)
{
    refreshLabels();
}

void LableSelectorWidget::onLabelCheckWidgetMousePressSignal()
{
    auto *chip = qobject_cast<LabelCheckWidget *>(sender());
    // sender() is null when the slot is called directly and not through a signal, so there may be
    // no chip to act on.
    if (!chip || !chip->label())
        return;
    // The name is copied out first, because the calls below can lead to a rebuild that discards
    // this chip.
    const QString name = chip->label()->name();
    QString error;
    if (chip->isChecked())
        Explorer::instance()->removeLabelFromResources(resourcePaths(), name, error);
    else
        Explorer::instance()->addLabelToResources(resourcePaths(), name, error);
}

void LableSelectorWidget::onResLabelRelationAdd(IResLabelRelationPtrList)
{
    refreshLabels();
}

void LableSelectorWidget::onResLabelRelationRemove(IResLabelRelationPtrList)
{
    refreshLabels();
}

void LableSelectorWidget::showEvent(QShowEvent *event)
{
    // A show event can arrive again without a close in between, for instance after the window was
    // minimised, so old connections are dropped before new ones are made. On the first show the
    // handles are still empty and disconnecting them does nothing.
    QFrame::showEvent(event);
    // One pair of connections however often the window is shown.
    disconnect(mAddConnection);
    disconnect(mRemoveConnection);
    IExplorer *explorer = Explorer::instance();
    mAddConnection = connect(explorer, &IExplorer::resLabelRelationAdd, this,
                             &LableSelectorWidget::onResLabelRelationAdd);
    mRemoveConnection = connect(explorer, &IExplorer::resLabelRelationRemove, this,
                                &LableSelectorWidget::onResLabelRelationRemove);
    qDebug() << "showEvent";
}

void LableSelectorWidget::closeEvent(QCloseEvent *event)
{
    // A closed window no longer rebuilds on relation changes; setResources refreshes it when it is
    // used again. Merely hiding it sends no close event and keeps the connections.
    disconnect(mAddConnection);
    disconnect(mRemoveConnection);
    qDebug() << "closeEvent";
    QFrame::closeEvent(event);
}

/*
 * Shows the labels common to a whole selection and applies label edits to each resource in it.
 * setResources stores the selection and refresh rebuilds the count and the chips from Explorer.
 * Adding or removing a label only calls Explorer; the chips change when its relation signals come
 * back and run refresh again. The slots therefore never touch the chip list themselves.
 */
#include "ResourceListPropertyWidget.h"

#include "Explorer.h"
#include "LabelChips.h"
#include "LabelWidget.h"
#include "LableSelectorWidget.h"
#include "TolvaFlowLayout.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

ResourceListPropertyWidget::ResourceListPropertyWidget(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(240);
    auto *content = new QFrame;
    auto *column = new QVBoxLayout(content);
    mCountLabel = new QLabel(content);
    mAddLabelEdit = new QLineEdit(content);
    mAddLabelEdit->setPlaceholderText(tr("添加标签"));
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    mLabelArea = new QFrame;
    mLabelArea->setObjectName(QStringLiteral("labelContainerFrame"));
    mLabelArea->setMinimumHeight(50);
    // A QFrame has no click signal, so presses on the label area are caught through eventFilter.
    mLabelArea->installEventFilter(this);
    mFlowLayout = new TolvaFlowLayout(mLabelArea, -1, -1, -1);
    scroll->setWidget(mLabelArea);
    column->addWidget(mCountLabel);
    column->addWidget(mAddLabelEdit);
    column->addWidget(scroll);
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(content);

    connect(mAddLabelEdit, &QLineEdit::editingFinished, this,
            &ResourceListPropertyWidget::onAddLabelEditEditFinished);
    IExplorer *explorer = Explorer::instance();
    connect(explorer, &IExplorer::resLabelRelationAdd, this,
            &ResourceListPropertyWidget::onResLabelRelationAdd);
    connect(explorer, &IExplorer::resLabelRelationRemove, this,
            &ResourceListPropertyWidget::onResLabelRelationRemove);
}

ResourceListPropertyWidget::~ResourceListPropertyWidget()
{
    // Deleting needs the complete type, hence the LableSelectorWidget include above. A null
    // pointer is fine here.
    delete mSelector;
}

void ResourceListPropertyWidget::setResources(const IResourcePtrList &resList)
{
    mResources = resList;
    refresh();
}

QStringList ResourceListPropertyWidget::paths() const
{
    QStringList out;
    for (const IResourcePtr &res : mResources)
        out << res->path();
    return out;
}

void ResourceListPropertyWidget::refresh()
{
    LabelChips::clear(mFlowLayout, mChips, mAddLabelTip);
    mCountLabel->setText(
        QStringLiteral("%1%2%3").arg(tr("选中资源:")).arg(mResources.size()).arg(tr("个")));

    IExplorer *explorer = Explorer::instance();
    QHash<QString, ILabelPtr> common;
    for (const IResourcePtr &res : qAsConst(mResources))
    {
        QHash<QString, ILabelPtr> own;
        for (const ILabelPtr &label : explorer->queryLabels({2}, res->path()))
            own.insert(label->id(), label);
        // The first resource seeds the set and the others can only shrink it: labels {a, b}
        // followed by {b, c} leave {b}.
        if (res->resourceId() == mResources.first()->resourceId())
        {
            common = own;
        }
        else
        {
            // erase already returns the following iterator, so the loop header must not advance as
            // well.
            for (auto it = common.begin(); it != common.end();)
                it = own.contains(it.key()) ? std::next(it) : common.erase(it);
        }
        // Nothing can be shared any more, so the remaining queries are skipped.
        if (common.isEmpty())
            break;
    }
    LabelChips::fill(mFlowLayout, mChips, mAddLabelTip, common.values(), this, this,
                     &ResourceListPropertyWidget::onDelButtonClicked);
}

void ResourceListPropertyWidget::onAddLabelEditEditFinished()
{
    const QString text = mAddLabelEdit->text();
    // Cleared before any work because editingFinished fires on Return and again on loss of focus;
    // the second call then finds empty text and returns.
    mAddLabelEdit->clear();
    if (text.isEmpty())
        return;
    QString error;
    IExplorer *explorer = Explorer::instance();
    // The label is added once, ahead of the loop that ties it to each resource by its text.
    explorer->addLabel(text, error);
    for (const IResourcePtr &res : qAsConst(mResources))
        explorer->addLabelToResource(res->path(), text, error);
}

void ResourceListPropertyWidget::onResLabelRelationAdd(IResLabelRelationPtrList)
{
    refresh();
}

void ResourceListPropertyWidget::onResLabelRelationRemove(IResLabelRelationPtrList)
{
    refresh();
}

void ResourceListPropertyWidget::onDelButtonClicked()
{
    // sender() is the chip whose signal is being handled; in a direct call it is null and nothing
    // happens.
    auto *chip = qobject_cast<LabelWidget *>(sender());
    if (!chip || !chip->label())
        return;
    // The name is copied first: a removal can lead back to refresh, which clears the chips while
    // this loop is still running.
    const QString name = chip->label()->name();
    QString error;
    for (const IResourcePtr &res : qAsConst(mResources))
        Explorer::instance()->removeLabelFromResource(res->path(), name, error);
}

bool ResourceListPropertyWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mLabelArea && event->type() == QEvent::MouseButtonPress)
        LabelChips::openSelector(mSelector, mResources);
    // The press is passed on rather than swallowed, so the frame still handles it.
    return QObject::eventFilter(watched, event);
}

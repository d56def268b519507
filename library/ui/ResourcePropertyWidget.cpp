/*
 * Shows one resource's name, labels and file facts, and sends edits back. setResource and the
 * label relation signals lead to refresh, which reads the resource and queries Explorer for its
 * labels. Name edits go to the resource, label edits to Explorer, and the view catches up through
 * Explorer's signals. Those signals are connected only between a show and a hide event, so a
 * hidden panel does no refresh work for them.
 */
#include "ResourcePropertyWidget.h"

#include "Explorer.h"
#include "LabelChips.h"
#include "LabelWidget.h"
#include "LableSelectorWidget.h"
#include "TolvaFlowLayout.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

ResourcePropertyWidget::ResourcePropertyWidget(QWidget *parent) : QWidget(parent)
{
    // Created without a parent; adding it to the layout of this widget at the end gives it one,
    // and with that an owner.
    auto *content = new QFrame;
    auto *column = new QVBoxLayout(content);
    mNameEdit = new QLineEdit(content);
    mAddLabelEdit = new QLineEdit(content);
    mAddLabelEdit->setPlaceholderText(tr("添加标签"));
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    mLabelArea = new QFrame;
    mLabelArea->setObjectName(QStringLiteral("labelContainerFrame"));
    mLabelArea->setMinimumHeight(50);
    // Routes presses on the label area to eventFilter, as QFrame offers no click signal.
    mLabelArea->installEventFilter(this);
    mFlowLayout = new TolvaFlowLayout(mLabelArea, -1, -1, -1);
    mFlowLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(mLabelArea);

    mInfoFrame = new QFrame(content);
    auto *infoLayout = new QVBoxLayout(mInfoFrame);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    infoLayout->addLayout(grid);
    auto *sizeCaption = new QLabel(tr("大小"), mInfoFrame);
    grid->addWidget(new QLabel(tr("基本信息"), mInfoFrame), 0, 0);
    grid->addWidget(new QLabel(tr("尺寸"), mInfoFrame), 1, 0);
    grid->addWidget(sizeCaption, 2, 0);
    grid->addWidget(new QLabel(tr("类型"), mInfoFrame), 3, 0);
    grid->addWidget(new QLabel(tr("添加日期"), mInfoFrame), 4, 0);
    grid->addWidget(new QLabel(tr("路径"), mInfoFrame), 5, 0);
    mResolutionLabel = new QLabel(mInfoFrame);
    mSizeLabel = new QLabel(mInfoFrame);
    mTypeLabel = new QLabel(mInfoFrame);
    mDateLabel = new QLabel(mInfoFrame);
    mPathView = new QTextEdit(mInfoFrame);
    // Read-only still lets the user select and copy the path, and a long one can scroll inside the
    // fixed height.
    mPathView->setReadOnly(true);
    mPathView->setFixedHeight(30);
    grid->addWidget(mResolutionLabel, 1, 1);
    grid->addWidget(mSizeLabel, 2, 1);
    grid->addWidget(mTypeLabel, 3, 1);
    grid->addWidget(mDateLabel, 4, 1);
    grid->addWidget(mPathView, 5, 1);

    column->addWidget(mNameEdit, 0);
    column->addWidget(mAddLabelEdit, 0);
    // With stretch 1 against 0 for the edits, spare height goes to the labels rather than to the
    // input fields.
    column->addWidget(scroll, 1);
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(mInfoFrame);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(content);

    connect(mNameEdit, &QLineEdit::editingFinished, this,
            &ResourcePropertyWidget::onNameLineEditEditFinished);
    connect(mAddLabelEdit, &QLineEdit::editingFinished, this,
            &ResourcePropertyWidget::onAddLabelEditEditFinished);
}

ResourcePropertyWidget::~ResourcePropertyWidget()
{
    // The pointer may still be null, which delete accepts.
    delete mSelector;
}

// Divides by 1024 twice and keeps six significant digits without trailing zeros: 1572864 bytes
// give "1.5 M" and 1000000 bytes give "0.953674 M".
QString ResourcePropertyWidget::sizeText(qint64 bytes)
{
    const double mib = double(quint64(bytes)) / 1024 / 1024;
    return QStringLiteral("%1 M").arg(QString::number(mib, 'g', 6));
}

void ResourcePropertyWidget::setResource(const IResourcePtr &res)
{
    mResource = res;
    refresh();
}

void ResourcePropertyWidget::refresh()
{
    // The old chips go first, since fill below builds a new set for the current resource.
    LabelChips::clear(mFlowLayout, mChips, mAddLabelTip);
    mNameEdit->setText(QString());
    ILabelPtrList labels;
    if (mResource)
    {
        // setText does not emit editingFinished, so filling the field cannot set off a rename.
        mNameEdit->setText(mResource->name());
        labels = Explorer::instance()->queryLabels({2}, mResource->path());
        const QSize size = mResource->resolution();
        mResolutionLabel->setText(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
        mSizeLabel->setText(sizeText(mResource->fileSize()));
        mTypeLabel->setText(mResource->suffix());
        mDateLabel->setText(mResource->addDate().toString(QStringLiteral("yyyy/MM/dd hh:mm")));
        mPathView->setText(mResource->path());
    }
    // Also runs without a resource, then with an empty label list.
    LabelChips::fill(mFlowLayout, mChips, mAddLabelTip, labels, this, this,
                     &ResourcePropertyWidget::onDelButtonClicked);
}

void ResourcePropertyWidget::onNameLineEditEditFinished()
{
    if (mResource)
        mResource->setName(mNameEdit->text());
}

void ResourcePropertyWidget::onAddLabelEditEditFinished()
{
    const QString text = mAddLabelEdit->text();
    // Emptied first, because editingFinished can come twice for one entry, on Return and on loss
    // of focus. The second pass then has no text to add.
    mAddLabelEdit->clear();
    if (text.isEmpty() || !mResource)
        return;
    QString error;
    Explorer::instance()->addLabel(text, error);
    Explorer::instance()->addLabelToResource(mResource->path(), text, error);
}

void ResourcePropertyWidget::onResLabelRelationAdd(IResLabelRelationPtrList)
{
    refresh();
}

void ResourcePropertyWidget::onResLabelRelationRemove(IResLabelRelationPtrList)
{
    refresh();
}

void ResourcePropertyWidget::onDelButtonClicked()
{
    // The chip that sent the signal tells which label to remove. A direct call has no sender and
    // does nothing.
    auto *chip = qobject_cast<LabelWidget *>(sender());
    if (!chip || !chip->label() || !mResource)
        return;
    QString error;
    Explorer::instance()->removeLabelFromResource(mResource->path(), chip->label()->name(), error);
}

void ResourcePropertyWidget::onResNameChanged(IResourcePtr res, QString)
{
    // The signal reports renames of any resource, so those with another id are ignored.
    if (!res || !mResource || res->resourceId() != mResource->resourceId())
        return;
    // The held pointer is replaced too, so later label edits and refreshes use the renamed
    // resource's data.
    mResource = res;
    mNameEdit->setText(mResource->name());
}

bool ResourcePropertyWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Without a resource there is nothing to attach labels to, so the selector stays closed.
    if (watched == mLabelArea && event->type() == QEvent::MouseButtonPress && mResource)
        LabelChips::openSelector(mSelector, IResourcePtrList{mResource});
    return QObject::eventFilter(watched, event);
}

void ResourcePropertyWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event can arrive without a hide event before it, for instance when the window system
    // restores a window. Dropping the old connections first keeps each slot from running twice per
    // signal.
    disconnectLibrary();
    IExplorer *explorer = Explorer::instance();
    mConnections << connect(explorer, &IExplorer::resLabelRelationAdd, this,
                            &ResourcePropertyWidget::onResLabelRelationAdd)
                 << connect(explorer, &IExplorer::resLabelRelationRemove, this,
                            &ResourcePropertyWidget::onResLabelRelationRemove)
                 << connect(explorer, &IExplorer::resourceNameChanged, this,
                            &ResourcePropertyWidget::onResNameChanged);
}

void ResourcePropertyWidget::hideEvent(QHideEvent *event)
{
    disconnectLibrary();
    QWidget::hideEvent(event);
}

void ResourcePropertyWidget::disconnectLibrary()
{
    // Disconnecting by handle cuts just the connections made in showEvent and leaves those of the
    // edit fields alone.
    for (const QMetaObject::Connection &c : qAsConst(mConnections))
        disconnect(c);
    // Emptied so that the next round starts with live handles only.
    mConnections.clear();
}

#include "ClassificationWidgetFolder.h"

#include "EditLabel.h"
#include "Explorer.h"
#include "WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>

ClassificationWidgetFolder::ClassificationWidgetFolder(QWidget *parent) : QFrame(parent)
{
    mIconLabel = new QLabel(this);
    mIconLabel->setObjectName(QStringLiteral("folderIconLabel"));
    mNameLabel = new EditLabel(this);
    mCountLabel = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mIconLabel);
    layout->addWidget(mNameLabel);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(mCountLabel);
    connect(mNameLabel, &EditLabel::customTextChanged, this,
            &ClassificationWidgetFolder::onTextLabelChanged);
}

void ClassificationWidgetFolder::setFolder(const IFolderPtr &folder)
{
    mFolder = folder;
    refresh();
}

void ClassificationWidgetFolder::refresh()
{
    if (!mFolder)
        return;
    mNameLabel->setText(mFolder->name());
    mNameLabel->setToolTip(mFolder->name());
    const int count =
        Explorer::instance()->queryResources(mFolder, QList<int>{5}, QString(), 0).size();
    mCountLabel->setText(count == 0 ? QString() : QString::number(count));
    static const char *const kIcons[] = {"common", "all", "unclassified", "trash"};
    const int type = mFolder->type();
    if (type >= 0 && type <= 3)
        mIconLabel->setProperty("iconType", QString::fromLatin1(kIcons[type]));
    WidgetStyle::repolish(mIconLabel);
}

void ClassificationWidgetFolder::onTextLabelChanged(QString sText)
{
    if (mFolder)
        mFolder->setName(sText);
}

#include "FolderPropertyWidget.h"

#include "Explorer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FolderPropertyWidget::FolderPropertyWidget() : QWidget(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    mNameEdit = new QLineEdit(this);
    mCountEdit = new QLineEdit(this);
    mCountEdit->setReadOnly(true);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("名称:"), this));
    nameRow->addWidget(mNameEdit);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(tr("资源数量:"), this));
    countRow->addWidget(mCountEdit);
    layout->addLayout(nameRow);
    layout->addLayout(countRow);
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(mNameEdit, &QLineEdit::editingFinished, this,
            &FolderPropertyWidget::onNameLineediEditfinished);
}

void FolderPropertyWidget::setFolder(const IFolderPtr &folder)
{
    mFolder = folder;
    if (!mFolder)
        return;
    mNameEdit->setText(mFolder->name());
    const int count =
        Explorer::instance()->queryResources(mFolder, QList<int>{5}, QString(), 0).size();
    mCountEdit->setText(QString::number(count));
    mNameEdit->setReadOnly(mFolder->type() != 0);
}

void FolderPropertyWidget::onNameLineediEditfinished()
{
    if (mFolder)
        mFolder->setName(mNameEdit->text());
}

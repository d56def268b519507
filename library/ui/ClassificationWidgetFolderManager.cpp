/*
 * Builds a row with a title at one end and an add button at the other. The button's click is
 * passed on as the widget's own signal, so an owner need not know the button.
 */
#include "ClassificationWidgetFolderManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ClassificationWidgetFolderManager::ClassificationWidgetFolderManager(QWidget *parent)
    : QFrame(parent)
{
    mTitleFrame = new QFrame(this);
    auto *titleLayout = new QHBoxLayout(mTitleFrame);
    mTitleLabel = new QLabel(QObject::tr("文件夹"), mTitleFrame);
    titleLayout->addWidget(mTitleLabel);
    titleLayout->addWidget(new QLabel(mTitleFrame));
    titleLayout->addWidget(new QLabel(mTitleFrame));
    mAddButton = new QToolButton(this);
    mAddButton->setObjectName(QStringLiteral("addToolButton"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mTitleFrame);
    // The expanding spacer takes the spare width, which keeps the title and the button at opposite
    // ends.
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(mAddButton);
    connect(mAddButton, &QToolButton::clicked, this,
            &ClassificationWidgetFolderManager::onAddToolButtonClicked);
}

void ClassificationWidgetFolderManager::onAddToolButtonClicked()
{
    Q_EMIT addButtonClicked();
}

#include "PreviewPanel.h"

#include "Explorer.h"
#include "PreviewWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

PreviewPanel::PreviewPanel(QWidget *parent) : QFrame(parent)
{
    mPreviewWidget = new PreviewWidget(this);
    mPlayButton = new QToolButton(this);
    mStopButton = new QToolButton(this);
    mTimeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    mRowSlider = new QSlider(Qt::Horizontal, this);
    mBottomSlider = new QSlider(Qt::Horizontal, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mPreviewWidget);
    auto *row = new QHBoxLayout;
    row->addWidget(mPlayButton);
    row->addWidget(mStopButton);
    row->addWidget(mTimeLabel);
    row->addWidget(mRowSlider);
    layout->addLayout(row);
    layout->addWidget(mBottomSlider);
    connect(mPlayButton, &QToolButton::clicked, this, &PreviewPanel::onPlayToolbuttonClicked);
    connect(mStopButton, &QToolButton::clicked, this, &PreviewPanel::onStopToolbuttonClicked);
    connect(Explorer::instance(), &IExplorer::resSelectChanged, this,
            &PreviewPanel::onResourceSelectedChanged);
}

void PreviewPanel::onPlayToolbuttonClicked()
{
    mPreviewWidget->play();
}

void PreviewPanel::onStopToolbuttonClicked()
{
    mPreviewWidget->stop();
}

void PreviewPanel::onResourceSelectedChanged(QList<IResourcePtr>)
{}

#include "PreviewWidget.h"

#include "PlayEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    mLabel = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mLabel);
    connect(PlayEngine::instance(), &IPlayEngine::playPictureChanged, this,
            &PreviewWidget::onPlayPictureChanged);
}

void PreviewWidget::setFilePath(const QString &path)
{
    QString error;
    PlayEngine::instance()->setFilePath(path, error);
}

void PreviewWidget::play()
{
    PlayEngine::instance()->play();
}

void PreviewWidget::pause()
{
    PlayEngine::instance()->pause();
}

void PreviewWidget::stop()
{
    PlayEngine::instance()->stop();
}

void PreviewWidget::onPlayPictureChanged(QImage img)
{
    if (mLabel)
        mLabel->setPixmap(QPixmap::fromImage(img));
}

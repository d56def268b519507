#pragma once

#include "IResource.h"

#include <QFrame>

class PreviewWidget;
class QLabel;
class QSlider;
class QToolButton;

// A picture area with play and stop buttons for the preview play engine.
class PreviewPanel : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget *parent = nullptr);
    PreviewWidget *previewWidget() const { return mPreviewWidget; }
    QToolButton *playButton() const { return mPlayButton; }
    QToolButton *stopButton() const { return mStopButton; }
    QLabel *timeLabel() const { return mTimeLabel; }

private Q_SLOTS:
    void onPlayToolbuttonClicked();
    void onStopToolbuttonClicked();
    void onResourceSelectedChanged(QList<IResourcePtr> reslist);

private:
    PreviewWidget *mPreviewWidget = nullptr;
    QToolButton *mPlayButton = nullptr;
    QToolButton *mStopButton = nullptr;
    QLabel *mTimeLabel = nullptr;
    QSlider *mRowSlider = nullptr;
    QSlider *mBottomSlider = nullptr;
};

#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// Shows the latest picture of the preview play engine.
class PreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent = nullptr);
    void setFilePath(const QString &path);
    void play();
    void pause();
    void stop();
    QLabel *pictureLabel() const { return mLabel; }

private Q_SLOTS:
    void onPlayPictureChanged(QImage img);

private:
    QLabel *mLabel = nullptr;
};

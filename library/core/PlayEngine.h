/*
 * Declares the engine whose public calls turn into signals, handled by its slots on mThread.
 */
#pragma once

#include "IPlayEngine.h"

#include <QMutex>
#include <QThread>

class PlayEngine : public IPlayEngine
{
    Q_OBJECT
public:
    static IPlayEngine *instance();

    bool setFilePath(const QString &path, QString &error) override;
    void play() override;
    void pause() override;
    void stop() override;

Q_SIGNALS:
    void playSignal();
    void pauseSignal();
    void stopSignal();

private Q_SLOTS:
    void onPlay();
    void onPause();
    void onStop();

private:
    PlayEngine();
    QString filePath() const;

    /* Mutable so that the const filePath() can lock it while copying mFilePath. */
    mutable QMutex mPathMutex;
    QString mFilePath;
    QThread *mThread = nullptr;
};

#pragma once

#include "EngineRunner.h"
#include "SrcFileData.h"
#include "TranscodeJob.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>

// One worker of the job pool: turns one source file into one engine run on its
// own thread, with an engine context of its own.
class DecodeThread : public QThread
{
    Q_OBJECT

public:
    // What one file's run consists of, worked out before anything is written.
    struct RunPlan
    {
        QList<QByteArray> arguments; // complete vector, entry 0 "ffmpeg"
        QStringList outputNames;     // removed again when the run fails
        QString reportedPath;
        bool runEngine = true; // false: nothing to run, result 0
        // Images: converted without the engine when the picture loads.
        bool image = false;
        QString imageOutput;
        QSize imageCap;
    };

    // Facts about the source that the vector depends on.
    struct SourceFacts
    {
        int kind = 0;
        QSize size;
        QString audioCodecName;
        bool imageAlpha = false;
    };

    explicit DecodeThread(QObject *parent = nullptr);
    ~DecodeThread() override;

    void startJob(const TranscodeJob &job);
    qint64 progressSeconds() const;
    void requestStop();
    // True from startJob until the run has ended.
    bool isBusy() const { return busy.load() || isRunning(); }

    int transcodeFile(QString &outputPath, SrcFileData file, QString outputDir, int videoMode,
                      bool limitSize, QSize maxSize, int videoQuality, int audioMode,
                      int audioSampleRate, int audioBitRate, int customQuality, int splitColumns,
                      int splitRows, bool audioInFirstTileOnly);

    static bool isTranscodableKind(QString path);
    static int appendAudioArguments(QList<QByteArray> &argv, int index, int audioMode,
                                    int audioSampleRate, int audioBitRate);
    // The picture fitted into cap (when limit is on) through libvips; null on failure.
    static QImage loadScaledImage(QString path, bool limit, QSize cap);
    static bool imageHasAlpha(QString path);

    // Where the outputs of one source file go, one path per tile in row-major order.
    static QStringList outputFileNames(QString srcFilePath, QString outputDir, QString relativeDir,
                                       int videoMode, int videoQuality, int customQuality,
                                       int audioMode, int columns, int rows);
    static QString audioFileSuffix(QString srcFilePath, int audioMode);

    // Size cap rule: s fitted into cap keeping the aspect ratio (single precision), the
    // constrained height rounded down to a multiple of 4. Unchanged when it fits.
    static QSize fitSize(QSize s, QSize cap, bool *resized);
    static int clampTiles(int n) { return qBound(1, n, 10); }
    static bool isTiledMode(int videoMode);
    // The vector and outputs of one file, from the job and the source's facts.
    static RunPlan planRun(const TranscodeJob &job, const SourceFacts &source,
                           const QStringList &outputNames, bool gpuUsable, bool gpuAtLeast7,
                           const QString &logoPath);

signals:
    void decodeBeginSignal(QVariant fileData);
    // Sent just before decodeEndSignal: the file's result, whether an output was
    // written, and the reason shown to the user when it failed or wrote nothing.
    void decodeOutcomeSignal(QVariant fileData, int result, bool written, QString reason);
    void decodeEndSignal(QVariant fileData, int result, QString sOutputFilePath,
                         int videoDecodeMode);
    void decodeProgressChanged(int value);
    void decodeError(QString message);
    void runFinishSignal();

protected:
    void run() override;

private:
    TranscodeJob job;
    std::atomic<bool> busy{false};
    std::atomic<bool> hasJob{false};
    // Set by requestStop, cleared by startJob: a stop that comes before the engine
    // has started keeps the run from starting.
    std::atomic<bool> stopRequested{false};
    std::unique_ptr<EngineRunner> engine;
    // What the last transcodeFile call left behind: whether an output was written and,
    // when none was or the run failed, why.
    bool lastWritten = false;
    QString lastReason;
};

Q_DECLARE_METATYPE(DecodeThread *)

#pragma once

#include "DecodeThread.h"
#include "SrcFileData.h"
#include "TranscodeBatch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <vector>

// The transcode job pool: a coordinator thread hands the files of a batch to four
// workers; a 300 ms timer reports the running workers' progress.
class DecdeThreadPool : public QThread
{
    Q_OBJECT

public:
    explicit DecdeThreadPool(QObject *parent = nullptr);
    ~DecdeThreadPool() override;

    // Starts a batch. A pool that was stopped (or whose batch has ended) first waits
    // for its old coordinator; a batch still in progress is not replaced (false).
    bool startDecode(const TranscodeBatch &newBatch);
    void stop();
    bool isAnyWorkerRunning() const;

    qint64 sourceDuration(QString path) const;
    qint64 totalDurationSeconds() const;
    qint64 overallProgressSeconds() const;
    const std::vector<DecodeThread *> &workerList() const { return workers; }
    // A file's result that counts as failed: any but success and a stop.
    static bool isFailure(int result) { return result != 0 && result != 255; }

signals:
    void decodeBeginSignal();
    void decodeEndSignal(int result);
    void decodeProgressChanged(qlonglong value);
    void threadDecodeOnceBeginSignal(DecodeThread *pThread, QString srcFilePath);
    void threadDecodeOnceEndSignal(DecodeThread *pThread, QString srcFilePath,
                                   QString sOutputFilePath);
    void threadDecodeOnceProgressChanged(DecodeThread *pThread, qlonglong value);
    void decodeError(QString message);
    // Sent just before threadDecodeOnceEndSignal: the file's result, whether it wrote an
    // output, and the reason to show when it failed or wrote nothing.
    void threadDecodeOnceOutcome(DecodeThread *pThread, QString srcFilePath, int result,
                                 bool written, QString reason);

protected:
    void run() override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void onDecodeOnceBeginSignal(QVariant fileData);
    void onDecodeOnceEndSignal(QVariant fileData, int result, QString outputFilePath,
                               int videoDecodeMode);
    void onDecodeThreadFinish();
    void onDecodeOutcome(QVariant fileData, int result, bool written, QString reason);

private:
    void createWorkers(int n);
    void dispatchNextJob();
    DecodeThread *findIdleWorker(const QStringList &outputs);
    size_t eligibleWorkers() const;
    QStringList expectedOutputs(const TranscodeJob &job) const;
    qint64 durationSecondsAt(int index) const;

    TranscodeBatch batch;
    std::vector<DecodeThread *> workers;
    int finishedCount = 0;
    QList<SrcFileData> finishedFiles;
    int nextIndex = 0;
    std::atomic<bool> active{false};
    std::atomic<bool> running{false};
    int timerId = 0;
    // First failure of the batch, so that its end reports it.
    int failureCode = 0;
    // Outputs of the job each worker runs (coordinator thread only).
    std::vector<QStringList> workerOutputs;
    QList<QStringList> assignedNames;
    // This batch's claim on its temporary files and names (OutputRecord).
    quint64 batchToken = 0;
    // Engine runs this batch keeps going at once (EngineRunner::planConcurrentRuns).
    int plannedRuns = 0;
    // Ended files that failed, kept out of the progress sum.
    QList<SrcFileData> failedFiles;
    // Workers whose file has ended but whose thread may still run (GUI thread only).
    QSet<DecodeThread *> endedWorkers;
};

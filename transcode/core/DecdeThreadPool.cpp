#include "DecdeThreadPool.h"

#include "MediaFileMetaProbe.h"
#include "OutputRecord.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QTimerEvent>

DecdeThreadPool::DecdeThreadPool(QObject *parent) : QThread(parent)
{
    qRegisterMetaType<SrcFileData>("SrcFileData");
    qRegisterMetaType<DecodeThread *>("DecodeThread*");
    createWorkers(4);
    timerId = startTimer(300, Qt::CoarseTimer);
    finishedCount = 0;
}

DecdeThreadPool::~DecdeThreadPool()
{
    // The coordinator stops the workers' runs and waits for them before it ends.
    running = false;
    wait();
    for (DecodeThread *worker : workers)
    {
        worker->requestStop();
        worker->wait();
    }
}

void DecdeThreadPool::createWorkers(int n)
{
    for (int i = 0; i < n; ++i)
    {
        auto *worker = new DecodeThread(this);
        workers.push_back(worker);
        connect(worker, &DecodeThread::decodeBeginSignal, this,
                &DecdeThreadPool::onDecodeOnceBeginSignal);
        connect(worker, &DecodeThread::decodeEndSignal, this,
                &DecdeThreadPool::onDecodeOnceEndSignal);
        connect(worker, &DecodeThread::decodeError, this, &DecdeThreadPool::decodeError);
        connect(worker, &DecodeThread::decodeOutcomeSignal, this,
                &DecdeThreadPool::onDecodeOutcome);
        connect(worker, &DecodeThread::runFinishSignal, this,
                &DecdeThreadPool::onDecodeThreadFinish);
    }
    workerOutputs.resize(workers.size());
}

bool DecdeThreadPool::startDecode(const TranscodeBatch &newBatch)
{
    if (isRunning())
    {
        if (running && finishedCount < batch.files.size())
        {
            qWarning("A transcode batch is still in progress; the new one is not started");
            return false;
        }
        // A stopped or finished batch: its coordinator ends once its runs have ended.
        running = false;
        wait();
    }
    // Ends of the old batch still queued for this pool are counted before the reset.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);

    running = true;
    batch = newBatch;
    finishedCount = 0;
    finishedFiles.clear();
    endedWorkers.clear();
    failedFiles.clear();
    failureCode = 0;
    nextIndex = 0;

    // Temporary files whose owner is gone go first (never those of a batch still
    // writing, in this process or another); then every file gets output names of its
    // own by the rule the job page shows, apart from the other files of this batch and
    // from the names other batches of this process hold.
    batchToken = OutputRecord::beginBatch();
    QSet<QString> folders;
    for (const SrcFileData &file : qAsConst(batch.files))
        folders << (file.relativeDir.isEmpty()
                        ? batch.outputDir
                        : batch.outputDir + QLatin1Char('/') + file.relativeDir);
    for (const QString &folder : qAsConst(folders))
        OutputRecord::removePartials(folder);
    assignedNames.clear();
    QSet<QString> claimed = OutputRecord::reservedNames();
    QStringList held;
    for (int i = 0; i < batch.files.size(); ++i)
    {
        TranscodeJob job = TranscodeJob::fromBatch(batch, i);
        job.outputNames.clear();
        const QStringList names =
            OutputRecord::choose(expectedOutputs(job), OutputRecord::sourceState(job.srcFilePath),
                                 claimed)
                .names;
        for (const QString &name : names)
            claimed << name;
        held << names;
        assignedNames << names;
    }
    OutputRecord::reserve(batchToken, held);
    // The runs this batch keeps going at once take their share of the machine from
    // the first one on.
    plannedRuns = int(qMin<size_t>(size_t(batch.files.size()), eligibleWorkers()));
    EngineRunner::planConcurrentRuns(plannedRuns);
    start(QThread::InheritPriority);
    return true;
}

void DecdeThreadPool::stop()
{
    running = false;
}

bool DecdeThreadPool::isAnyWorkerRunning() const
{
    for (DecodeThread *worker : workers)
        if (worker->isRunning())
            return true;
    return false;
}

void DecdeThreadPool::run()
{
    nextIndex = 0;
    active = true;
    emit decodeBeginSignal();
    while (running)
    {
        while (nextIndex < batch.files.size())
        {
            dispatchNextJob();
            QThread::msleep(100);
            if (!running)
                break;
        }
        while (running && isAnyWorkerRunning())
            QThread::msleep(100);
        for (DecodeThread *worker : workers)
            if (worker->isRunning())
                worker->requestStop();
        QThread::msleep(10);
    }
    // A run may still have been starting (its engine resets the stop flag): keep
    // asking until every run has ended.
    while (isAnyWorkerRunning())
    {
        for (DecodeThread *worker : workers)
            if (worker->isRunning())
                worker->requestStop();
        QThread::msleep(10);
    }
    OutputRecord::endBatch(batchToken);
    EngineRunner::planConcurrentRuns(-plannedRuns);
    plannedRuns = 0;
    active = false;
}

QStringList DecdeThreadPool::expectedOutputs(const TranscodeJob &job) const
{
    if (!job.outputNames.isEmpty())
        return job.outputNames;
    return DecodeThread::outputFileNames(job.srcFilePath, job.outputDir, job.relativeDir,
                                         job.videoMode, job.videoQuality, job.customQuality,
                                         job.audioMode, DecodeThread::clampTiles(job.splitColumns),
                                         DecodeThread::clampTiles(job.splitRows));
}

size_t DecdeThreadPool::eligibleWorkers() const
{
    // The encoder modes 0 to 3 run one file at a time, on the first worker.
    return unsigned(batch.videoMode) <= 3 ? 1 : workers.size();
}

DecodeThread *DecdeThreadPool::findIdleWorker(const QStringList &outputs)
{
    // Two files that would write the same output never run at the same time: the
    // later one waits until the earlier has ended.
    for (size_t i = 0; i < workers.size(); ++i)
    {
        if (!workers[i]->isRunning())
            continue;
        for (const QString &name : outputs)
            if (workerOutputs[i].contains(name))
                return nullptr;
    }
    const size_t eligible = eligibleWorkers();
    for (size_t i = 0; i < eligible; ++i)
        if (!workers[i]->isRunning())
            return workers[i];
    return nullptr;
}

void DecdeThreadPool::dispatchNextJob()
{
    if (batch.files.isEmpty() || nextIndex >= batch.files.size())
        return;
    TranscodeJob job = TranscodeJob::fromBatch(batch, nextIndex);
    job.outputNames = assignedNames.value(nextIndex);
    job.batch = batchToken;
    const QStringList outputs = expectedOutputs(job);
    DecodeThread *worker = findIdleWorker(outputs);
    if (!worker)
        return;
    for (size_t i = 0; i < workers.size(); ++i)
        if (workers[i] == worker)
            workerOutputs[i] = outputs;
    worker->startJob(job);
    ++nextIndex;
}

void DecdeThreadPool::onDecodeOnceBeginSignal(QVariant fileData)
{
    const SrcFileData file = fileData.value<SrcFileData>();
    auto *worker = qobject_cast<DecodeThread *>(sender());
    endedWorkers.remove(worker);
    emit threadDecodeOnceBeginSignal(worker, file.srcFilePath);
}

void DecdeThreadPool::onDecodeOnceEndSignal(QVariant fileData, int result, QString outputFilePath,
                                            int videoDecodeMode)
{
    Q_UNUSED(videoDecodeMode)
    const SrcFileData file = fileData.value<SrcFileData>();
    auto *worker = qobject_cast<DecodeThread *>(sender());
    // Its file now counts whole; the thread may still be winding down.
    endedWorkers.insert(worker);
    emit threadDecodeOnceEndSignal(worker, file.srcFilePath, outputFilePath);
    ++finishedCount;
    finishedFiles.append(file);
    if (result != 0 && failureCode == 0)
        failureCode = result;
    if (finishedCount >= batch.files.size())
        emit decodeEndSignal(result != 0 ? result : failureCode);
}

void DecdeThreadPool::onDecodeThreadFinish()
{}

void DecdeThreadPool::onDecodeOutcome(QVariant fileData, int result, bool written, QString reason)
{
    const SrcFileData file = fileData.value<SrcFileData>();
    if (isFailure(result))
        failedFiles.append(file);
    emit threadDecodeOnceOutcome(qobject_cast<DecodeThread *>(sender()), file.srcFilePath, result,
                                 written, reason);
}

void DecdeThreadPool::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId)
        return;
    for (DecodeThread *worker : workers)
        if (worker->isRunning())
            emit threadDecodeOnceProgressChanged(worker, worker->progressSeconds());
}

qint64 DecdeThreadPool::sourceDuration(QString path) const
{
    const qint64 ms = MediaFileMetaProbe::instance()->duration(path);
    return ms > 0 ? ms / 1000 : 0;
}

qint64 DecdeThreadPool::durationSecondsAt(int index) const
{
    return index >= 0 && index < batch.durations.size() ? batch.durations.at(index) / 1000 : 0;
}

qint64 DecdeThreadPool::totalDurationSeconds() const
{
    qint64 total = 0;
    for (int i = 0; i < batch.files.size(); ++i)
        total += durationSecondsAt(i);
    return total;
}

qint64 DecdeThreadPool::overallProgressSeconds() const
{
    qint64 total = 0;
    QList<SrcFileData> failed = failedFiles;
    for (const SrcFileData &done : finishedFiles)
    {
        if (failed.removeOne(done))
            continue;
        const int index = batch.files.indexOf(done);
        if (index >= 0)
            total += durationSecondsAt(index);
    }
    for (DecodeThread *worker : workers)
        if (worker->isRunning() && !endedWorkers.contains(worker))
            total += worker->progressSeconds();
    return total;
}

#pragma once

#include "TranscodeBatch.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What one worker receives for one file of a batch.
struct TranscodeJob
{
    QString srcFilePath;
    QString relativeDir;
    QString outputDir;
    int videoMode = 0;
    int videoQuality = 0;
    int audioMode = 0;
    int audioSampleRate = 0;
    int audioBitRate = 0;
    bool limitSize = false;
    QSize maxSize;
    int customQuality = 50;
    int splitColumns = 1;
    int splitRows = 1;
    bool audioInFirstTileOnly = false;
    // Output names the pool chose for this file within its batch; empty: the names
    // follow from the options alone.
    QStringList outputNames;
    // The batch whose temporary files these are (OutputRecord::beginBatch); 0: none.
    quint64 batch = 0;

    static TranscodeJob fromBatch(const TranscodeBatch &batch, int index)
    {
        TranscodeJob job;
        const SrcFileData &file = batch.files.at(index);
        job.srcFilePath = file.srcFilePath;
        job.relativeDir = file.relativeDir;
        job.outputDir = batch.outputDir;
        job.videoMode = batch.videoMode;
        job.videoQuality = batch.videoQuality;
        job.audioMode = batch.audioMode;
        job.audioSampleRate = batch.audioSampleRate;
        job.audioBitRate = batch.audioBitRate;
        job.limitSize = batch.limitSize;
        job.maxSize = batch.maxSize;
        job.customQuality = batch.customQuality;
        job.splitColumns = batch.splitColumns;
        job.splitRows = batch.splitRows;
        job.audioInFirstTileOnly = batch.audioInFirstTileOnly;
        return job;
    }
};

#pragma once

#include "SrcFileData.h"

#include <QList>
#include <QSize>
#include <QString>

// The files the user started together and their one set of output options.
struct TranscodeBatch
{
    QList<SrcFileData> files;
    QList<qint64> durations; // milliseconds, same order as files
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
};

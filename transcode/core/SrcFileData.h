#pragma once

#include <QMetaType>
#include <QString>

// One source file of a batch and the sub-folder of the output folder for its outputs.
struct SrcFileData
{
    QString srcFilePath;
    QString relativeDir;

    bool operator==(const SrcFileData &other) const
    {
        return srcFilePath == other.srcFilePath && relativeDir == other.relativeDir;
    }
};

Q_DECLARE_METATYPE(SrcFileData)

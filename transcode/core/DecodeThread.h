#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

// One worker of the job pool: turns one source file into one engine run.
class DecodeThread : public QThread
{
    Q_OBJECT

public:
    explicit DecodeThread(QObject *parent = nullptr);
    ~DecodeThread() override;

    // Where the outputs of one source file go, one path per tile in row-major order.
    static QStringList outputFileNames(QString srcFilePath, QString outputDir, QString relativeDir,
                                       int videoMode, int videoQuality, int customQuality,
                                       int audioMode, int columns, int rows);
    static QString audioFileSuffix(QString srcFilePath, int audioMode);
    static bool imageHasAlpha(QString path);
};

/*
 * Turns one source file into its output files on a thread of its own. startJob() stores the job
 * and starts the thread; run() reports the begin, calls transcodeFile() and reports the outcome
 * and then the end. transcodeFile() gathers the facts about the source, has planRun() build the
 * engine's arguments, and writes to temporary files that get their final names once the run has
 * succeeded and the source is unchanged. The pool calls outputFileNames() too, to give the files
 * of a batch names of their own. Progress queries and stop requests come from other threads while
 * a run is going on.
 */
#include "DecodeThread.h"

#include "FileType.h"
#include "GpuCapability.h"
#include "MediaFileMetaProbe.h"
#include "OutputRecord.h"
#include "TranscodeModes.h"
#include "VipsPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
QByteArray number(int n)
{
    return QByteArray::number(n);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QByteArray cropFilter(int w, int h, int x, int y)
{
    return utf8(QStringLiteral("crop=%1:%2:%3:%4").arg(w).arg(h).arg(x).arg(y));
}

QByteArray scaleFilter(const QSize &size)
{
    return utf8(QStringLiteral("scale=w=%1:h=%2").arg(size.width()).arg(size.height()));
}

// Maps 0..100 to 30..4, since a lower CRF or QP means better quality: 100 gives 4, 75 gives 4 +
// 650 / 100 = 10, and 0 gives 30. Values outside the range are clamped first.
int customQualityValue(int customQuality)
{
    const int v = qBound(0, customQuality, 100);
    return 4 + ((100 - v) * 26) / 100;
}

// Quality argument of a preset index: fixed values for 0 and 1 (and unknown
// indexes), the custom value for 2.
QByteArray presetValue(int videoQuality, int q0, int q1, int customQuality)
{
    switch (videoQuality)
    {
    case 1:
        return number(q1);
    case 2:
        return number(customQualityValue(customQuality));
    default:
        return number(q0);
    }
}

// Input 1 is the logo and input 0 the video, so the logo must be the second "-i". It is scaled to
// half the video's width with its own aspect ratio, made 70 percent opaque and centred.
const char kLogoGraph[] =
    "[1][0]scale2ref=h=ow/mdar:w=iw/2[logo][content];[logo]format=argb,colorchannelmixer=aa=0.7["
    "logo transparent];[content][logo transparent]overlay=(main_w-w)/2:(main_h-h)/2";
} // namespace

DecodeThread::DecodeThread(QObject *parent) : QThread(parent), engine(EngineRunner::create())
{}

// Destroying a QThread that still runs is fatal, so the destructor waits; asking for a stop first
// keeps that wait from lasting a whole file.
DecodeThread::~DecodeThread()
{
    requestStop();
    wait();
}

// The job is stored before start(), so run() finds it complete. The busy flag drops shortly before
// the thread ends, and start() has no effect on a thread that still runs; callers should therefore
// go by isRunning(), as the pool does when it looks for an idle worker.
void DecodeThread::startJob(const TranscodeJob &newJob)
{
    if (isBusy())
        return;
    job = newJob;
    // A stop meant for the previous job must not end this one.
    stopRequested = false;
    // The last run's progress must not show as the new file's.
    engine->resetProgress();
    hasJob = true;
    // Set here and not just in run(), so that a second call is refused even before the new thread
    // gets going.
    busy = true;
    start(QThread::InheritPriority);
}

qint64 DecodeThread::progressSeconds() const
{
    return engine->progressSeconds();
}

// Covers three moments: clearing hasJob keeps run() from taking up a job it has not reached,
// stopRequested ends a job that is still preparing, and the engine's own request ends a run in
// progress. It returns at once; callers that need the thread to be over must wait.
void DecodeThread::requestStop()
{
    hasJob = false;
    stopRequested = true;
    engine->requestStop();
}

void DecodeThread::run()
{
    busy = true;
    if (hasJob)
    {
        const SrcFileData file{job.srcFilePath, job.relativeDir};
        const QVariant data = QVariant::fromValue(file);
        QString outputPath;
        emit decodeBeginSignal(data);
        int result;
        // Cleared here as well as in transcodeFile(), because a file of an unsupported kind never
        // gets there and would otherwise report the last file's values.
        lastWritten = false;
        lastReason.clear();
        if (!isTranscodableKind(file.srcFilePath))
        {
            lastReason = QStringLiteral("%1%2").arg(tr("不支持文件解码:"), file.srcFilePath);
            emit decodeError(lastReason);
            result = -1;
        }
        else
        {
            result = transcodeFile(outputPath, file, job.outputDir, job.videoMode, job.limitSize,
                                   job.maxSize, job.videoQuality, job.audioMode,
                                   job.audioSampleRate, job.audioBitRate, job.customQuality,
                                   job.splitColumns, job.splitRows, job.audioInFirstTileOnly);
        }
        // The outcome goes out before the end: the pool emits its batch end while handling the
        // last file's end signal, and by then the failures must have been counted.
        emit decodeOutcomeSignal(data, result, lastWritten, lastReason);
        emit decodeEndSignal(data, result, outputPath, job.videoMode);
    }
    busy = false;
    // Sent even if a stop took the job away before it began; in that case it is the run's one
    // signal.
    emit runFinishSignal();
}

bool DecodeThread::isTranscodableKind(QString path)
{
    const FileType type = getFileType(path);
    return type == FileTypeVideo || type == FileTypeImage || type == FileTypeAudio;
}

// Must name the same modes that planRun() sends through perOutput. outputFileNames() gives one
// name per tile just for these, and a mode missing here would leave the further tiles without a
// name.
bool DecodeThread::isTiledMode(int videoMode)
{
    switch (VideoTranscodeMode(videoMode))
    {
    case VideoTranscodeMode::Hvc:
    case VideoTranscodeMode::H265:
    case VideoTranscodeMode::H265Gpu:
    case VideoTranscodeMode::Hap:
        return true;
    default:
        return false;
    }
}

// Shrinks s to fit into cap with its aspect ratio kept, and never enlarges. A size or cap with a
// side of zero or less returns s as it is. The flag is set to true but never cleared, so callers
// start it at false.
QSize DecodeThread::fitSize(QSize s, QSize cap, bool *resized)
{
    QSize t = s;
    if (s.width() > 0 && s.height() > 0 && cap.width() > 0 && cap.height() > 0)
    {
        // Single precision on purpose: 1920 x 1080 into 1280 x 720 gives 720, not 719.
        const float a = float(s.width()) / float(s.height());
        const float b = float(cap.width()) / float(cap.height());
        // With a >= b the width is the tighter side: if it fits, the height does too. Otherwise
        // the height decides in the same way.
        if (a >= b && s.width() > cap.width())
        {
            t.setWidth(cap.width());
            const float h = float(cap.width()) / a;
            // The height is cut to a multiple of 4: 2560 x 1350 into 1280 x 720 gives 675, which
            // becomes 672.
            t.setHeight(int(h) / 4 * 4);
            *resized = true;
        }
        else if (a < b && s.height() > cap.height())
        {
            t.setHeight(cap.height() / 4 * 4);
            // Derived from the height already rounded, so the ratio holds for the final size. 1080
            // x 1920 into 1280 x 720 gives 405 x 720; the odd width is left to align() in
            // planRun().
            const float w = float(t.height()) * a;
            t.setWidth(int(w));
            *resized = true;
        }
    }
    return t;
}

// Inserts the options at index and returns the position after the last one. Aac with sample rate
// code 2 and bit rate code 2 adds "-acodec aac -ar 48000 -b:a 256000". Modes without a case of
// their own also encode to AAC.
int DecodeThread::appendAudioArguments(QList<QByteArray> &argv, int index, int audioMode,
                                       int audioSampleRate, int audioBitRate)
{
    QList<QByteArray> add;
    switch (AudioTranscodeMode(audioMode))
    {
    case AudioTranscodeMode::None:
        add << "-an";
        break;
    case AudioTranscodeMode::Copy:
        add << "-acodec"
            << "copy";
        break;
    default: {
        const char *codec = audioMode == int(AudioTranscodeMode::Mp3)   ? "mp3"
                            : audioMode == int(AudioTranscodeMode::Pcm) ? "pcm_s16le"
                                                                        : "aac";
        add << "-acodec" << codec;
        switch (audioSampleRate)
        {
        case 1:
            add << "-ar"
                << "96000";
            break;
        case 2:
            add << "-ar"
                << "48000";
            break;
        case 3:
            add << "-ar"
                << "44100";
            break;
        // Any other code leaves "-ar" out, so no sample rate is forced.
        default:
            break;
        }
        switch (audioBitRate)
        {
        case 0:
            add << "-b:a"
                << "1024000";
            break;
        case 2:
            add << "-b:a"
                << "256000";
            break;
        // Code 1 and unknown codes share this bit rate.
        default:
            add << "-b:a"
                << "320000";
            break;
        }
        break;
    }
    }
    for (const QByteArray &a : qAsConst(add))
        argv.insert(index++, a);
    return index;
}

// Works from its arguments alone and touches no file. transcodeFile() relies on this and calls it
// twice, first with the final names to learn what the run will do, then with the temporary names
// to get the arguments that are really used.
DecodeThread::RunPlan DecodeThread::planRun(const TranscodeJob &job, const SourceFacts &source,
                                            const QStringList &outputNames, bool gpuUsable,
                                            bool gpuAtLeast7, const QString &logoPath)
{
    RunPlan plan;
    plan.outputNames = outputNames;
    QList<QByteArray> &argv = plan.arguments;
    // The list follows the conventions of main(), so the program name comes first. FFmpeg applies
    // output options to the next output file named, which is why the codec, filter and audio
    // options below precede their "-y" and path.
    argv << "ffmpeg"
         << "-i" << utf8(job.srcFilePath);

    const int columns = clampTiles(job.splitColumns);
    const int rows = clampTiles(job.splitRows);
    const bool tiled = columns * rows >= 2;
    const QSize s = source.size;
    const QString first = outputNames.value(0);

    // Size cap.
    bool limit = job.limitSize;
    QSize cap = job.maxSize;
    // An image without a limit of its own is still held to 12000 x 12000; videos are not.
    if (!job.limitSize && source.kind == FileTypeImage)
    {
        cap = QSize(12000, 12000);
        limit = true;
    }
    bool resized = false;
    QSize t = limit ? fitSize(s, cap, &resized) : s;

    // Rounds both sides down to a multiple of step: 405 x 720 with step 2 becomes 404 x 720. The
    // flag is raised on a change, so that the scale filter is added even if the size cap did
    // nothing.
    auto align = [](QSize size, int step, bool *changed) {
        if (size.width() % step)
        {
            size.setWidth(size.width() - size.width() % step);
            *changed = true;
        }
        if (size.height() % step)
        {
            size.setHeight(size.height() - size.height() % step);
            *changed = true;
        }
        return size;
    };

    if (source.kind == FileTypeImage)
    {
        // The picture loader comes first and uses imageCap and imageOutput. The arguments built
        // here serve when it cannot load the image.
        plan.image = true;
        plan.imageCap = cap;
        // Keeps the folder and base name but picks the suffix by alpha, since JPEG cannot store
        // transparency.
        plan.imageOutput = QFileInfo(first).path() + QLatin1Char('/') +
                           QFileInfo(first).completeBaseName() + QLatin1Char('.') +
                           (source.imageAlpha ? QStringLiteral("png") : QStringLiteral("jpg"));
        plan.outputNames = QStringList{plan.imageOutput};
        if (source.imageAlpha)
            argv << "-pix_fmt"
                 << "rgba";
        if (resized)
            argv << "-vf" << scaleFilter(t);
        argv << "-y" << utf8(plan.imageOutput);
        return plan;
    }

    if (source.kind == FileTypeAudio)
    {
        // An audio source with audio switched off leaves nothing to write, so the engine is not
        // run.
        if (job.audioMode == int(AudioTranscodeMode::None))
        {
            plan.runEngine = false;
            return plan;
        }
        appendAudioArguments(argv, argv.size(), job.audioMode, job.audioSampleRate,
                             job.audioBitRate);
        argv << "-y" << utf8(first);
        return plan;
    }

    // Video.
    const int mode = job.videoMode;
    // Hap stores 4 x 4 pixel blocks, so it needs sides divisible by 4; the 4:2:0 formats need even
    // ones. A width of 1922 becomes 1920 for Hap and stays as it is for the others.
    t = align(t, mode == int(VideoTranscodeMode::Hap) ? 4 : 2, &resized);

    auto audio = [&]() {
        appendAudioArguments(argv, argv.size(), job.audioMode, job.audioSampleRate,
                             job.audioBitRate);
    };
    // One output per tile, or one output with the scale filter when resized.
    auto perOutput = [&](QSize tile, const std::function<void()> &encoder,
                         const std::function<void()> &tail) {
        if (!tiled)
        {
            encoder();
            if (resized)
                argv << "-vf" << scaleFilter(t);
            audio();
            tail();
            argv << "-y" << utf8(first);
            return;
        }
        // The options are repeated for each tile, as they count just for the next output. With
        // 3840 x 2160 in 2 x 2 tiles, row 1 and column 0 crops 1920 x 1080 at 0,1080 and takes
        // name 1 * 2 + 0 = 2, so the names must be ordered row by row.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                encoder();
                argv << "-vf"
                     << cropFilter(tile.width(), tile.height(), c * tile.width(),
                                   r * tile.height());
                audio();
                tail();
                argv << "-y" << utf8(outputNames.value(r * columns + c));
            }
    };
    const auto nothing = [] {};
    const auto comment = [&] {
        argv << "-metadata"
             << "comment=Vantrel";
    };

    switch (VideoTranscodeMode(mode))
    {
    // Tiles are encoded as 4:2:0, which needs even sizes whatever the source's format.
    case VideoTranscodeMode::Hvc:
        // Dividing and then rounding to even can leave a strip at the right or bottom out of the
        // tiles: 1366 pixels in four columns give 341, rounded to 340, and 6 pixels remain.
        perOutput(
            QSize(s.width() / columns / 2 * 2, s.height() / rows / 2 * 2),
            [&] {
                argv << "-vcodec"
                     << "hvc"
                     << "-use_cpu" << (gpuUsable ? "0" : "1") << "-quality"
                     << (job.videoQuality == 1   ? "85"
                         : job.videoQuality == 2 ? "95"
                                                 : "65")
                     << "-pix_fmt"
                     << "yuv420p";
            },
            nothing);
        break;
    case VideoTranscodeMode::H265:
        perOutput(
            QSize(s.width() / columns / 2 * 2, s.height() / rows / 2 * 2),
            [&] {
                // Preset 0 gives CRF 22, preset 1 gives 16, and preset 2 takes the custom value,
                // such as 10 for a quality of 75.
                argv << "-vcodec"
                     << "libx265"
                     << "-profile:v"
                     << "main"
                     << "-preset"
                     << "superfast"
                     << "-crf" << presetValue(job.videoQuality, 22, 16, job.customQuality)
                     << "-pix_fmt"
                     << "yuv420p";
            },
            comment);
        break;
    case VideoTranscodeMode::H265Gpu:
        perOutput(
            QSize(s.width() / columns / 2 * 2, s.height() / rows / 2 * 2),
            [&] {
                argv << "-vcodec"
                     << "hevc_nvenc";
                // B-frames are requested just for the newer devices, as older NVENC hardware does
                // not offer them for HEVC.
                if (gpuAtLeast7)
                    argv << "-bf"
                         << "3";
                argv << "-profile:v"
                     << "main"
                     << "-preset"
                     << "fast"
                     << "-qp" << presetValue(job.videoQuality, 26, 18, job.customQuality)
                     << "-pix_fmt"
                     << "yuv420p";
            },
            comment);
        break;
    case VideoTranscodeMode::Hap:
        // Tiles are cut to multiples of 4 here, for the same block size that the untiled picture
        // is aligned to.
        perOutput(
            QSize(s.width() / columns / 4 * 4, s.height() / rows / 4 * 4),
            [&] {
                argv << "-vcodec"
                     << "hap"
                     << "-format"
                     << (job.videoQuality == 1   ? "hap_alpha"
                         : job.videoQuality == 2 ? "hap_q"
                                                 : "hap")
                     << "-chunks"
                     << "8";
            },
            nothing);
        break;
    case VideoTranscodeMode::H264:
        argv << "-vcodec"
             << "libx264"
             << "-g"
             << "10"
             << "-profile:v"
             << "baseline"
             << "-preset"
             << "ultrafast"
             << "-crf" << presetValue(job.videoQuality, 20, 16, job.customQuality) << "-pix_fmt"
             << "yuv420p";
        if (resized)
            argv << "-vf" << scaleFilter(t);
        audio();
        argv << "-y" << utf8(first);
        plan.reportedPath = first;
        break;
    // A copied stream is not decoded, so it cannot be filtered; the size limit has no effect here.
    case VideoTranscodeMode::Copy:
        argv << "-vcodec"
             << "copy";
        audio();
        argv << "-y" << utf8(first);
        plan.reportedPath = first;
        break;
    case VideoTranscodeMode::NoVideo:
        plan.reportedPath = first;
        // Without an audio stream there is nothing to extract. transcodeFile() then returns before
        // it creates a temporary file.
        if (source.audioCodecName.isEmpty())
        {
            plan.runEngine = false;
            break;
        }
        argv << "-vn";
        audio();
        argv << "-y" << utf8(first);
        break;
    // A small preview with fixed audio settings; the job's audio options are not used.
    case VideoTranscodeMode::PreviewWithLogo: {
        bool previewResized = false;
        QSize preview = fitSize(s, QSize(800, 800), &previewResized);
        // 1920 x 1080 fits into 800 x 800 as 800 x 448, the height of 450 being cut to a multiple
        // of 4. A source that already fits uses the size worked out above, which is even as 4:2:0
        // requires.
        if (previewResized)
            preview = align(preview, 2, &previewResized);
        else
            preview = t;
        argv << "-i" << utf8(logoPath) << "-vcodec"
             << "libx264"
             << "-crf"
             << "34"
             << "-pix_fmt"
             << "yuv420p"
             << "-r"
             << "10"
             << "-filter_complex" << kLogoGraph << "-s"
             << utf8(QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height())) << "-c:a"
             << "aac"
             << "-ar"
             << "48000"
             << "-b:a"
             << "64000"
             << "-y" << utf8(first);
        plan.reportedPath = first;
        break;
    }
    default:
        break;
    }
    return plan;
}

// Returns 0 on success, 255 after a stop before the engine run, and otherwise the code of the
// failure. Success does not mean that a file exists: lastWritten tells that, and lastReason says
// why when nothing was written.
int DecodeThread::transcodeFile(QString &outputPath, SrcFileData file, QString outputDir,
                                int videoMode, bool limitSize, QSize maxSize, int videoQuality,
                                int audioMode, int audioSampleRate, int audioBitRate,
                                int customQuality, int splitColumns, int splitRows,
                                bool audioInFirstTileOnly)
{
    outputPath.clear();
    lastWritten = false;
    lastReason.clear();
    if (!file.relativeDir.isEmpty())
        QDir().mkpath(outputDir + QLatin1Char('/') + file.relativeDir);
    if (!QFileInfo::exists(file.srcFilePath))
    {
        lastReason = tr("源文件不存在");
        return 1;
    }

    TranscodeJob j;
    j.srcFilePath = file.srcFilePath;
    j.relativeDir = file.relativeDir;
    j.outputDir = outputDir;
    j.videoMode = videoMode;
    j.limitSize = limitSize;
    j.maxSize = maxSize;
    j.videoQuality = videoQuality;
    j.audioMode = audioMode;
    j.audioSampleRate = audioSampleRate;
    j.audioBitRate = audioBitRate;
    j.customQuality = customQuality;
    j.splitColumns = splitColumns;
    j.splitRows = splitRows;
    j.audioInFirstTileOnly = audioInFirstTileOnly;

    MediaFileMetaProbe *probe = MediaFileMetaProbe::instance();
    SourceFacts source;
    source.kind = getFileType(file.srcFilePath);
    source.size = probe->videoSize(file.srcFilePath);
    probe->audioCodecName(file.srcFilePath, source.audioCodecName);
    if (source.kind == FileTypeImage)
        source.imageAlpha = imageHasAlpha(file.srcFilePath);
    // The source as it is before the run: a source that changes meanwhile (still being
    // copied, edited, deleted) gives no output that would count as made from it.
    const OutputRecord::Source before = OutputRecord::sourceState(file.srcFilePath);
    // The pool's names for this file within the batch, else the names of the options.
    QStringList names = job.srcFilePath == file.srcFilePath && job.relativeDir == file.relativeDir
                            ? job.outputNames
                            : QStringList();
    // With no names from the pool, as in a run outside a batch, they are chosen here, taking into
    // account those that running batches hold.
    if (names.isEmpty())
        names =
            OutputRecord::choose(outputFileNames(file.srcFilePath, outputDir, file.relativeDir,
                                                 videoMode, videoQuality, customQuality, audioMode,
                                                 clampTiles(splitColumns), clampTiles(splitRows)),
                                 before, OutputRecord::reservedNames())
                .names;

    // A run outside a batch owns its temporary files for as long as it lasts.
    quint64 batch = job.batch;
    // Ends the batch on whichever return is taken. In a pool job the id stays 0 and nothing is
    // ended, because that token belongs to the pool, which ends it after all its runs.
    struct OwnBatch
    {
        quint64 id = 0;
        ~OwnBatch()
        {
            if (id)
                OutputRecord::endBatch(id);
        }
    } ownBatch;
    if (batch == 0)
        batch = ownBatch.id = OutputRecord::beginBatch();

    // The plan is made for placeholder names; the temporary files are created only when
    // something is written.
    GpuCapability *gpu = GpuCapability::instance();
    const RunPlan draft =
        planRun(j, source, names, gpu->isUsable(), gpu->computeCapabilityAtLeast7(),
                QCoreApplication::applicationDirPath() + QStringLiteral("/resources/logo.png"));
    if (!draft.reportedPath.isEmpty())
        outputPath = draft.reportedPath;
    // Nothing to do counts as success. No temporary file exists yet, so there is nothing to clean
    // up.
    if (!draft.runEngine)
    {
        lastReason = source.kind == FileTypeAudio ? tr("未选择音频输出，没有写入文件")
                                                  : tr("源文件没有音频，没有写入文件");
        return 0;
    }
    // The images' output name follows the picture.
    if (draft.image)
        names = draft.outputNames;

    // Everything is written under temporary names of the program's own and moved to
    // the final names once complete.
    if (!names.isEmpty())
        QDir().mkpath(QFileInfo(names.first()).absolutePath());
    // Runs parallel to names: entry i is the temporary file of names[i]. The messages, the commit
    // and the reported path all depend on this order.
    QStringList partials;
    auto removePartials = [&partials] {
        for (const QString &name : qAsConst(partials))
            QFile::remove(name);
    };
    // For an image the names must already carry the png or jpg suffix, because the second plan
    // derives its output from the temporary name. If one file cannot be created, those made before
    // it are removed.
    for (const QString &name : qAsConst(names))
    {
        QString error;
        const QString partial = OutputRecord::createPartial(name, batch, &error);
        if (partial.isEmpty())
        {
            removePartials();
            lastReason = tr("无法写入输出文件:") + name + QLatin1Char('\n') + error;
            return 1;
        }
        partials << partial;
    }
    const RunPlan plan =
        planRun(j, source, partials, gpu->isUsable(), gpu->computeCapabilityAtLeast7(),
                QCoreApplication::applicationDirPath() + QStringLiteral("/resources/logo.png"));
    // Messages name the outputs, never the temporary files.
    auto finalNames = [&](QString text) {
        for (int i = 0; i < partials.size(); ++i)
            text.replace(partials.at(i), names.value(i));
        return text;
    };

    // The common end of the picture and engine routes. The source is compared with its state
    // before the run first, so that an output of a half-copied or edited source is dropped and not
    // committed.
    auto finish = [&]() {
        const OutputRecord::Source after = OutputRecord::sourceState(file.srcFilePath);
        if (after != before)
        {
            removePartials();
            lastReason = after.exists ? tr("源文件在转码期间发生了变化，输出没有保存")
                                      : tr("源文件在转码期间被删除，输出没有保存");
            return 1;
        }
        QStringList finals;
        QString error;
        if (!OutputRecord::commit(partials, names, before, &finals, &error))
        {
            removePartials();
            lastReason = tr("无法写入输出文件:") + names.value(0) +
                         (error.isEmpty() ? QString() : QLatin1Char('\n') + error);
            return 1;
        }
        // The plan knows the temporary path, so its position is looked up to report the final name
        // in its place.
        if (!plan.reportedPath.isEmpty())
            outputPath = finals.value(partials.indexOf(plan.reportedPath));
        lastWritten = !finals.isEmpty();
        return 0;
    };

    if (plan.image)
    {
        // The limit is passed as true because imageCap is set in either case, to the job's limit
        // or the default one.
        const QImage picture = loadScaledImage(file.srcFilePath, true, plan.imageCap);
        // A null picture is no error yet: control falls through to the engine, which tries the
        // same file with the planned arguments.
        if (!picture.isNull())
        {
            const bool png = plan.imageOutput.endsWith(QLatin1String(".png"));
            if (picture.save(plan.imageOutput, png ? "PNG" : "JPG", 90))
                return finish();
            removePartials();
            lastReason = tr("无法写入输出文件:") + names.value(0);
            return 1;
        }
    }

    // A stop that came before the run started: the engine would reset it.
    if (stopRequested)
    {
        removePartials();
        // The pool's isFailure() takes 255 for a stop, so the file is not counted as failed.
        return 255;
    }
    // The strings own the characters that argv points to, so they must stay unchanged until the
    // engine returns. The closing null pointer is not part of the count, as with main().
    std::vector<QByteArray> strings(plan.arguments.begin(), plan.arguments.end());
    std::vector<char *> argv;
    argv.reserve(strings.size() + 1);
    for (QByteArray &a : strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int result = engine->run(int(strings.size()), argv.data());
    if (result != 0)
    {
        // Whatever the tiles hold by now is discarded: a failed or stopped run leaves no partial
        // set of outputs.
        removePartials();
        lastReason = finalNames(engine->lastError());
        if (lastReason.isEmpty())
            lastReason = tr("转码引擎返回错误码 %1").arg(result);
        return result;
    }
    return finish();
}

// Gives a null image if the size cannot be read, which sends transcodeFile() on to the engine.
QImage DecodeThread::loadScaledImage(QString path, bool limit, QSize cap)
{
    const QSize size = VipsPicture::size(path);
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    bool resized = false;
    const QSize target = limit ? fitSize(size, cap, &resized) : size;
    return VipsPicture::thumbnail(path, target.width(), target.height());
}

// Asks the reader for the pixel format instead of decoding the picture. A format that is not
// listed, including that of an unreadable file, counts as having no alpha and leads to a jpg name.
bool DecodeThread::imageHasAlpha(QString path)
{
    switch (QImageReader(path).imageFormat())
    {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

QString DecodeThread::audioFileSuffix(QString srcFilePath, int audioMode)
{
    switch (AudioTranscodeMode(audioMode))
    {
    case AudioTranscodeMode::Mp3:
        return QStringLiteral("mp3");
    case AudioTranscodeMode::Pcm:
        return QStringLiteral("wav");
    // A copied stream keeps its codec, so the file type has to suit it: pcm_s16le gives wav, wmav2
    // gives wma and flac stays flac. A codec not handled here, or an empty name, goes into mov.
    case AudioTranscodeMode::Copy: {
        QString name;
        MediaFileMetaProbe::instance()->audioCodecName(srcFilePath, name);
        name = name.toLower();
        if (name == QLatin1String("aac"))
            return QStringLiteral("m4a");
        for (const char *same : {"mp3", "ac3", "ape", "alac", "flac"})
            if (name == QLatin1String(same))
                return name;
        if (name.startsWith(QLatin1String("pcm")))
            return QStringLiteral("wav");
        if (name.startsWith(QLatin1String("wma")))
            return QStringLiteral("wma");
        return QStringLiteral("mov");
    }
    default:
        return QStringLiteral("m4a");
    }
}

// Builds the names from the options alone; existing files and names in use are dealt with by
// OutputRecord::choose(). With TAG for the translated tag, clip.mp4 in mode H265 with custom
// quality 75 gives clip_TAG_H265_Q75.mov, and in 1 x 2 tiles clip_TAG_H265_Q75_1_1.mov and
// clip_TAG_H265_Q75_1_2.mov.
QStringList DecodeThread::outputFileNames(QString srcFilePath, QString outputDir,
                                          QString relativeDir, int videoMode, int videoQuality,
                                          int customQuality, int audioMode, int columns, int rows)
{
    const QString base = QFileInfo(srcFilePath).completeBaseName();
    QString tag = tr("Vantrel优化");
    QString suffix;
    switch (getFileType(srcFilePath))
    {
    case FileTypeVideo: {
        suffix = QStringLiteral("mov");
        // Preset 0 and unknown presets add nothing, so their names end with the mode.
        auto qualityTag = [&](const QString &high) {
            if (videoQuality == 1)
                tag += high;
            else if (videoQuality == 2)
                tag += QStringLiteral("_Q%1").arg(customQuality);
        };
        switch (VideoTranscodeMode(videoMode))
        {
        case VideoTranscodeMode::Hvc:
            tag += QStringLiteral("_HVC");
            qualityTag(tr("_高质量"));
            suffix = QStringLiteral("avi");
            break;
        case VideoTranscodeMode::H265:
            tag += QStringLiteral("_H265");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::H265Gpu:
            tag += QStringLiteral("_H265GPU");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::H264:
            tag += QStringLiteral("_H264");
            qualityTag(tr("_高质量"));
            break;
        case VideoTranscodeMode::Hap:
            tag += QStringLiteral("_HAP");
            if (videoQuality == 1)
                tag += tr("_透明");
            else if (videoQuality == 2)
                tag += tr("Q");
            break;
        case VideoTranscodeMode::Copy:
            tag += QStringLiteral("_复制");
            break;
        // The output holds just sound here, so the suffix follows the audio mode and not the video
        // container.
        case VideoTranscodeMode::NoVideo:
            switch (AudioTranscodeMode(audioMode))
            {
            case AudioTranscodeMode::Aac:
                suffix = QStringLiteral("m4a");
                break;
            case AudioTranscodeMode::Mp3:
                suffix = QStringLiteral("mp3");
                break;
            case AudioTranscodeMode::Pcm:
                suffix = QStringLiteral("wav");
                break;
            case AudioTranscodeMode::Copy:
                suffix = audioFileSuffix(srcFilePath, audioMode);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        break;
    }
    case FileTypeImage:
        suffix = imageHasAlpha(srcFilePath) ? QStringLiteral("png") : QStringLiteral("jpg");
        break;
    case FileTypeAudio:
        suffix = audioFileSuffix(srcFilePath, audioMode);
        break;
    default:
        break;
    }

    QString prefix = outputDir + QLatin1Char('/');
    if (!relativeDir.isEmpty())
        prefix += relativeDir + QLatin1Char('/');

    // Only the tiled video modes write one file per tile.
    if (getFileType(srcFilePath) != FileTypeVideo || !isTiledMode(videoMode))
        columns = rows = 1;

    QStringList names;
    // A single output gets no tile numbers.
    if (columns <= 1 && rows <= 1)
    {
        names << prefix + base + QLatin1Char('_') + tag + QLatin1Char('.') + suffix;
        return names;
    }
    // Rows are the outer loop, counted from one. planRun() picks names by r * columns + c, so
    // swapping the loops would give tiles each other's names.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            names << prefix + base + QLatin1Char('_') + tag +
                         QStringLiteral("_%1_%2").arg(r).arg(c) + QLatin1Char('.') + suffix;
    return names;
}

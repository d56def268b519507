/*
 * Runs the transcode page: the user collects source files in a tree, picks video, audio, size and
 * split options, and starts a batch from them. The constructor restores saved choices first and
 * connects the option slots last; from then on a change in most controls is written straight to
 * the settings store. Adding by dialog, folder scan or drop ends in addFileItems, which probes new
 * files and refreshes the status column. That column and the batch both rest on doneRows, which
 * works out from the current options which rows already have their output. Starting checks the
 * output folder, packs the pending rows into a TranscodeBatch, hands it to DecodeOperator and
 * updates the usage counters. Pool signals then record failures and refresh the rows.
 */
#include "DecodeOperatorWidget.h"
#include "ui_DecodeOperatorWidget.h"

#include "AdvertisingThread.h"
#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeThread.h"
#include "FileType.h"
#include "MediaFileMetaProbe.h"
#include "OutputRecord.h"
#include "TranscodeBatch.h"
#include "TranscodeModes.h"
#include "VtMessageBox.h"
#include "VtRegisterLoginManager.h"
#include "VtFileDialogs.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIntValidator>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTemporaryFile>

namespace {
// Both roles sit on column 0 of a row: the folder path relative to the scanned root, and the
// resolved path used to spot duplicates.
const int kRelativeDirRole = Qt::UserRole + 1;
const int kResolvedPathRole = Qt::UserRole + 2;

// One video choice: the code that is stored and passed to the batch, the text shown, and the
// language-independent key its use is counted under.
struct VideoModeEntry
{
    int code;
    const char *text;
    const char *usageKey;
};
// Codes are not list positions, as 5 and 7 do not occur: the copy entry is at index 5 but has code
// 6. Settings hold the code, so entries may be reordered but a code must keep its meaning.
const VideoModeEntry kVideoModes[] = {
    {0, QT_TRANSLATE_NOOP("DecodeOperatorWidget", "HVC(推荐，Vantrel编码器，只支持NVIDIA显卡播放)"),
     "HVC"},
    {1, "H.265", "H.265"},
    {2, QT_TRANSLATE_NOOP("DecodeOperatorWidget", "H.265 GPU硬编码"), "H.265GPU"},
    {3, "H.264", "H.264"},
    {4, QT_TRANSLATE_NOOP("DecodeOperatorWidget", "HAP (播放延迟极小，但视频尺寸极大)"), "HAP"},
    {6, QT_TRANSLATE_NOOP("DecodeOperatorWidget", "复制"), "COPY"},
    {8, QT_TRANSLATE_NOOP("DecodeOperatorWidget", "无视频 (只导出音频)"), "NoVideo"},
};
// Indexed by the audio combo box's position, so the order must match the items added in the
// constructor.
const char *const kAudioUsageKeys[] = {"AAC", "MP3", "PCM", "COPY", "NoAudio"};

QSettings *store()
{
    return DecodeOperator::instance()->settings();
}

// Formats milliseconds as hh:mm:ss, dropping the part below a second: 3661999 gives 01:01:01.
// Negative input counts as 0, and 24 hours or more gives an empty string.
QString timeText(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    const qint64 hours = ms / 3600000;
    if (hours >= 24)
        return QString();
    const qint64 minutes = (ms % 3600000) / 60000;
    const qint64 seconds = (ms % 60000) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// Tells which kinds may become rows. Folders are not among them; callers expand those separately.
bool isMediaKind(FileType type)
{
    return type == FileTypeVideo || type == FileTypeImage || type == FileTypeAudio;
}
} // namespace

DecodeOperatorWidget::DecodeOperatorWidget(QWidget *parent)
    : QFrame(parent), ui(std::make_unique<Ui::DecodeOperatorWidget>())
{
    DecodeOperator *op = DecodeOperator::instance();
    // 1. Form and lists.
    ui->setupUi(this);
    // The code travels as item data, which is what videoModeCode and findData read.
    for (const VideoModeEntry &m : kVideoModes)
        ui->comboBox_videoDecodeMode->addItem(tr(m.text), m.code);
    ui->comboBox_videoDecodeMode->setCurrentIndex(0);
    // The position in this list is the audio mode used throughout: 0 AAC, 1 MP3, 2 PCM, 3 copy, 4
    // no audio.
    for (const char *text : {QT_TR_NOOP("AAC(推荐)"), QT_TR_NOOP("MP3(采样率、码率和声道受限)"),
                             "PCM", QT_TR_NOOP("复制"), QT_TR_NOOP("无音频")})
        ui->comboBox_audioDecodeMode->addItem(tr(text));
    ui->comboBox_audioDecodeMode->setCurrentIndex(0);
    updateAudioOptionLists();

    // 2. File list.
    QTreeWidget *list = ui->listWidget_fileList;
    list->setColumnCount(5);
    const int widths[] = {320, 140, 90, 70, 60};
    for (int c = 0; c < 5; ++c)
        list->setColumnWidth(c, widths[c]);
    list->setHeaderLabels({tr("路径"), tr("编码格式"), tr("分辨率"), tr("时长"), tr("状态")});
    list->setIndentation(0);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both objects are watched because drag and drop events reach the viewport while key presses
    // reach the tree itself.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    // 3. Cap fields.
    for (QLineEdit *field : {ui->lineEdit_decodeMaxWidth, ui->lineEdit_decodeMaxHeight})
    {
        // Admits digits only, but an empty field is still possible while typing; the code that
        // reads the field then gets 0 from toInt.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), field));
        field->setEnabled(false);
    }
    ui->lineEdit_decodeMaxWidth->setText(QStringLiteral("1920"));
    ui->lineEdit_decodeMaxHeight->setText(QStringLiteral("1080"));

    // 4. Batch ends refresh the statuses.
    connect(op->decodeThreadPool(), &DecdeThreadPool::decodeEndSignal, this,
            &DecodeOperatorWidget::onEndDecode);
    // A stopped batch sends no end: its coordinator ending refreshes the rows too.
    connect(op->decodeThreadPool(), &QThread::finished, this, &DecodeOperatorWidget::onEndDecode);
    // Only records the reason here; the row's text changes at the next updateFileStatus. Passing
    // this as context drops the connection when the widget is destroyed.
    connect(op->decodeThreadPool(), &DecdeThreadPool::threadDecodeOnceOutcome, this,
            [this](DecodeThread *, QString path, int result, bool, QString reason) {
                if (DecdeThreadPool::isFailure(result))
                    onFileFailed(path, reason);
            });

    // 5. Adverts.
    const QString tempFolderPath = QDir::homePath() + QStringLiteral("/VantrelTemp");
    const QString advertFolder = tempFolderPath + QStringLiteral("/Advertisingtmp");
    QDir().mkpath(advertFolder);
    AdvertisingThread *adverts = op->advertisingThread();
    // The thread belongs to the shared operator and may already be running when this widget is
    // built. It is configured only while stopped, and before startThread.
    if (adverts && !adverts->isRunning())
    {
        adverts->setEnglish(!op->isChinese());
        // The download server is a setting; without one the built-in adverts show.
        const QString server = store()->value(QStringLiteral("Services/DownloadUrl")).toString();
        adverts->setRemoteUrl(server.isEmpty() ? QString() : server + QStringLiteral("/advert"));
        adverts->setLocalConfigPath(advertFolder);
        adverts->loadConfiguration();
        adverts->startThread();
    }

    // 6, 7. Presets and restored choices.
    updateVideoDecodeQualityText();
    ui->lineEdit_desDirPath->setText(store()->value(QStringLiteral("transcoderPath")).toString());
    const int storedMode = store()->value(QStringLiteral("videoTranscoderModeNew"), 0).toInt();
    // Looks the stored code up among the item data: 6 is found at index 5. An unknown code gives
    // -1 and falls back to the first entry.
    const int modeIndex = ui->comboBox_videoDecodeMode->findData(storedMode);
    ui->comboBox_videoDecodeMode->setCurrentIndex(modeIndex >= 0 ? modeIndex : 0);
    // The mode slot is not connected yet, so the preset list has to be rebuilt by hand, and before
    // the stored preset index is applied to it.
    updateVideoDecodeQualityText();
    ui->comboBox_videoDecodeQuality->setCurrentIndex(
        store()->value(QStringLiteral("videoTranscoderQuality"), 0).toInt());

    // 8. Quality controls.
    ui->horizontalSlider_videoQuality->setRange(0, 100);
    // The custom quality is not kept in the settings, so it starts at 50 each time the widget is
    // built.
    ui->horizontalSlider_videoQuality->setValue(50);
    ui->lineEdit_videoQuality->setText(QStringLiteral("50"));
    ui->lineEdit_videoQuality->setValidator(new QIntValidator(0, 100, ui->lineEdit_videoQuality));
    // Needs both the mode and the preset restored, since the two together decide whether the
    // custom controls show.
    updateQualityControls();

    // 9. Split controls.
    ui->checkBox_videoSplit->setChecked(false);
    // Set ahead of the showVideoSplit call below, so that stored counts outside 1 to 10 are pulled
    // into range.
    ui->spinBox_videoSplitHor->setRange(1, 10);
    ui->spinBox_videoSplitVer->setRange(1, 10);
    const int mode = videoModeCode();
    showVideoSplit(mode == 0 || mode == 1 || mode == 2 || mode == 4);

    // 10. Audio.
    ui->comboBox_audioDecodeMode->setCurrentIndex(
        store()->value(QStringLiteral("audioTranscoderMode"), 0).toInt());
    // Rate and bit rate are stored as positions in the lists of the current audio mode, so the
    // lists must be rebuilt before those positions are restored.
    updateAudioOptionLists();
    ui->comboBox_audioSamplingRate->setCurrentIndex(
        store()->value(QStringLiteral("audioTranscoderSamplingRate"), 0).toInt());
    ui->comboBox_audioCodeRate->setCurrentIndex(
        store()->value(QStringLiteral("audioTranscoderCodeRate"), 0).toInt());

    // 11. Cap.
    const bool cap = store()->value(QStringLiteral("useDecoeMaxSize"), false).toBool();
    ui->checkBox_useDecodeMaxSize->setChecked(cap);
    // The check box slot is not connected yet, so the fields are enabled here to match the
    // restored state.
    ui->lineEdit_decodeMaxWidth->setEnabled(cap);
    ui->lineEdit_decodeMaxHeight->setEnabled(cap);
    const QSize maxSize =
        store()->value(QStringLiteral("decodeMaxSize"), QSize(1920, 1080)).toSize();
    ui->lineEdit_decodeMaxWidth->setText(QString::number(maxSize.width()));
    ui->lineEdit_decodeMaxHeight->setText(QString::number(maxSize.height()));

    // 12.
    updateFileStatus();
    updateListBackground();

    // 13. The restores above write nothing back: the connections come last.
    connect(ui->lineEdit_desDirPath, &QLineEdit::textChanged, this,
            &DecodeOperatorWidget::onlineEdit_desDirPath_textChanged);
    connect(ui->lineEdit_decodeMaxWidth, &QLineEdit::textChanged, this,
            &DecodeOperatorWidget::onlineEdit_decodeMaxWidth_textChanged);
    connect(ui->lineEdit_decodeMaxHeight, &QLineEdit::textChanged, this,
            &DecodeOperatorWidget::onlineEdit_decodeMaxHeight_textChanged);
    connect(ui->checkBox_useDecodeMaxSize, &QCheckBox::stateChanged, this,
            &DecodeOperatorWidget::oncheckBox_useDecodeMaxSize_stateChanged);
    connect(ui->comboBox_videoDecodeMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DecodeOperatorWidget::oncomboBox_videoDecodeMode_currentIndexChanged);
    connect(ui->comboBox_videoDecodeQuality, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DecodeOperatorWidget::oncomboBox_videoDecodeQuality_currentIndexChanged);
    connect(ui->comboBox_audioDecodeMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DecodeOperatorWidget::oncomboBox_audioDecodeMode_currentIndexChanged);
    connect(ui->comboBox_audioSamplingRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DecodeOperatorWidget::oncomboBox_audioSamplingRate_currentIndexChanged);
    connect(ui->comboBox_audioCodeRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DecodeOperatorWidget::oncomboBox_audioCodeRate_currentIndexChanged);
    connect(ui->checkBox_videoSplit, &QCheckBox::stateChanged, this,
            &DecodeOperatorWidget::onCheckBox_videoSplit_stateChanged);
    connect(ui->spinBox_videoSplitHor, qOverload<int>(&QSpinBox::valueChanged), this,
            &DecodeOperatorWidget::onCheckBox_videoSplitHorValueChanged);
    connect(ui->spinBox_videoSplitVer, qOverload<int>(&QSpinBox::valueChanged), this,
            &DecodeOperatorWidget::onCheckBox_videoSplitVerValueChanged);
    connect(ui->checkBox_onlyOneAudio, &QCheckBox::stateChanged, this,
            &DecodeOperatorWidget::onCheckBox_onlyOneAudioStateChanged);
    connect(ui->horizontalSlider_videoQuality, &QSlider::valueChanged, this,
            &DecodeOperatorWidget::onUserDefQuliatySliderChanged);
    // textEdited fires for typing only, so the text that the slider's slot writes does not come
    // back here as input.
    connect(ui->lineEdit_videoQuality, &QLineEdit::textEdited, this,
            &DecodeOperatorWidget::onUserDefQualityTextChanged);
    connect(ui->listWidget_fileList, &VATreeWidget::MouseDClickedSignal, this,
            &DecodeOperatorWidget::onListWidgetDoubleClicked);
    connect(ui->listWidget_fileList, &VATreeWidget::MousePressSignal, this,
            &DecodeOperatorWidget::onListWidgetPress);

    // 14.
    ui->label_version->setText(QStringLiteral("4.9.0"));
}

// Defaulted here, where the generated form header is included and the form type is complete enough
// to be deleted.
DecodeOperatorWidget::~DecodeOperatorWidget() = default;

void DecodeOperatorWidget::setStored(const QString &key, const QVariant &value)
{
    store()->setValue(key, value);
}

// Returns the output folder without trailing spaces, so "D:/out  " becomes "D:/out" and a field of
// spaces alone becomes empty, which the start refuses. The settings keep the text as typed.
QString DecodeOperatorWidget::desDirPath() const
{
    QString path = ui->lineEdit_desDirPath->text();
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    return path;
}

// Gives the code from the item data, not the combo index. Rules that depend on the mode must
// compare against these codes.
int DecodeOperatorWidget::videoModeCode() const
{
    return ui->comboBox_videoDecodeMode->currentData().toInt();
}

// ---- option rules ----

void DecodeOperatorWidget::updateVideoDecodeQualityText()
{
    QComboBox *presets = ui->comboBox_videoDecodeQuality;
    // Once the slots are connected, clearing and refilling fires the quality slot, first with -1
    // and then with 0. A mode change therefore resets the saved preset and refreshes the custom
    // quality controls.
    presets->clear();
    const int mode = videoModeCode();
    switch (mode)
    {
    case 0:
        presets->addItems({tr("流畅(推荐)"), tr("高质量"), tr("无损")});
        break;
    case 1:
    case 2:
    case 3:
        presets->addItems({tr("流畅(推荐)"), tr("高质量"), tr("自定义")});
        break;
    case 4:
        presets->addItems({tr("普通HAP(推荐)"), tr("透明通道HAP"), tr("HAP-Q")});
        break;
    case 6:
        presets->addItem(tr("默认"));
        break;
    default:
        // Mode 8 has no video and so no presets: the list stays empty and its index is -1, which
        // is also what the batch then receives.
        break;
    }
    if (presets->count() > 0)
        presets->setCurrentIndex(0);
    // Splitting is offered for codes 0, 1, 2 and 4; modes 3, 6 and 8 hide its controls.
    showVideoSplit(mode == 0 || mode == 1 || mode == 2 || mode == 4);
}

// Shows or hides the split controls. When showing, it enables the counts according to the check
// box and reloads them from the settings; when hiding, it leaves their values alone.
void DecodeOperatorWidget::showVideoSplit(bool show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->checkBox_videoSplit, ui->spinBox_videoSplitVer, ui->label_split_x,
             ui->spinBox_videoSplitHor, ui->label_split_x_2})
        w->setVisible(show);
    ui->checkBox_onlyOneAudio->setVisible(false);
    if (!show)
        return;
    const bool on = ui->checkBox_videoSplit->isChecked();
    ui->spinBox_videoSplitHor->setEnabled(on);
    ui->spinBox_videoSplitVer->setEnabled(on);
    ui->spinBox_videoSplitHor->setValue(store()->value(QStringLiteral("VideoSplitHor"), 1).toInt());
    ui->spinBox_videoSplitVer->setValue(store()->value(QStringLiteral("VideoSplitVer"), 1).toInt());
}

void DecodeOperatorWidget::updateQualityControls()
{
    const int mode = videoModeCode();
    // Index 2 means a custom quality only in modes 1 to 3. In mode 0 the same position is the
    // lossless preset and in mode 4 it is HAP-Q, so the mode must be tested too.
    const bool show = (mode == 1 || mode == 2 || mode == 3) &&
                      ui->comboBox_videoDecodeQuality->currentIndex() == 2;
    ui->label_videoDecodeQuality->setVisible(show);
    ui->horizontalSlider_videoQuality->setVisible(show);
    ui->lineEdit_videoQuality->setVisible(show);
}

// Rebuilds both audio lists for the current audio mode. AAC and PCM get the full lists, MP3
// shorter ones, and copy and no audio leave them empty with index -1. Once connected, the refill
// also fires the rate slots, so the saved rate choices follow the new lists.
void DecodeOperatorWidget::updateAudioOptionLists()
{
    QComboBox *rates = ui->comboBox_audioSamplingRate;
    QComboBox *bits = ui->comboBox_audioCodeRate;
    rates->clear();
    bits->clear();
    switch (ui->comboBox_audioDecodeMode->currentIndex())
    {
    case 0:
    case 2:
        rates->addItems({tr("不改变(推荐)"), "96KHz", "48KHz", "44.1KHz"});
        rates->setCurrentIndex(0);
        bits->addItems({"1024Kpbs", tr("320Kpbs(推荐)"), "256Kpbs"});
        // The recommended 320 entry is second in this list but first in the MP3 one, hence the
        // different default index.
        bits->setCurrentIndex(1);
        break;
    case 1:
        rates->addItems({tr("不改变(推荐)"), "48KHz", "44.1KHz"});
        rates->setCurrentIndex(0);
        bits->addItems({tr("320Kpbs(推荐)"), "256Kpbs"});
        bits->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

// Maps the list position to a code that means the same in each mode: 0 unchanged, 1 96 kHz, 2 48
// kHz, 3 44.1 kHz. MP3 lacks the 96 entry, so its index 1 becomes 2 and its index 2 becomes 3.
// With empty lists the result is -1.
int DecodeOperatorWidget::audioSampleRateCode() const
{
    const int index = ui->comboBox_audioSamplingRate->currentIndex();
    if (ui->comboBox_audioDecodeMode->currentIndex() == 1)
        return index == 1 ? 2 : index == 2 ? 3 : 0;
    return index;
}

// Codes follow the AAC and PCM list: 0 is 1024, 1 is 320, 2 is 256. The MP3 list starts at 320, so
// its index 0 becomes 1 and its index 1 becomes 2.
int DecodeOperatorWidget::audioBitRateCode() const
{
    const int index = ui->comboBox_audioCodeRate->currentIndex();
    if (ui->comboBox_audioDecodeMode->currentIndex() == 1)
        return index == 1 ? 2 : 1;
    return index;
}

// Saves on each change of the text, including changes made by code such as the folder dialog's
// result.
void DecodeOperatorWidget::onlineEdit_desDirPath_textChanged(const QString &text)
{
    setStored(QStringLiteral("transcoderPath"), text);
}

void DecodeOperatorWidget::onlineEdit_decodeMaxWidth_textChanged(const QString &text)
{
    // Width and height share one stored QSize, so it is read back first to keep the other half.
    // Typing 1280 stores 1, 12, 128 and then 1280 as the width; an empty field stores 0.
    QSize size = store()->value(QStringLiteral("decodeMaxSize"), QSize(1920, 1080)).toSize();
    size.setWidth(text.toInt());
    setStored(QStringLiteral("decodeMaxSize"), size);
}

void DecodeOperatorWidget::onlineEdit_decodeMaxHeight_textChanged(const QString &text)
{
    QSize size = store()->value(QStringLiteral("decodeMaxSize"), QSize(1920, 1080)).toSize();
    size.setHeight(text.toInt());
    setStored(QStringLiteral("decodeMaxSize"), size);
}

void DecodeOperatorWidget::oncheckBox_useDecodeMaxSize_stateChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    ui->lineEdit_decodeMaxWidth->setEnabled(on);
    ui->lineEdit_decodeMaxHeight->setEnabled(on);
    // The key must be spelled exactly as the constructor reads it, or the saved choice no longer
    // comes back.
    setStored(QStringLiteral("useDecoeMaxSize"), on);
}

// The presets are rebuilt before the statuses, because doneRows reads the preset index along with
// the mode. What is stored is the code, not the index passed in.
void DecodeOperatorWidget::oncomboBox_videoDecodeMode_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    updateVideoDecodeQualityText();
    updateFileStatus();
    setStored(QStringLiteral("videoTranscoderModeNew"), videoModeCode());
}

// Also runs in the middle of a preset rebuild, with index -1 after the clear, so it has to cope
// with an empty list.
void DecodeOperatorWidget::oncomboBox_videoDecodeQuality_currentIndexChanged(int index)
{
    updateFileStatus();
    setStored(QStringLiteral("videoTranscoderQuality"), index);
    updateQualityControls();
}

void DecodeOperatorWidget::oncomboBox_audioDecodeMode_currentIndexChanged(int index)
{
    // Can run before the lists are rebuilt, since the done check uses the audio mode but neither
    // the sample rate nor the bit rate.
    updateFileStatus();
    updateAudioOptionLists();
    setStored(QStringLiteral("audioTranscoderMode"), index);
}

void DecodeOperatorWidget::oncomboBox_audioSamplingRate_currentIndexChanged(int index)
{
    updateFileStatus();
    // Stores the list position, not the code: 1 is 96 kHz under AAC but 48 kHz under MP3, so the
    // value only makes sense together with the saved audio mode.
    setStored(QStringLiteral("audioTranscoderSamplingRate"), index);
}

void DecodeOperatorWidget::oncomboBox_audioCodeRate_currentIndexChanged(int index)
{
    updateFileStatus();
    setStored(QStringLiteral("audioTranscoderCodeRate"), index);
}

void DecodeOperatorWidget::onCheckBox_videoSplit_stateChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    ui->spinBox_videoSplitHor->setEnabled(on);
    ui->spinBox_videoSplitVer->setEnabled(on);
    ui->checkBox_onlyOneAudio->setEnabled(on);
    setStored(QStringLiteral("VideoSplitEnable"), on);
}

void DecodeOperatorWidget::onCheckBox_videoSplitHorValueChanged(int value)
{
    setStored(QStringLiteral("VideoSplitHor"), value);
}

void DecodeOperatorWidget::onCheckBox_videoSplitVerValueChanged(int value)
{
    setStored(QStringLiteral("VideoSplitVer"), value);
}

void DecodeOperatorWidget::onCheckBox_onlyOneAudioStateChanged(int state)
{
    setStored(QStringLiteral("OnlyOneAudioEnable"), state != Qt::Unchecked);
}

// Keeps the text field in step with the slider, whether the slider was dragged or moved by typed
// text.
void DecodeOperatorWidget::onUserDefQuliatySliderChanged(int value)
{
    ui->lineEdit_videoQuality->setText(QString::number(value));
}

// A new value moves the slider, whose slot then rewrites the field. If the value is unchanged the
// slider emits nothing, so the field is normalised here: with the slider at 50, "050" turns into
// "50". Empty text counts as 0.
void DecodeOperatorWidget::onUserDefQualityTextChanged(const QString &text)
{
    const int value = text.toInt();
    if (value != ui->horizontalSlider_videoQuality->value())
        ui->horizontalSlider_videoQuality->setValue(value);
    else
        ui->lineEdit_videoQuality->setText(QString::number(value));
}

// ---- start ----

void DecodeOperatorWidget::on_pushButton_decode_clicked()
{
    // Returns void, so each check below can show its message and leave the method in one return
    // statement.
    auto refuse = [](const QString &text) {
        VtMessageBox::warning(nullptr, tr("错误"), text, QMessageBox::Ok);
    };
    const QString outputDir = desDirPath();
    if (outputDir.isEmpty())
        return refuse(tr("转码路径不允许为空"));
    if (!QDir(outputDir).exists())
        QDir().mkpath(outputDir);
    // Checked a second time because mkpath may have failed, for example on a missing drive.
    if (!QDir(outputDir).exists())
        return refuse(tr("输出路径不存在"));
    {
        // Existence does not prove write access, so a file is really created. QTemporaryFile
        // deletes it when the block ends, before the batch starts.
        QTemporaryFile probe(outputDir + QStringLiteral("/.vantrel-write-check-XXXXXX"));
        if (!probe.open())
            return refuse(tr("输出路径不可写：") + outputDir);
    }
    if (ui->listWidget_fileList->topLevelItemCount() == 0)
        return refuse(tr("转码文件列表为空"));
    // Worked out afresh from the current options, not from the status texts, which may date from
    // an earlier refresh.
    const QList<SrcFileData> pending = pendingFileList();
    if (pending.isEmpty())
        return refuse(tr("不存在需要转码的文件"));

    // A file that is about to run again loses its old failure, so a stale reason cannot outlive
    // the new attempt.
    for (const SrcFileData &f : pending)
        m_failures.remove(f.srcFilePath);
    TranscodeBatch batch;
    batch.files = pending;
    // Runs parallel to batch.files: entry i is the length of file i, with a negative probe result
    // turned into 0.
    for (const SrcFileData &f : pending)
        batch.durations << qMax<qint64>(0, MediaFileMetaProbe::instance()->duration(f.srcFilePath));
    batch.outputDir = outputDir;
    batch.videoMode = videoModeCode();
    batch.videoQuality = ui->comboBox_videoDecodeQuality->currentIndex();
    batch.audioMode = ui->comboBox_audioDecodeMode->currentIndex();
    // The two audio rates go in as mode-independent codes, unlike the preset and audio mode, which
    // are plain list positions.
    batch.audioSampleRate = audioSampleRateCode();
    batch.audioBitRate = audioBitRateCode();
    batch.limitSize = ui->checkBox_useDecodeMaxSize->isChecked();
    batch.maxSize = QSize(ui->lineEdit_decodeMaxWidth->text().toInt(),
                          ui->lineEdit_decodeMaxHeight->text().toInt());
    batch.customQuality = ui->horizontalSlider_videoQuality->value();
    const bool split = ui->checkBox_videoSplit->isChecked();
    // Without splitting the counts in the boxes are ignored and the batch gets a single 1 by 1
    // tile.
    batch.splitColumns = split ? ui->spinBox_videoSplitHor->value() : 1;
    batch.splitRows = split ? ui->spinBox_videoSplitVer->value() : 1;
    batch.audioInFirstTileOnly = ui->checkBox_onlyOneAudio->isChecked();
    DecodeOperator::instance()->startDecode(batch);

    VtRegisterLoginManager *usage = VtRegisterLoginManager::instance();
    QJsonObject counters = usage->transcodeUsage();
    // A key that is missing reads as 0, so new counters need no setup. Three files in H.265 with
    // AAC add 3 to TransFileNum and 1 each to H.265 and AAC: files count singly, modes once per
    // batch.
    auto add = [&counters](const QString &key, int n) {
        counters[key] = counters.value(key).toInt() + n;
    };
    add(QStringLiteral("TransFileNum"), int(batch.files.size()));
    for (const VideoModeEntry &m : kVideoModes)
        if (m.code == batch.videoMode)
            add(QLatin1String(m.usageKey), 1);
    // Guards the table against index -1 and must follow the length of kAudioUsageKeys.
    if (batch.audioMode >= 0 && batch.audioMode < 5)
        add(QLatin1String(kAudioUsageKeys[batch.audioMode]), 1);
    usage->setTranscodeUsage(counters);
}

// ---- file list ----

void DecodeOperatorWidget::on_pushButton_addFile_clicked()
{
    onActAddFileByFileMode();
}

void DecodeOperatorWidget::on_pushButton_addFolder_clicked()
{
    onActAddFileByFolderMode();
}

void DecodeOperatorWidget::on_pushButton_deleteFile_clicked()
{
    onActDelFile();
}

void DecodeOperatorWidget::on_pushButton_clearFile_clicked()
{
    // Recorded failures are kept, so a file that failed and is added again shows its failure once
    // more.
    ui->listWidget_fileList->clear();
    updateListBackground();
}

void DecodeOperatorWidget::on_pushButton_selectDesDirPath_clicked()
{
    const QString dir =
        VtFileDialogs::getExistingDirectory(this, QStringLiteral("transcodeOutput"), QString());
    // An empty result leaves the current output folder as it is.
    if (dir.isEmpty())
        return;
    ui->lineEdit_desDirPath->setText(dir);
    setStored(QStringLiteral("transcoderPath"), dir);
}

void DecodeOperatorWidget::onActAddFileByFileMode()
{
    const QList<QUrl> urls =
        VtFileDialogs::getOpenFileUrls(this, QStringLiteral("transcodeSources"), QString());
    addUrls(urls);
}

void DecodeOperatorWidget::onActAddFileByFolderMode()
{
    const QString dir =
        VtFileDialogs::getExistingDirectory(this, QStringLiteral("transcodeSources"), QString());
    if (dir.isEmpty())
        return;
    // The empty parent makes the chosen folder's own name the first part of each file's relative
    // path.
    addFileItems(scanFolder(QDir::toNativeSeparators(dir), QString()));
}

void DecodeOperatorWidget::onActDelFile()
{
    // Deleting a QTreeWidgetItem takes it out of its tree, and deleting null when no row is
    // current does nothing.
    delete ui->listWidget_fileList->currentItem();
    updateListBackground();
}

// Shared entry for the file dialog and for drops. Media files are taken as they are with no
// relative folder, folders are scanned recursively, and other kinds are skipped silently.
void DecodeOperatorWidget::addUrls(const QList<QUrl> &urls)
{
    QList<SrcFileData> files;
    for (const QUrl &url : urls)
    {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        // URLs that are not local files convert to an empty path.
        if (path.isEmpty())
            continue;
        const FileType type = getFileType(path);
        if (isMediaKind(type))
            files << SrcFileData{path, QString()};
        else if (type == FileTypeFolder)
            files << scanFolder(path, QString());
    }
    addFileItems(files);
}

// Collects the media files below a folder, each with its folder path counted from the scanned
// root. Scanning D:/in/show gives "show" for files directly in it and "show/cuts" for those in its
// subfolder cuts. A path that is not a folder gives an empty list.
QList<SrcFileData> DecodeOperatorWidget::scanFolder(const QString &folder,
                                                    const QString &parentRelativeDir) const
{
    QList<SrcFileData> files;
    const QFileInfo info(folder);
    if (!info.isDir())
        return files;
    const QString relative = parentRelativeDir.isEmpty()
                                 ? info.fileName()
                                 : parentRelativeDir + QLatin1Char('/') + info.fileName();
    QDir dir(folder);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Leaving out "." and ".." is essential, since the recursion below would otherwise enter the
    // same folder again and again. Hidden entries are not listed, as the filter does not ask for
    // them.
    dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &name : dir.entryList())
    {
        const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
        const FileType type = getFileType(path);
        if (isMediaKind(type))
            files << SrcFileData{path, relative};
        else if (type == FileTypeFolder)
            files << scanFolder(path, relative);
    }
    return files;
}

// Refreshes once after all rows are in, since updateFileStatus re-evaluates the whole list.
void DecodeOperatorWidget::addFileItems(const QList<SrcFileData> &files)
{
    for (const SrcFileData &f : files)
        addFileItem(f);
    updateFileStatus();
    updateListBackground();
}

// Probes one file and appends a row for it. A path already listed is ignored without a message,
// and a file whose probed size is 0 by 0 is reported and left out.
void DecodeOperatorWidget::addFileItem(const SrcFileData &file)
{
    const QString &path = file.srcFilePath;
    if (isFileInList(path))
        return;
    MediaFileMetaProbe *probe = MediaFileMetaProbe::instance();
    const FileType type = getFileType(path);
    const qint64 duration = qMax<qint64>(0, probe->duration(path));
    // Audio never fills the size, so it must start as something other than 0 by 0, which is the
    // mark of an unsupported file below.
    QSize size(-1, -1);
    QString codec;
    if (type == FileTypeAudio)
    {
        probe->audioCodecName(path, codec);
    }
    else if (type == FileTypeImage)
    {
        QString unused;
        QPixmap thumb;
        probe->probeImage(path, size, unused, thumb);
    }
    else
    {
        QPixmap thumb;
        probe->probeMedia(path, size, codec, thumb);
    }
    if (size == QSize(0, 0))
    {
        VtMessageBox::warning(nullptr, tr("提示"),
                              QStringLiteral("%1%2").arg(tr("不支持该文件:"), path),
                              QMessageBox::Ok);
        return;
    }
    // Constructing the item with the tree as parent appends it and makes the tree its owner.
    auto *item = new QTreeWidgetItem(ui->listWidget_fileList);
    item->setText(0, path);
    item->setToolTip(0, path);
    item->setData(0, kRelativeDirRole, file.relativeDir);
    // Cached so that later duplicate checks need to resolve only the new path and not those of all
    // rows again.
    item->setData(0, kResolvedPathRole, OutputRecord::resolvedPath(path));
    item->setText(1, codec);
    if (type != FileTypeAudio)
        item->setText(2, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    item->setText(3, timeText(duration));
    ui->listWidget_fileList->scrollToBottom();
}

bool DecodeOperatorWidget::isFileInList(const QString &path) const
{
    // One row per file, however its path is spelled (links, ".").
    const QString resolved = OutputRecord::resolvedPath(path);
    QTreeWidget *list = ui->listWidget_fileList;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->text(0) == path || item->data(0, kResolvedPathRole).toString() == resolved)
            return true;
    }
    return false;
}

// Returns the rows from top to bottom. doneRows, pendingFileList and updateFileStatus match their
// results to rows by this index.
QList<SrcFileData> DecodeOperatorWidget::fileList() const
{
    QList<SrcFileData> files;
    QTreeWidget *list = ui->listWidget_fileList;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        files << SrcFileData{item->text(0), item->data(0, kRelativeDirRole).toString()};
    }
    return files;
}

// Tells for each row whether its output exists already under the options now set. The output names
// depend on folder, mode, preset, custom quality, audio mode and tile counts, so the answer can
// change without a file being touched.
QList<bool> DecodeOperatorWidget::doneRows() const
{
    const bool split = ui->checkBox_videoSplit->isChecked();
    const QString outputDir = desDirPath();
    const int mode = videoModeCode();
    const int quality = ui->comboBox_videoDecodeQuality->currentIndex();
    const int custom = ui->horizontalSlider_videoQuality->value();
    const int audio = ui->comboBox_audioDecodeMode->currentIndex();
    // Tile counts are clamped by DecodeThread's own function, and count as 1 when splitting is
    // off, before they go into the output names.
    const int columns = DecodeThread::clampTiles(split ? ui->spinBox_videoSplitHor->value() : 1);
    const int rows = DecodeThread::clampTiles(split ? ui->spinBox_videoSplitVer->value() : 1);
    // The pool's rule, row by row: names earlier rows hold are taken.
    QList<bool> done;
    QSet<QString> claimed;
    for (const SrcFileData &file : fileList())
    {
        const OutputRecord::Choice choice = OutputRecord::choose(
            DecodeThread::outputFileNames(file.srcFilePath, outputDir, file.relativeDir, mode,
                                          quality, custom, audio, columns, rows),
            OutputRecord::sourceState(file.srcFilePath), claimed);
        // Each row is judged with the names of the rows above it already taken, so two sources
        // that ask for the same name do not both count it as theirs. Row order therefore affects
        // the result.
        for (const QString &name : choice.names)
            claimed << name;
        done << choice.done;
    }
    return done;
}

// Keyed by source path, so a later failure of the same file replaces the earlier reason.
void DecodeOperatorWidget::onFileFailed(QString srcFilePath, QString reason)
{
    m_failures.insert(srcFilePath, reason);
}

QList<SrcFileData> DecodeOperatorWidget::pendingFileList() const
{
    QList<SrcFileData> pending;
    const QList<SrcFileData> files = fileList();
    const QList<bool> done = doneRows();
    for (int i = 0; i < files.size(); ++i)
        if (!done.value(i))
            pending << files.at(i);
    return pending;
}

// Sets the status text and tooltip of each row. Done wins over failed, and failed over not
// transcoded.
void DecodeOperatorWidget::updateFileStatus()
{
    QTreeWidget *list = ui->listWidget_fileList;
    const QList<SrcFileData> files = fileList();
    const QList<bool> doneList = doneRows();
    for (int i = 0; i < files.size(); ++i)
    {
        QTreeWidgetItem *item = list->topLevelItem(i);
        const bool done = doneList.value(i);
        // Forgotten before the failure lookup below, so a finished row shows no old reason, and
        // none comes back if its output disappears later.
        if (done)
            m_failures.remove(files[i].srcFilePath);
        const bool failed = m_failures.contains(files[i].srcFilePath);
        item->setText(4, done ? tr("转码成功") : failed ? tr("转码失败") : tr("未转码"));
        item->setToolTip(4, failed ? m_failures.value(files[i].srcFilePath) : QString());
    }
}

// Paints the drag and drop hint behind an empty list and removes it once there are rows. It must
// be called after each change that can empty or fill the list.
void DecodeOperatorWidget::updateListBackground()
{
    QTreeWidget *list = ui->listWidget_fileList;
    if (list->topLevelItemCount() > 0)
    {
        list->setStyleSheet(QStringLiteral("QTreeWidget{background-color:transparent}"));
        return;
    }
    const QString picture = DecodeOperator::instance()->isChinese()
                                ? QStringLiteral("tuofang.png")
                                : QStringLiteral("tuofang_en.png");
    list->setStyleSheet(QStringLiteral("QTreeWidget{background-image:url(:/src/Icons/"
                                       "decodeOperatorWidgetIcons/%1);background-repeat:no-repeat;"
                                       "background-position:center;}")
                            .arg(picture));
}

// A batch that runs to its end can arrive here twice, by the end signal and by the thread
// finishing. That does no harm, since the statuses are recomputed from scratch.
void DecodeOperatorWidget::onEndDecode()
{
    updateFileStatus();
}

// Only a left double click on free space opens the file dialog; one on a row is ignored.
void DecodeOperatorWidget::onListWidgetDoubleClicked(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !ui->listWidget_fileList->itemAt(event->pos()))
        onActAddFileByFileMode();
}

void DecodeOperatorWidget::onListWidgetPress(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return;
    // The menu can live on the stack because exec returns only after it has closed.
    QMenu menu(this);
    menu.addAction(tr("添加文件"), this, &DecodeOperatorWidget::onActAddFileByFileMode);
    menu.addAction(tr("添加文件夹"), this, &DecodeOperatorWidget::onActAddFileByFolderMode);
    menu.addAction(tr("删除"), this, &DecodeOperatorWidget::onActDelFile);
    menu.exec(QCursor::pos());
}

// Handles drag, drop and delete keys for the file tree and its viewport; events of other objects
// go to the base class.
bool DecodeOperatorWidget::eventFilter(QObject *watched, QEvent *event)
{
    QTreeWidget *list = ui->listWidget_fileList;
    if (watched != list && watched != list->viewport())
        return QFrame::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true
        // keeps the tree's own drag handling from refusing the files.
        static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // source() is set for a drag that began inside this application, so only drops from
        // outside add files. The event is consumed either way.
        if (!drop->source() && drop->mimeData() && drop->mimeData()->hasUrls())
            addUrls(drop->mimeData()->urls());
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The filter sits on two objects, and testing for the tree itself keeps one key press from
        // deleting twice. The event then still goes on to the base filter.
        if (watched == list && (key == Qt::Key_Delete || key == Qt::Key_Backspace))
        {
            delete list->currentItem();
            updateListBackground();
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

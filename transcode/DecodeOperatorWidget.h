/*
 * Declares a page that collects the source files of a transcode job and the options they are
 * transcoded with. Files come in as URLs, folder scans or ready SrcFileData lists; the slots
 * follow the form's controls, and failure reasons are kept by source path beside the list.
 */
#pragma once

#include "SrcFileData.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>

class QMouseEvent;

namespace Ui {
class DecodeOperatorWidget;
}

// The transcode job page: the file list, the output options and the start button.
class DecodeOperatorWidget : public QFrame
{
    Q_OBJECT

public:
    explicit DecodeOperatorWidget(QWidget *parent = nullptr);
    // Needs its body where Ui::DecodeOperatorWidget is complete, because unique_ptr deletes the
    // form there. Defaulted in this header, it would not compile in files that see just the
    // forward declaration.
    ~DecodeOperatorWidget() override;

    QString desDirPath() const;

    void addUrls(const QList<QUrl> &urls);
    // Hands its findings back as a list, in the type that addFileItems() takes.
    QList<SrcFileData> scanFolder(const QString &folder, const QString &parentRelativeDir) const;
    void addFileItems(const QList<SrcFileData> &files);
    void addFileItem(const SrcFileData &file);
    bool isFileInList(const QString &path) const;
    QList<SrcFileData> fileList() const;
    QList<SrcFileData> pendingFileList() const;
    void updateFileStatus();
    void updateListBackground();

    int audioSampleRateCode() const;
    int audioBitRateCode() const;

    // The widget keeps ownership through ui, so callers must neither delete this pointer nor use
    // it after the widget is gone.
    Ui::DecodeOperatorWidget *form() const { return ui.get(); }

    // Sees the events of objects on which this widget was installed as a filter; returning true
    // keeps an event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void updateVideoDecodeQualityText();
    void showVideoSplit(bool show);
    void updateAudioOptionLists();
    void onEndDecode();

private slots:
    void on_pushButton_decode_clicked();
    void on_pushButton_addFile_clicked();
    void on_pushButton_addFolder_clicked();
    void on_pushButton_deleteFile_clicked();
    void on_pushButton_clearFile_clicked();
    void on_pushButton_selectDesDirPath_clicked();
    void onActAddFileByFileMode();
    void onActAddFileByFolderMode();
    void onActDelFile();
    // With no underscore after "on", this name does not fit the on_object_signal pattern of Qt's
    // automatic connection, so it takes an explicit connect() to be called.
    void onlineEdit_desDirPath_textChanged(const QString &text);
    void onlineEdit_decodeMaxWidth_textChanged(const QString &text);
    void onlineEdit_decodeMaxHeight_textChanged(const QString &text);
    void oncheckBox_useDecodeMaxSize_stateChanged(int state);
    void oncomboBox_videoDecodeMode_currentIndexChanged(int index);
    void oncomboBox_videoDecodeQuality_currentIndexChanged(int index);
    void oncomboBox_audioDecodeMode_currentIndexChanged(int index);
    void oncomboBox_audioSamplingRate_currentIndexChanged(int index);
    void oncomboBox_audioCodeRate_currentIndexChanged(int index);
    void onCheckBox_videoSplit_stateChanged(int state);
    void onCheckBox_videoSplitHorValueChanged(int value);
    void onCheckBox_videoSplitVerValueChanged(int value);
    void onCheckBox_onlyOneAudioStateChanged(int state);
    void onUserDefQuliatySliderChanged(int value);
    void onUserDefQualityTextChanged(const QString &text);
    void onListWidgetDoubleClicked(QMouseEvent *event);
    void onListWidgetPress(QMouseEvent *event);

private:
    int videoModeCode() const;
    void updateQualityControls();
    // Per row: whether its outputs are complete, by the rule the pool names them by.
    QList<bool> doneRows() const;
    void onFileFailed(QString srcFilePath, QString reason);
    void setStored(const QString &key, const QVariant &value);

    std::unique_ptr<Ui::DecodeOperatorWidget> ui;
    // Reasons of the files whose last run failed, by source path.
    QMap<QString, QString> m_failures;
};

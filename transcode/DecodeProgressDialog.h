#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class DecodeThread;

namespace Ui {
class DecodeProgressDialog;
}

// The progress panel of a running batch: overall progress, one row per worker,
// stop and open-folder buttons and the advert banner. It tells the main window
// what the user wants; it never stops the pool itself except when closed.
class DecodeProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DecodeProgressDialog(QWidget *parent = nullptr);
    ~DecodeProgressDialog() override;

    bool isRunning() const { return m_running == 1; }
    bool isProgressTimerActive() const { return m_timerId != 0; }
    Ui::DecodeProgressDialog *form() const { return ui.get(); }

signals:
    void exitsSignal();
    void exitsAndOpenDirSignal();
    void openDirSignal();

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void onDecodeBegin();
    void onDecodeEnd(int nFlag);
    void on_pushButton_stopDecode_clicked();
    void on_pushButton_openDir_clicked();
    void onRejected();
    void onHaveUpdataAdvertisement(QString strFilePath, QString strUrl);
    void onDecodeOnceBeginSignal(DecodeThread *pThread, QString strSrcFilePath);
    void onDecodeOnceEndSignal(DecodeThread *pThread, QString strSrcFilePath,
                               QString sOutputFilePath);
    void onDecodeOnceProgressChanged(DecodeThread *pThread, qlonglong value);
    void onDecodeOnceOutcome(DecodeThread *pThread, QString strSrcFilePath, int result,
                             bool written, QString reason);
    void onActExits();
    void onActExitsAndOpenDir();
    void onActOpenDir();
    void on_progressBar_valueChanged(int value);

private:
    int rowOf(DecodeThread *thread) const;
    void stopProgressTimer();
    QString failureList() const;

    std::unique_ptr<Ui::DecodeProgressDialog> ui;
    int m_timerId = 0;
    int m_running = 0;
    // Files of the batch that failed, and that wrote an output.
    int m_failed = 0;
    int m_written = 0;
    // Source and first reason line of each failed file, in the order they ended.
    QList<QPair<QString, QString>> m_failures;
};

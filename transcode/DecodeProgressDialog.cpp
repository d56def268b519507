/*
 * Shows how a transcode batch is going and passes the user's wishes on as signals. The pool's
 * begin signal resets the counters and starts a timer for the overall bar, the per-file signals
 * update the row of the worker that sent them, and the end signal stops the timer and picks the
 * closing message. That message rests on m_failed, m_written and m_failures, which the outcome
 * signals fill, so a file's outcome has to arrive before the batch's end.
 */
#include "DecodeProgressDialog.h"
#include "ui_DecodeProgressDialog.h"

#include "AdvertisingThread.h"
#include "DecdeThreadPool.h"
#include "DecodeOperator.h"
#include "DecodeThread.h"
#include "VtMessageBox.h"

#include <QTimerEvent>

#include <algorithm>

namespace {
// The pool must exist before the panel is built, as the constructor uses the result at once.
DecdeThreadPool *pool()
{
    return DecodeOperator::instance()->decodeThreadPool();
}
} // namespace

DecodeProgressDialog::DecodeProgressDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DecodeProgressDialog>())
{
    ui->setupUi(this);
    // The main window embeds the panel in its transcode tab.
    if (parent)
        setWindowFlags(Qt::Widget);
    DecdeThreadPool *jobs = pool();
    // Rows are built once, one per worker. This holds because the pool creates its workers in its
    // constructor and keeps their order afterwards.
    ui->widget_multiProgress->buildRows(int(jobs->workerList().size()));

    // The pool emits its begin signal from the coordinator thread. The automatic connection queues
    // it, so the slot touches the widgets in the GUI thread.
    connect(jobs, &DecdeThreadPool::decodeBeginSignal, this, &DecodeProgressDialog::onDecodeBegin);
    connect(jobs, &DecdeThreadPool::decodeEndSignal, this, &DecodeProgressDialog::onDecodeEnd);
    connect(jobs, &DecdeThreadPool::threadDecodeOnceBeginSignal, this,
            &DecodeProgressDialog::onDecodeOnceBeginSignal);
    connect(jobs, &DecdeThreadPool::threadDecodeOnceEndSignal, this,
            &DecodeProgressDialog::onDecodeOnceEndSignal);
    connect(jobs, &DecdeThreadPool::threadDecodeOnceProgressChanged, this,
            &DecodeProgressDialog::onDecodeOnceProgressChanged);
    connect(jobs, &DecdeThreadPool::threadDecodeOnceOutcome, this,
            &DecodeProgressDialog::onDecodeOnceOutcome);
    connect(this, &QDialog::rejected, this, &DecodeProgressDialog::onRejected);
    if (AdvertisingThread *adverts = DecodeOperator::instance()->advertisingThread())
        connect(adverts, &AdvertisingThread::haveUpdataSignal, this,
                &DecodeProgressDialog::onHaveUpdataAdvertisement);

    ui->label_version->setText(QStringLiteral("4.9.0"));
    m_running = 0;
    // The percentage goes to label_progressText instead, see on_progressBar_valueChanged().
    ui->progressBar->setTextVisible(false);
}

DecodeProgressDialog::~DecodeProgressDialog()
{
    stopProgressTimer();
}

// May be called at any time: an id of 0 means that no timer runs, and a second call does nothing.
void DecodeProgressDialog::stopProgressTimer()
{
    if (m_timerId != 0)
    {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

// A worker's position in the pool's list is its row number. A null or unknown thread gives -1.
int DecodeProgressDialog::rowOf(DecodeThread *thread) const
{
    const std::vector<DecodeThread *> &workers = pool()->workerList();
    const auto it = std::find(workers.begin(), workers.end(), thread);
    return it == workers.end() ? -1 : int(it - workers.begin());
}

void DecodeProgressDialog::onDecodeBegin()
{
    ui->widget_multiProgress->resetAll();
    m_failed = 0;
    m_written = 0;
    m_failures.clear();
    const qint64 total = pool()->totalDurationSeconds();
    // The value goes back to 0 before the maximum changes, so a shorter batch never meets the old,
    // larger value.
    ui->progressBar->setValue(0);
    // Durations count in whole seconds, so a batch of images can total 0. A bar whose minimum and
    // maximum are both 0 shows as busy, hence at least 1.
    ui->progressBar->setMaximum(total > 0 ? int(total) : 1);
    ui->pushButton_stopDecode->setText(tr("取消"));
    stopProgressTimer();
    m_timerId = startTimer(300);
    m_running = 1;
}

void DecodeProgressDialog::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QDialog::timerEvent(event);
    ui->progressBar->setValue(
        int(qMin<qint64>(pool()->overallProgressSeconds(), ui->progressBar->maximum())));
}

void DecodeProgressDialog::onDecodeEnd(int nFlag)
{
    stopProgressTimer();
    // The flag and the counter cover each other. If the last file ends with 255 after an earlier
    // failure, the flag is 255 but m_failed is 1; if the flag reports a failure that was not
    // counted, qMax makes it 1.
    const int failed = DecdeThreadPool::isFailure(nFlag) ? qMax(m_failed, 1) : m_failed;
    const bool written = m_written > 0;
    // A batch with failures never shows as fully done.
    ui->progressBar->setValue(failed > 0 ? int(qMin<qint64>(pool()->overallProgressSeconds(),
                                                            ui->progressBar->maximum() - 1))
                                         : ui->progressBar->maximum());
    ui->pushButton_stopDecode->setText(tr("完成"));
    // Set before the message boxes below, which run an event loop of their own: the stop button
    // then already acts as a close button.
    m_running = 0;
    // A stopped batch asks nothing.
    if (nFlag == 255 && failed == 0)
        return;
    const VtMessageBox::ButtonTexts okCancel = {{QMessageBox::Ok, tr("确定")},
                                                {QMessageBox::Cancel, tr("取消")}};
    if (failed > 0)
    {
        if (!written)
        {
            VtMessageBox::warning(
                nullptr, tr("提示"),
                tr("%1个文件转码失败，没有写入任何文件。").arg(failed) + failureList(),
                QMessageBox::Ok, QMessageBox::NoButton, {{QMessageBox::Ok, tr("确定")}});
            return;
        }
        if (VtMessageBox::warning(nullptr, tr("提示"),
                                  tr("%1个文件转码失败，是否打开输出目录？").arg(failed) +
                                      failureList(),
                                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
                                  okCancel) == QMessageBox::Ok)
            emit openDirSignal();
        return;
    }
    // A batch can succeed and still write nothing, for example when the sound is to be extracted
    // from videos that have none.
    if (!written)
    {
        VtMessageBox::warning(nullptr, tr("提示"), tr("转码结束，没有写入任何文件。"),
                              QMessageBox::Ok, QMessageBox::NoButton,
                              {{QMessageBox::Ok, tr("确定")}});
        return;
    }
    if (VtMessageBox::warning(nullptr, tr("提示"), tr("转码完成，是否打开输出目录？"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
                              okCancel) == QMessageBox::Ok)
        emit openDirSignal();
}

QString DecodeProgressDialog::failureList() const
{
    // The failed files with the first line of their reason, up to ten.
    const int shown = 10;
    QString text;
    for (int i = 0; i < m_failures.size() && i < shown; ++i)
    {
        const QPair<QString, QString> &f = m_failures.at(i);
        text += QLatin1Char('\n') + f.first;
        if (!f.second.isEmpty())
            text += QStringLiteral(": ") + f.second;
    }
    if (m_failures.size() > shown)
        text += QLatin1Char('\n') + tr("另有%1个文件转码失败").arg(m_failures.size() - shown);
    // Each entry starts with a line break, so one more in front leaves a blank line after the
    // message. With 12 failures the text has ten entries and a line counting the other 2; with
    // none it stays empty.
    return text.isEmpty() ? text : QLatin1Char('\n') + text;
}

void DecodeProgressDialog::onDecodeOnceBeginSignal(DecodeThread *pThread, QString strSrcFilePath)
{
    const qint64 duration = pool()->sourceDuration(strSrcFilePath);
    const int row = rowOf(pThread);
    // sourceDuration() gives 0 for an image or an unknown length, and the row then gets a maximum
    // of 1. The upper bound keeps the cast to int from overflowing.
    ui->widget_multiProgress->beginTask(row, int(qBound<qint64>(1, duration, INT_MAX)));
    ui->widget_multiProgress->setFilePath(row, strSrcFilePath);
}

void DecodeProgressDialog::onDecodeOnceEndSignal(DecodeThread *pThread, QString strSrcFilePath,
                                                 QString sOutputFilePath)
{
    Q_UNUSED(strSrcFilePath)
    Q_UNUSED(sOutputFilePath)
    const int row = rowOf(pThread);
    // A failed row is already marked here, since the worker sends a file's outcome before its end.
    ui->widget_multiProgress->finishTask(row);
    // A failed file stays named on its row until the row's next file.
    if (!ui->widget_multiProgress->isTaskFailed(row))
        ui->widget_multiProgress->setFilePath(row, QString());
}

void DecodeProgressDialog::onDecodeOnceOutcome(DecodeThread *pThread, QString strSrcFilePath,
                                               int result, bool written, QString reason)
{
    // Counted apart from the result, because a file may succeed without an output. A stop (255) is
    // no failure and leaves the lists alone.
    if (written)
        ++m_written;
    if (!DecdeThreadPool::isFailure(result))
        return;
    ++m_failed;
    m_failures << qMakePair(strSrcFilePath, reason.section(QLatin1Char('\n'), 0, 0).trimmed());
    // The row gets the whole reason, while the closing message keeps its first line.
    ui->widget_multiProgress->failTask(rowOf(pThread), strSrcFilePath + QLatin1Char('\n') + reason);
}

void DecodeProgressDialog::onDecodeOnceProgressChanged(DecodeThread *pThread, qlonglong value)
{
    ui->widget_multiProgress->setTaskProgress(rowOf(pThread), value);
}

void DecodeProgressDialog::on_pushButton_stopDecode_clicked()
{
    // Once the batch has ended, the same button just leaves the panel.
    if (m_running != 1)
    {
        emit exitsSignal();
        return;
    }
    if (VtMessageBox::warning(nullptr, tr("提示"), tr("是否取消转码"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
                              {{QMessageBox::Ok, tr("确定")}, {QMessageBox::Cancel, tr("取消")}}) !=
        QMessageBox::Ok)
        return;
    // The main window stops the pool; a stopped batch never reports its end.
    stopProgressTimer();
    emit exitsSignal();
}

void DecodeProgressDialog::on_pushButton_openDir_clicked()
{
    emit openDirSignal();
}

// QDialog rejects on Escape as well as on closing, so both end here. This is the one place where
// the panel stops the pool itself.
void DecodeProgressDialog::onRejected()
{
    stopProgressTimer();
    DecodeOperator::instance()->stopDecode();
    // Closing the embedded panel must bring the job page back.
    emit exitsSignal();
}

void DecodeProgressDialog::onActExits()
{
    emit exitsSignal();
}

void DecodeProgressDialog::onActExitsAndOpenDir()
{
    emit exitsAndOpenDirSignal();
}

void DecodeProgressDialog::onActOpenDir()
{
    emit openDirSignal();
}

// Runs when the bar's value changes, not when its maximum alone does.
void DecodeProgressDialog::on_progressBar_valueChanged(int value)
{
    ui->label_progressText->setText(
        DecodeMultiProgressDialog::percentText(value, ui->progressBar->maximum()));
}

void DecodeProgressDialog::onHaveUpdataAdvertisement(QString strFilePath, QString strUrl)
{
    ui->widget_advertisement->showAdvertisement(strFilePath, strUrl);
}

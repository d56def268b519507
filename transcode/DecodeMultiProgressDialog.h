#pragma once

#include <QMap>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace Ui {
class DecodeMultiProgressDialog;
}

// One row per transcode worker: the file it converts and that file's progress.
class DecodeMultiProgressDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DecodeMultiProgressDialog(QWidget *parent = nullptr);
    ~DecodeMultiProgressDialog() override;

    void buildRows(int n);
    void resetAll();
    void setFilePath(int row, const QString &path);
    void beginTask(int row, int maximum);
    void finishTask(int row);
    void setTaskProgress(int row, qint64 value);
    // The row's file failed: its bar is cleared and its label says so, with the reason
    // as tooltip, until the row's next task begins.
    void failTask(int row, const QString &reason);
    bool isTaskFailed(int row) const { return m_failedRows.contains(row); }

    // A percent sign followed by the truncated share of value in maximum.
    static QString percentText(int value, int maximum);

    int rowCount() const { return m_progressBars.size(); }
    QProgressBar *progressBar(int row) const { return m_progressBars.value(row); }
    QLineEdit *filePathEdit(int row) const { return m_filePaths.value(row); }
    QLabel *percentLabel(int row) const { return m_percentLabels.value(row); }

private slots:
    void onProgressValue(int value);

private:
    void clearFailure(int row);

    std::unique_ptr<Ui::DecodeMultiProgressDialog> ui;
    QMap<int, QProgressBar *> m_progressBars;
    QMap<int, QLineEdit *> m_filePaths;
    QMap<int, QLabel *> m_percentLabels;
    QSet<int> m_failedRows;
};

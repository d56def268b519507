#pragma once

#include <QMap>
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

    // A percent sign followed by the truncated share of value in maximum.
    static QString percentText(int value, int maximum);

    int rowCount() const { return m_progressBars.size(); }
    QProgressBar *progressBar(int row) const { return m_progressBars.value(row); }
    QLineEdit *filePathEdit(int row) const { return m_filePaths.value(row); }
    QLabel *percentLabel(int row) const { return m_percentLabels.value(row); }

private slots:
    void onProgressValue(int value);

private:
    std::unique_ptr<Ui::DecodeMultiProgressDialog> ui;
    QMap<int, QProgressBar *> m_progressBars;
    QMap<int, QLineEdit *> m_filePaths;
    QMap<int, QLabel *> m_percentLabels;
};

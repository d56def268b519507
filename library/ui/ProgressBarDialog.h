#pragma once

#include <QDialog>

class QProgressBar;

// A bare dialog with one progress bar (file export).
class ProgressBarDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressBarDialog(QWidget *parent = nullptr);
    void setMaximum(int max);
    void setValue(int value);
    QProgressBar *progressBar() const { return mProgressBar; }

private:
    QProgressBar *mProgressBar = nullptr;
};

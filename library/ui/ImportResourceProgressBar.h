#pragma once

#include <QFrame>

class QProgressBar;

// The bar the library window shows while files are being added.
class ImportResourceProgressBar : public QFrame
{
    Q_OBJECT
public:
    explicit ImportResourceProgressBar(QWidget *parent = nullptr);
    void setMaximum(int max);
    void setValue(int value);
    QProgressBar *progressBar() const { return mProgressBar; }

private:
    QProgressBar *mProgressBar = nullptr;
};

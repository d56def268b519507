#include "ProgressBarDialog.h"

#include <QHBoxLayout>
#include <QProgressBar>

ProgressBarDialog::ProgressBarDialog(QWidget *parent) : QDialog(parent)
{
    mProgressBar = new QProgressBar(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mProgressBar);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ProgressBarDialog::setMaximum(int max)
{
    mProgressBar->setMaximum(max);
}

void ProgressBarDialog::setValue(int value)
{
    mProgressBar->setValue(value);
}

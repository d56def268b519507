/*
 * Centres a progress bar in a frame and forwards the maximum and value to it.
 */
#include "ImportResourceProgressBar.h"

#include <QHBoxLayout>
#include <QProgressBar>

ImportResourceProgressBar::ImportResourceProgressBar(QWidget *parent) : QFrame(parent)
{
    mProgressBar = new QProgressBar(this);
    auto *layout = new QHBoxLayout(this);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(mProgressBar);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The stretches 1, 3 and 1 give the bar about three fifths of the width, roughly 300 of 500
    // pixels.
    layout->setStretch(0, 1);
    layout->setStretch(1, 3);
    layout->setStretch(2, 1);
    mProgressBar->setAlignment(Qt::AlignHCenter);
    mProgressBar->setTextVisible(true);
    // arg fills only %1; the bar itself replaces %v and %m, giving "(50/100)" for the initial
    // values.
    mProgressBar->setFormat(QStringLiteral("%1(%v/%m)").arg(tr("正在导入文件 ")));
    mProgressBar->setMaximum(100);
    mProgressBar->setValue(50);
}

void ImportResourceProgressBar::setMaximum(int max)
{
    mProgressBar->setMaximum(max);
}

void ImportResourceProgressBar::setValue(int value)
{
    mProgressBar->setValue(value);
}

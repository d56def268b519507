/*
 * Fills the frame with one centred label saying that the dustbin is empty.
 */
#include "DustbinEmptyTipView.h"

#include <QLabel>
#include <QVBoxLayout>

DustbinEmptyTipView::DustbinEmptyTipView(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("回收站为空"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

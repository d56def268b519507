#include "VtAutoLayoutArea.h"

#include "FlowLayout.h"

#include <QFrame>

VtAutoLayoutArea::VtAutoLayoutArea(QWidget *parent)
    : QScrollArea(parent), mFrame(new QFrame(this)), mLayout(new FlowLayout(mFrame, -1, -1, -1))
{
    mFrame->setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setWidgetResizable(true);
    mLayout->setSizeConstraint(QLayout::SetMinimumSize);
    setWidget(mFrame);
}

bool VtAutoLayoutArea::addWidget(QWidget *widget)
{
    mLayout->addWidget(widget);
    return true;
}

bool VtAutoLayoutArea::removeWidget(QWidget *widget)
{
    mLayout->removeWidget(widget);
    // Deferred: the widget may be the one whose own button asked for its removal.
    widget->hide();
    widget->deleteLater();
    return true;
}

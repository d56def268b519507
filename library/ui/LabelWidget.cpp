/*
 * Builds a chip from a text label and a delete button inside a background frame. A click on the
 * button changes nothing here; it is only passed on, and the receiver decides whether the label is
 * removed.
 */
#include "LabelWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

LabelWidget::LabelWidget(QWidget *parent) : QWidget(parent)
{
    mBackgroundFrame = new QFrame(this);
    mBackgroundFrame->setObjectName(QStringLiteral("mBackgroundFrame"));
    mTextLabel = new QLabel(mBackgroundFrame);
    mDelButton = new QToolButton(mBackgroundFrame);
    mDelButton->setObjectName(QStringLiteral("mDelButton"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mBackgroundFrame);
    auto *inner = new QHBoxLayout(mBackgroundFrame);
    inner->addWidget(mTextLabel);
    inner->addWidget(mDelButton);
    connect(mDelButton, &QToolButton::clicked, this, &LabelWidget::onDelButtonClicked);
}

void LabelWidget::setLabel(const ILabelPtr &label)
{
    mLabel = label;
    // A null label gives an empty text, so a chip can be cleared without being destroyed.
    mTextLabel->setText(label ? label->name() : QString());
}

QString LabelWidget::text() const
{
    return mTextLabel->text();
}

void LabelWidget::onDelButtonClicked()
{
    Q_EMIT delButtonClicked();
}

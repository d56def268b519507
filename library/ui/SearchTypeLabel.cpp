/*
 * Builds a chip from a frame holding a text and an icon label, and keeps its look in step with its
 * state. Both setters store the new value and call refreshStyle, which writes it to the child
 * widgets. A mouse press only emits a signal; the receiver decides whether the check changes.
 */
#include "SearchTypeLabel.h"

#include "WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

SearchTypeLabel::SearchTypeLabel(const QString &text, QWidget *parent) : QFrame(parent), mText(text)
{
    mPanelFrame = new QFrame(this);
    // The object names let a style sheet address each part by "#name".
    mPanelFrame->setObjectName(QStringLiteral("panelFrame"));
    mTextLabel = new QLabel(this);
    mTextLabel->setObjectName(QStringLiteral("textLabel"));
    mIconLabel = new QLabel(this);
    mIconLabel->setObjectName(QStringLiteral("iconLabel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPanelFrame);
    auto *inner = new QHBoxLayout(mPanelFrame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(mTextLabel);
    inner->addWidget(mIconLabel);
    refreshStyle();
}

void SearchTypeLabel::setCustomCheck(bool checked)
{
    // Skips repolishing three widgets when nothing changed.
    if (checked == mChecked)
        return;
    mChecked = checked;
    refreshStyle();
}

void SearchTypeLabel::setText(const QString &text)
{
    if (text == mText)
        return;
    mText = text;
    refreshStyle();
}

void SearchTypeLabel::refreshStyle()
{
    mTextLabel->setText(mText);
    for (QWidget *w : {static_cast<QWidget *>(mPanelFrame), static_cast<QWidget *>(mTextLabel),
                       static_cast<QWidget *>(mIconLabel)})
    {
        // The property must be set before repolish, because style sheet rules are matched against
        // it at that moment.
        w->setProperty("customCheck", mChecked);
        WidgetStyle::repolish(w);
    }
}

void SearchTypeLabel::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    Q_EMIT mousePressedSignal();
}

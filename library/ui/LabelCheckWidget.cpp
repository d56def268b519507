/*
 * Draws a label chip whose checked state is exposed to style sheets as a property. Both setters
 * end in refresh, which brings the look and text in line with the stored label and state.
 */
#include "LabelCheckWidget.h"

#include "WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

LabelCheckWidget::LabelCheckWidget(QWidget *parent) : QFrame(parent)
{
    mPanelFrame = new QFrame(this);
    mPanelFrame->setObjectName(QStringLiteral("panelFrame"));
    mIconLabel = new QLabel(mPanelFrame);
    mIconLabel->setObjectName(QStringLiteral("iconLabel"));
    mTextLabel = new QLabel(mPanelFrame);
    mTextLabel->setObjectName(QStringLiteral("textLabel"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mPanelFrame);
    auto *inner = new QHBoxLayout(mPanelFrame);
    inner->addWidget(mIconLabel);
    inner->addWidget(mTextLabel);
}

void LabelCheckWidget::setLabel(const ILabelPtr &label)
{
    mLabel = label;
    refresh();
}

void LabelCheckWidget::setChecked(bool checked)
{
    if (checked == mChecked)
        return;
    mChecked = checked;
    refresh();
}

QString LabelCheckWidget::text() const
{
    return mTextLabel->text();
}

void LabelCheckWidget::refresh()
{
    for (QWidget *w : {static_cast<QWidget *>(mIconLabel), static_cast<QWidget *>(mTextLabel),
                       static_cast<QWidget *>(mPanelFrame)})
    {
        // Qt does not reapply style rules when a dynamic property changes, so each widget is
        // polished again after the property is set.
        w->setProperty("customCheck", QVariant(mChecked));
        WidgetStyle::repolish(w);
    }
    mTextLabel->setText(mLabel ? mLabel->name() : QString());
}

// The base handler, which would ignore the event, is not called, so the press stops here and does
// not reach the parent.
void LabelCheckWidget::mousePressEvent(QMouseEvent *)
{
    Q_EMIT mousePressedSignal();
}

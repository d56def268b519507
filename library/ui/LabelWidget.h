/*
 * Couples a label object with the widgets that show it, so the handler of a delete click can get
 * the label back.
 */
#pragma once

#include "ILabel.h"

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// A chip showing one label's name with a delete button.
class LabelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LabelWidget(QWidget *parent = nullptr);
    void setLabel(const ILabelPtr &label);
    ILabelPtr label() const { return mLabel; }
    QString text() const;
    QToolButton *delButton() const { return mDelButton; }

Q_SIGNALS:
    // Carries no argument; a slot serving several chips can use sender() and label() to tell them
    // apart.
    void delButtonClicked();

private Q_SLOTS:
    void onDelButtonClicked();

private:
    QLabel *mTextLabel = nullptr;
    QToolButton *mDelButton = nullptr;
    ILabelPtr mLabel;
    QFrame *mBackgroundFrame = nullptr;
};

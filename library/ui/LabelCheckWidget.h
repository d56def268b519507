#pragma once

#include "ILabel.h"

#include <QFrame>

class QLabel;

// A chip offering one label with a checked or unchecked look. Its owner decides
// the state; a press only reports itself.
class LabelCheckWidget : public QFrame
{
    Q_OBJECT
public:
    explicit LabelCheckWidget(QWidget *parent = nullptr);
    void setLabel(const ILabelPtr &label);
    ILabelPtr label() const { return mLabel; }
    void setChecked(bool checked);
    bool isChecked() const { return mChecked; }
    QString text() const;

Q_SIGNALS:
    void mousePressedSignal();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();

    QFrame *mPanelFrame = nullptr;
    QLabel *mIconLabel = nullptr;
    QLabel *mTextLabel = nullptr;
    ILabelPtr mLabel;
    bool mChecked = false;
};

#pragma once

#include <QFrame>

// Shown in place of the resource view while the dustbin is selected and empty.
class DustbinEmptyTipView : public QFrame
{
    Q_OBJECT
public:
    explicit DustbinEmptyTipView(QWidget *parent = nullptr);
};

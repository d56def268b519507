#pragma once

#include <QWidget>

namespace Ui {
class ScreenBlendCalc;
}

// Plans a 1xN horizontal edge blend of projectors; recalculates on every input change.
class ScreenBlendCalc : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenBlendCalc(QWidget *parent = nullptr);
    ~ScreenBlendCalc() override;

public slots:
    void onTextChanged(QString);
    void onEditingFinished();

private:
    Ui::ScreenBlendCalc *ui;
};

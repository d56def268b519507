#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class ScreenResCalc;
}

class QButtonGroup;
class QLineEdit;

// The server window resolution of a window opened on an LED screen, in metres
// or in pixels; recalculates on every change of a size field.
class ScreenResCalc : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenResCalc(QWidget *parent = nullptr);
    ~ScreenResCalc() override;

public slots:
    void onTextChanged(QString);
    void onEditingFinished();
    void onRadioClicked(int id);
    void OnWayChanged(QString index);
    void OnAIClicked();

private:
    void setSizeValidators(bool realSize);

    Ui::ScreenResCalc *ui;
    QButtonGroup *m_modes = nullptr;
};

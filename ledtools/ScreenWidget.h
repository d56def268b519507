#pragma once

#include <QWidget>

namespace Ui {
class ScreenWidget;
}

class QButtonGroup;

// The three screen calculators on one page, one shown at a time.
class ScreenWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenWidget(QWidget *parent = nullptr);
    ~ScreenWidget() override;

public slots:
    void onRadioClick();

private:
    Ui::ScreenWidget *ui;
    QButtonGroup *m_group = nullptr;
};

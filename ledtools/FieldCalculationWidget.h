#pragma once

#include <QWidget>

namespace Ui {
class FieldCalculationWidget;
}

// Reference page of arc and triangle problems for curved screens.
class FieldCalculationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FieldCalculationWidget(QWidget *parent = nullptr);
    ~FieldCalculationWidget() override;

private:
    Ui::FieldCalculationWidget *ui;
};

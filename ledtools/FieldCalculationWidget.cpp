/*
 * Builds a static page: the generated form supplies all content, without signals or calculations.
 */
#include "FieldCalculationWidget.h"

#include "ui_FieldCalculationWidget.h"

FieldCalculationWidget::FieldCalculationWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::FieldCalculationWidget)
{
    ui->setupUi(this);
}

FieldCalculationWidget::~FieldCalculationWidget()
{
    delete ui;
}

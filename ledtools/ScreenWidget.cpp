/*
 * Shows one of three calculator pages at a time, picked by the id, 0 to 2, of the checked button
 * in the group.
 */
#include "ScreenWidget.h"

#include "ui_ScreenWidget.h"

#include <QButtonGroup>

ScreenWidget::ScreenWidget(QWidget *parent) : QWidget(parent), ui(new Ui::ScreenWidget)
{
    ui->setupUi(this);
    // clicked comes from a click and not from construction, so the first page is chosen here.
    ui->widget_screencalc->show();
    ui->widget_blend->hide();
    ui->widget_res->hide();
    m_group = new QButtonGroup(this);
    m_group->addButton(ui->radioButton, 0);
    m_group->addButton(ui->radioButton_2, 1);
    m_group->addButton(ui->radioButton_3, 2);
    for (QRadioButton *button : {ui->radioButton, ui->radioButton_2, ui->radioButton_3})
        connect(button, &QRadioButton::clicked, this, &ScreenWidget::onRadioClick);
}

ScreenWidget::~ScreenWidget()
{
    delete ui;
}

void ScreenWidget::onRadioClick()
{
    const int id = m_group->checkedId();
    // checkedId is -1 while no button is checked; the current page then stays.
    if (id < 0)
        return;
    ui->widget_screencalc->setVisible(id == 0);
    ui->widget_blend->setVisible(id == 1);
    ui->widget_res->setVisible(id == 2);
}

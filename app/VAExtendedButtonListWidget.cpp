#include "VAExtendedButtonListWidget.h"

#include "ui_VAExtendedButtonListWidget.h"

VAExtendedButtonListWidget::VAExtendedButtonListWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::VAExtendedButtonListWidget)
{
    ui->setupUi(this);
    ui->toolButton_setting->setStyleSheet(
        QStringLiteral("QToolButton{background-color:transparent;border-image:url(:/src/Icons/"
                       "setting.png);}\t\t\t\t\t\t\t\t\t\t  QToolButton:pressed{ "
                       "background-color:#ceeaff;border-image:url(:/src/Icons/setting.png);}"));
    ui->toolButton_setting->hide();
}

VAExtendedButtonListWidget::~VAExtendedButtonListWidget()
{
    delete ui;
}

QToolButton *VAExtendedButtonListWidget::settingButton() const
{
    return ui->toolButton_setting;
}

void VAExtendedButtonListWidget::on_toolButton_setting_clicked()
{
    emit settingSignal();
}

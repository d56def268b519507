#include "SystemSettingsWidget.h"

#include "DecodeOperator.h"
#include "ShellLauncher.h"
#include "VtExternalOpen.h"
#include "VtMessageBox.h"
#include "ui_SystemSettingsWidget.h"

#include <QCoreApplication>
#include <QSignalBlocker>

SystemSettingsWidget::SystemSettingsWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::SystemSettingsWidget)
{
    ui->setupUi(this);
    ui->checkBox_doNotCopyToTheUDisk->setChecked(!DecodeOperator::isUDiskWritable());
    connect(ui->checkBox_doNotCopyToTheUDisk, &QCheckBox::stateChanged, this,
            &SystemSettingsWidget::onCheckBox_doNotCopyToTheUDisk_checkStateChanged);
}

SystemSettingsWidget::~SystemSettingsWidget()
{
    delete ui;
}

QString SystemSettingsWidget::cleanerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/virscan/Trakwash");
}

void SystemSettingsWidget::onCheckBox_doNotCopyToTheUDisk_checkStateChanged(int state)
{
    VtMessageBox::information(nullptr, tr("提示"), tr("重新插入U盘后生效"), QMessageBox::Ok,
                              QMessageBox::NoButton, {{QMessageBox::Ok, tr("确定")}});
    const bool allow = state != Qt::Checked;
    DecodeOperator::setUDiskWritable(allow);
    // The policy needs administrator rights: show only what is really in force.
    if (DecodeOperator::isUDiskWritable() != allow)
    {
        showStoredState();
        VtMessageBox::warning(nullptr, tr("提示"), tr("设置失败，请以管理员身份运行本软件"));
    }
}

void SystemSettingsWidget::showStoredState()
{
    // setCheckState, not setChecked: inside a mouse click the box would keep
    // announcing its old state and swallow the next tick.
    const QSignalBlocker blocker(ui->checkBox_doNotCopyToTheUDisk);
    ui->checkBox_doNotCopyToTheUDisk->setCheckState(
        DecodeOperator::isUDiskWritable() ? Qt::Unchecked : Qt::Checked);
}

void SystemSettingsWidget::on_pushButton_folderAntivirusTools_clicked()
{
    // A launch switched off (dry run) records only; a real one that started nothing is told.
    if (!ShellLauncher::execute(QStringLiteral("open"), cleanerPath(), QString(), QString(),
                                ShellLauncher::ShowNormal) &&
        ShellLauncher::launchEnabled())
        VtMessageBox::information(
            this, tr("提示"),
            VtExternalOpen::failureText(tr("文件夹EXE病毒查杀修复工具"), cleanerPath()));
}

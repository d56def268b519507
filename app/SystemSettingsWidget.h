#pragma once

#include <QWidget>

namespace Ui {
class SystemSettingsWidget;
}

// Protection of removable drives: blocks writing to USB storage and starts the
// folder-virus cleaner.
class SystemSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SystemSettingsWidget(QWidget *parent = nullptr);
    ~SystemSettingsWidget() override;

    // <program folder>/virscan/Trakwash
    static QString cleanerPath();

private slots:
    void on_pushButton_folderAntivirusTools_clicked();
    void onCheckBox_doNotCopyToTheUDisk_checkStateChanged(int state);

private:
    // Sets the box to the stored policy without announcing it.
    void showStoredState();
    Ui::SystemSettingsWidget *ui;
};

#pragma once

#include <QDialog>

namespace Ui {
class DeviceSetting;
}

// Back-frame size and sending-card kind of the LED screen calculator, kept in
// the settings store.
class DeviceSettings : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceSettings(QWidget *parent = nullptr);
    ~DeviceSettings() override;

    void loadDeviceParas();
    void saveDeviceParas();

private:
    Ui::DeviceSetting *ui;
};

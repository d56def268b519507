#pragma once

#include "ui_ConfigureMIDIInput.h"

#include <QDialog>

class MIDIDevice;
class MIDIInput;

// Lists the input plugin's lines with their channel and feedback line.
class ConfigureMIDIInput : public QDialog, public Ui_ConfigureMIDIInput
{
    Q_OBJECT

public:
    ConfigureMIDIInput(QWidget *parent, QObject *plugin);

    void refreshList();

protected slots:
    void slotDeviceAdded(MIDIDevice *device);
    void slotDeviceRemoved(MIDIDevice *device);
    void slotRefreshClicked();
    void slotEditClicked();

private:
    void removeRows(const QString &name);

    MIDIInput *m_plugin = nullptr;
};

#pragma once

#include "ui_ConfigureMIDILine.h"

#include <QDialog>

class MIDIDevice;

// Edits one MIDI input line: its feedback output line and its MIDI channel.
class ConfigureMIDILine : public QDialog, public Ui_ConfigureMIDILine
{
    Q_OBJECT

public:
    ConfigureMIDILine(QWidget *parent, MIDIDevice *device);

public slots:
    void accept() override;

private:
    MIDIDevice *m_device = nullptr;
};

/*
 * Loads a device's feedback line and channel into two combo boxes and writes them back when the
 * dialog is accepted.
 */
#include "ConfigureMIDILine.h"

#include "MIDIDevice.h"

ConfigureMIDILine::ConfigureMIDILine(QWidget *parent, MIDIDevice *device)
    : QDialog(parent), m_device(device)
{
    setupUi(this);
    m_feedBackCombo->addItems(midiOutputLineNames());
    // A line that no longer exists leaves the box without a selection.
    m_feedBackCombo->setCurrentIndex(
        device->feedbackLine() < m_feedBackCombo->count() ? device->feedbackLine() : -1);
    m_midiChannelCombo->setCurrentIndex(device->midiChannel);
}

void ConfigureMIDILine::accept()
{
    // No selection is index -1, which as uint is 4294967295, the device's value for no line.
    m_device->setFeedbackLine(uint(m_feedBackCombo->currentIndex()));
    m_device->midiChannel = uchar(m_midiChannelCombo->currentIndex());
    QDialog::accept();
}

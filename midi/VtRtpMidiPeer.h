#pragma once

#include "RtpMidi.h"

#include <QString>

class VtMidiSession;

// A remote RTP-MIDI peer known to the manager, connected or not.
struct VtRtpMidiPeer
{
    VtMidiSession *session = nullptr;
    _RTP_MIDI_PEER *peer = nullptr;
    QString address;
    int port = 0;
    QString id;
    QString name;
};

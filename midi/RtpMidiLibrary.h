#pragma once

#include "RtpMidi.h"

#include <QString>

// The calls of libRtpMidi, looked up by name in the library beside the program (the library
// is loaded at run time). A call whose function could not be found does nothing and gives
// 0 / null.
class RtpMidiLibrary
{
public:
    static RtpMidiLibrary &instance();
    // Where the library is loaded from; set before the first instance() call. Default:
    // the program folder.
    static void setLibraryPath(const QString &path);
    static QString libraryPath();

    bool isLoaded() const { return m_handle != nullptr; }
    QString errorText() const { return m_error; }

    decltype(&::rtpMidiInitialize) initialize = nullptr;
    decltype(&::rtpMidiFinalize) finalize = nullptr;
    decltype(&::rtpMidiSessionCreate) sessionCreate = nullptr;
    decltype(&::rtpMidiSessionFree) sessionFree = nullptr;
    decltype(&::rtpMidiSessionSendMidiData) sessionSendMidiData = nullptr;
    decltype(&::rtpMidiSessionReceivedUdpPacket) sessionReceivedUdpPacket = nullptr;
    decltype(&::rtpMidiSessionMaxRemoteBitrate) sessionMaxRemoteBitrate = nullptr;
    decltype(&::rtpMidiSessionTick) sessionTick = nullptr;
    decltype(&::rtpMidiSessionPeerAdd) sessionPeerAdd = nullptr;
    decltype(&::rtpMidiSessionPeerRemove) sessionPeerRemove = nullptr;
    decltype(&::rtpMidiPeerState) peerState = nullptr;
    decltype(&::rtpMidiPeerName) peerName = nullptr;
    decltype(&::rtpMidiPeerRemoteAddress) peerRemoteAddress = nullptr;
    decltype(&::rtpMidiPeerLatency) peerLatency = nullptr;

private:
    RtpMidiLibrary();

    void *m_handle = nullptr;
    QString m_error;
};

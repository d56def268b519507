/*
 * Declares the state of one RTP-MIDI session and the relay of its socket server's signals. The
 * setters only store values: opening sockets, starting the tick and creating the library session
 * are separate steps that go through socketServer() and setRtpSession().
 */
#pragma once

#include "RtpMidi.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class VtMidiSocketServer;
struct VtRtpMidiPeer;

// One RTP-MIDI endpoint: names, port pair, connected peers, library session while started,
// the local MIDI devices it is wired to, and its own socket server.
class VtMidiSession : public QObject
{
    Q_OBJECT

public:
    explicit VtMidiSession(QObject *parent = nullptr);
    ~VtMidiSession() override;

    QString id() const { return m_id; }
    QString localName() const { return m_localName; }
    void setLocalName(const QString &name);
    QString bonjourName() const { return m_bonjourName; }
    void setBonjourName(const QString &name);
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    bool isEnabled() const { return m_enabled; }
    // Records the flag only; sockets and tick are not touched.
    void setEnabled(bool on) { m_enabled = on; }
    QString inputMidi() const { return m_inputMidi; }
    void setInputMidi(const QString &name) { m_inputMidi = name; }
    QString outputMidi() const { return m_outputMidi; }
    void setOutputMidi(const QString &name) { m_outputMidi = name; }
    _RTP_MIDI_SESSION *rtpSession() const { return m_rtpSession; }
    void setRtpSession(_RTP_MIDI_SESSION *session) { m_rtpSession = session; }
    QString virtualPortName() const { return m_virtualPortName; }
    void setVirtualPortName(const QString &name);
    void clearVirtualPortName() { m_virtualPortName.clear(); }
    VtMidiSocketServer *socketServer() const { return m_server; }

    int peerCount() const { return m_peers.size(); }
    // Gives null for an index outside 0 to peerCount() - 1.
    VtRtpMidiPeer *peerAt(int index) const;
    void addPeer(VtRtpMidiPeer *peer);
    bool removePeer(VtRtpMidiPeer *peer);

signals:
    // address and data point into buffers that live only while the signal is being emitted, so
    // connect directly or copy them; a queued receiver would read freed memory.
    void recvFrom(bool v4, bool ctrl, const char *address, int port, const char *data, int length);
    void sessionTick(uint64_t tick);

private:
    // A new random UUID for each object, so it does not identify the session across restarts.
    QString m_id;
    QString m_localName;
    QString m_bonjourName;
    int m_port = 0;
    bool m_enabled = false;
    // Not owned: the destructor does not free it, so whoever sets it must do so.
    _RTP_MIDI_SESSION *m_rtpSession = nullptr;
    QList<VtRtpMidiPeer *> m_peers;
    VtMidiSocketServer *m_server = nullptr;
    // Starts as "--", as does m_outputMidi.
    QString m_inputMidi;
    QString m_outputMidi;
    QString m_virtualPortName;
};

#pragma once

#include "RtpMidi.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

class VtMidiSession;
struct VtRtpMidiPeer;

// The program's network MIDI: RTP-MIDI sessions and known peers, driven through libRtpMidi
// and relayed to each session's UDP sockets. Everything runs in the GUI thread.
class VtRtpMIdiManager : public QObject
{
    Q_OBJECT

public:
    static VtRtpMIdiManager *instance();

    void initRtp();
    VtMidiSession *addSession();
    bool createSession(const QString &id);
    bool closeSession(const QString &id);
    bool removeSession(const QString &id);
    VtMidiSession *findSession(const QString &id) const;
    QList<VtMidiSession *> sessions() const { return m_sessions; }

    VtRtpMidiPeer *addPeer(const QString &name, const QString &address, int port);
    bool connectPeer(const QString &sessionId, const QString &peerId);
    bool disconnectPeer(const QString &peerId);
    bool removePeer(const QString &peerId);
    int peerCount() const { return m_peers.size(); }
    VtRtpMidiPeer *peerAt(int index) const;
    VtRtpMidiPeer *findPeer(const QString &id) const;
    VtRtpMidiPeer *findPeerByAddress(const QString &address, int port) const;

    void sendMidi(QString inputName, const void *data, size_t length);

    // Length of the message carried by sigRoutingMidi, valid while the signal is delivered.
    size_t routingLength() const { return m_routingLength; }
    static const char *peerStateText(unsigned int state);

    // Library callbacks (the session context is the VtMidiSession).
    static uint64_t currentTick();
    static void loggingCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer, const char *text,
                                unsigned int level, const unsigned char *data, uint64_t dataLength,
                                void *sessionContext, void *peerContext);
    static unsigned int udpCallback(_RTP_MIDI_SESSION *session, const void *remoteAddress,
                                    uint64_t addressLength, unsigned short port, unsigned int flags,
                                    const unsigned char *data, uint64_t dataLength,
                                    void *sessionContext);
    static void midiCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                             const unsigned char *data, uint64_t length, int deltaTime,
                             void *sessionContext);
    static void updateCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                               unsigned int updateType, void *sessionContext, void *peerContext);
    static void *newPeerCallback(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                 void *sessionContext);

signals:
    void sigSessonAdd(QString id);
    void sigSessionRemoved(QString id);
    void sigSessionAbort(QString id);
    void sigPeerAdded(QString id);
    void sigPeerRemoved(QString id);
    void sigConnectPeer(QString sessionID, QString peer);
    void sigPeerAbort(QString sessionID, QString id);
    void sigPeerLatency(QString sessionID, QString id, int latency);
    void sigRoutingMidi(QString midi, const unsigned char *buff);

protected slots:
    void onSessionRecvData(bool v4, bool ctrl, const char *address, int port, const char *data,
                           int length);
    void onSessionTick(uint64_t tick);

private:
    VtRtpMIdiManager();
    // Ends the library side of a started session: library session, virtual port, sockets.
    void stopSession(VtMidiSession *session);
    // Takes a connected peer out of its session; returns the session's id.
    QString dropPeer(VtRtpMidiPeer *record, bool removeFromLibrary);
    VtRtpMidiPeer *adoptPeer(VtMidiSession *session, _RTP_MIDI_PEER *peer);
    void peerUpdated(VtMidiSession *session, _RTP_MIDI_PEER *peer, unsigned int type,
                     VtRtpMidiPeer *record);
    void routeMidi(VtMidiSession *session, const unsigned char *data, uint64_t length);

    QList<VtMidiSession *> m_sessions;
    QList<VtRtpMidiPeer *> m_peers;
    QMutex m_mutex;
    size_t m_routingLength = 0;
};

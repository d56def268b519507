/*
 * RtpMidi: an RTP-MIDI / AppleMIDI session engine with a plain C interface.
 *
 * The kit opens no sockets and reads no clock of its own:
 *  - every datagram it wants to send leaves through the session's udpCallback,
 *    every datagram received is handed in with rtpMidiSessionReceivedUdpPacket;
 *  - time is the caller's currentTick (units of 100 microseconds), given to
 *    rtpMidiInitialize, and the tick passed to rtpMidiSessionTick.
 *
 * Callbacks are only called synchronously from inside rtpMidiSessionReceivedUdpPacket,
 * rtpMidiSessionTick, rtpMidiSessionPeerAdd, rtpMidiSessionPeerRemove,
 * rtpMidiSessionSendMidiData and rtpMidiSessionFree. updateCallback is never called
 * from inside rtpMidiSessionPeerRemove or rtpMidiSessionFree. rtpMidiSessionPeerRemove
 * may be called from inside a callback: the peer is freed when the outermost kit call
 * returns. A session must be used from one thread at a time.
 *
 * Datagram flags: bit 0 set = IPv6, bit 1 set = data port (control port + 1).
 *
 * Peer states:
 *   0 unknown, 1 establishing (invitation running), 2 syncing (both ports accepted,
 *   clock sync not complete), 3 active, 4 not reached (no answer to 12 invitations on the
 *   control port), 5 rejected (the peer answered NO), 6 disconnected remote (BY from the
 *   peer), 7 disconnected local (rtpMidiSessionPeerRemove), 8 vanished (nothing heard
 *   for 30 s), 9 dead (the control port accepted but the data port never answered its
 *   12 invitations), 10 removed (the remote restarted: a new invitation with another SSRC
 *   came from the same address and port; the old peer ends and the new invitation is
 *   handled as a new peer).
 *
 * Update types given to updateCallback: 0 state changed, 1 latency measured,
 * 2 the peer announced a bitrate limit (rtpMidiSessionMaxRemoteBitrate).
 *
 * MIDI: RFC 6295 payload on the data port, with a recovery journal (chapters N, C, P and W
 * of every channel) in each packet while the peer has not reported (RS) the packets it
 * covers; packets without commands repeat the journal after a pause (50 ms, doubling up to
 * 1 s) until the peer's feedback clears it. After a sequence gap the receiver reads the
 * journal of the next packet and delivers, before that packet's commands, what brings its
 * channels up to date (program, controllers, pitch wheel, note-offs, note-ons). Journals of
 * other senders are read as far as these chapters go; the rest is skipped. No DNS-SD
 * announcement is made.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(RTPMIDI_BUILDING)
#define RTPMIDI_API __attribute__((visibility("default")))
#else
#define RTPMIDI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _RTP_MIDI_SESSION _RTP_MIDI_SESSION;
typedef struct _RTP_MIDI_PEER _RTP_MIDI_PEER;

enum RtpMidiPeerStates
{
    RTP_MIDI_PEER_UNKNOWN = 0,
    RTP_MIDI_PEER_ESTABLISHING = 1,
    RTP_MIDI_PEER_SYNCING = 2,
    RTP_MIDI_PEER_ACTIVE = 3,
    RTP_MIDI_PEER_NOT_REACHED = 4,
    RTP_MIDI_PEER_REJECTED = 5,
    RTP_MIDI_PEER_DISCONNECTED_REMOTE = 6,
    RTP_MIDI_PEER_DISCONNECTED_LOCAL = 7,
    RTP_MIDI_PEER_VANISHED = 8,
    RTP_MIDI_PEER_DEAD = 9,
    RTP_MIDI_PEER_REMOVED = 10
};

enum RtpMidiUpdateTypes
{
    RTP_MIDI_UPDATE_STATE = 0,
    RTP_MIDI_UPDATE_LATENCY = 1,
    RTP_MIDI_UPDATE_BITRATE = 2
};

enum RtpMidiFlags
{
    RTP_MIDI_FLAG_IPV6 = 1,
    RTP_MIDI_FLAG_DATA_PORT = 2
};

/* Log levels: 1 error, 2 warning, 3 information, 4 debug. A line is passed on when its
 * level is not above the level given at initialisation or session creation. */
enum RtpMidiLogLevels
{
    RTP_MIDI_LOG_ERROR = 1,
    RTP_MIDI_LOG_WARNING = 2,
    RTP_MIDI_LOG_INFO = 3,
    RTP_MIDI_LOG_DEBUG = 4
};

/* The clock, in units of 100 microseconds. */
typedef uint64_t (*RtpMidiCurrentTickCallback)(void);

/* One log line; data/dataLength may point to the bytes the line is about (or be null/0). */
typedef void (*RtpMidiLoggingCallback)(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                       const char *text, unsigned int level,
                                       const unsigned char *data, uint64_t dataLength,
                                       void *sessionContext, void *peerContext);

/* Sends one datagram to remoteAddress (NUL-terminated address text, addressLength characters
 * without the NUL) and port. Returns non-zero when it was handed to the network. */
typedef unsigned int (*RtpMidiUdpCallback)(_RTP_MIDI_SESSION *session, const void *remoteAddress,
                                           uint64_t addressLength, unsigned short port,
                                           unsigned int flags, const unsigned char *data,
                                           uint64_t dataLength, void *sessionContext);

/* One complete MIDI message received from a peer. deltaTime is the message's offset from the
 * packet's timestamp, in 100 microsecond units. */
typedef void (*RtpMidiMidiCallback)(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                    const unsigned char *data, uint64_t length, int deltaTime,
                                    void *sessionContext);

typedef void (*RtpMidiUpdateCallback)(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                      unsigned int updateType, void *sessionContext,
                                      void *peerContext);

/* A remote peer invites the session. Returns the peer's context; null refuses the
 * invitation (the peer is answered NO and forgotten). */
typedef void *(*RtpMidiNewPeerCallback)(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer,
                                        void *sessionContext);

/* Returns non-zero on success; currentTick is required. options must be null. */
RTPMIDI_API int rtpMidiInitialize(RtpMidiCurrentTickCallback currentTick,
                                  RtpMidiLoggingCallback loggingCallback, unsigned int logLevel,
                                  const void *options);
/* Forgets the clock and the logging callback; free every session first. */
RTPMIDI_API void rtpMidiFinalize(void);

/* Null when the kit is not initialised, name is null/empty/longer than 255 bytes or
 * udpCallback is null. */
RTPMIDI_API _RTP_MIDI_SESSION *
rtpMidiSessionCreate(const char *name, unsigned int maxPeers, RtpMidiUdpCallback udpCallback,
                     RtpMidiMidiCallback midiCallback, RtpMidiUpdateCallback updateCallback,
                     RtpMidiNewPeerCallback newPeerCallback, unsigned int logLevel,
                     const void *options, void *sessionContext);
/* Says goodbye (BY) to the connected peers and frees the session and all its peers. */
RTPMIDI_API void rtpMidiSessionFree(_RTP_MIDI_SESSION *session);

/* Splits data into whole MIDI messages and sends them to every peer in state 2 or 3.
 * Returns the number of whole messages found in data (0 when none). */
RTPMIDI_API int rtpMidiSessionSendMidiData(_RTP_MIDI_SESSION *session, unsigned int deltaTime,
                                           const void *data, uint64_t length);

RTPMIDI_API void rtpMidiSessionReceivedUdpPacket(_RTP_MIDI_SESSION *session,
                                                 const char *remoteAddress, uint64_t addressLength,
                                                 unsigned short port, unsigned int flags,
                                                 const void *data, uint64_t length);

/* The bitrate limit the peers last announced ("RL"), in bits per second; 0 when none. */
RTPMIDI_API unsigned int rtpMidiSessionMaxRemoteBitrate(const _RTP_MIDI_SESSION *session);

RTPMIDI_API void rtpMidiSessionTick(_RTP_MIDI_SESSION *session, uint64_t tick);

/* Starts an invitation of remoteAddress/port (its control port). Null for an address text
 * that does not parse, port 0 or 65535, or an unusable session. */
RTPMIDI_API _RTP_MIDI_PEER *rtpMidiSessionPeerAdd(_RTP_MIDI_SESSION *session,
                                                  const char *remoteAddress, uint64_t addressLength,
                                                  unsigned short port, unsigned int flags,
                                                  void *peerContext);
RTPMIDI_API void rtpMidiSessionPeerRemove(_RTP_MIDI_SESSION *session, _RTP_MIDI_PEER *peer);

RTPMIDI_API unsigned int rtpMidiPeerState(const _RTP_MIDI_PEER *peer);
RTPMIDI_API const char *rtpMidiPeerName(const _RTP_MIDI_PEER *peer);
/* Any out pointer may be null. Returns non-zero on success. */
RTPMIDI_API int rtpMidiPeerRemoteAddress(const _RTP_MIDI_PEER *peer, const char **address,
                                         uint64_t *addressLength, unsigned short *port,
                                         unsigned int *flags);
/* Half the latest clock-sync round trip, in units of 100 microseconds. */
RTPMIDI_API unsigned int rtpMidiPeerLatency(const _RTP_MIDI_PEER *peer);

#ifdef __cplusplus
}
#endif

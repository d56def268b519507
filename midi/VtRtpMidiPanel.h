#pragma once

#include <QMutex>
#include <QWidget>

namespace Ui {
class VtRtpMidiPanel;
}
class QTreeWidget;
class QTreeWidgetItem;
class VtMidiSession;
struct VtRtpMidiPeer;

// Page of the RTP-MIDI sessions: sessions, their settings, known peers and participants.
class VtRtpMidiPanel : public QWidget
{
    Q_OBJECT

public:
    explicit VtRtpMidiPanel(QWidget *parent = nullptr);
    ~VtRtpMidiPanel() override;

    // The packed short message for the bytes of one MIDI message (status in bits 0-7);
    // 0 when they hold no channel or system short message.
    static quint32 packShortMessage(const unsigned char *data, size_t length);

public slots:
    void onMidiValueChanged(uint input, uint channel, uint cc, uchar value, uint ccType);
    void onSessionAdded();
    void onSessionRemoved();
    void onTreeSessionSelectChanged();
    void onSessionChecked(int state);
    void onSessionPortChanged(int value);
    void onSessionLocalNameChanged();
    void onSessionBonjourNameChanged();
    void onSessionPeerAdded();
    void onSessionPeerRemoved();
    void onSessionPeerConnectedClicked();
    void onSessionPeerDisConnectedClicked();
    void onSessionPeerConnected(QString sessionID, QString peerID);
    void onSessionPeerDisConnected(QString sessionID, QString peerID);
    void onSessionPeerLatency(QString sessionID, QString peerID, int latency);
    void onRoutingMidiChanged(QString name, const unsigned char *buff);
    void onInputMidiChanged(QString midi);
    void onOutputMidiChanged(QString midi);
    void onLoginClicked();
    void onTokenChanged(QString userId, QString token);

private:
    void connectSettings();
    void disconnectSettings();
    void applyLoginGate();
    static QString selectedId(QTreeWidget *tree);
    VtMidiSession *selectedSession() const;
    void addPeerItem(VtRtpMidiPeer *peer);
    void rebuildPeers();
    void rebuildParticipants();

    Ui::VtRtpMidiPanel *ui;
    QMutex m_mutex;
};

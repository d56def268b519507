/*
 * Links the widgets of the RTP-MIDI page to VtRtpMIdiManager, which is asked for sessions and
 * peers, and to MIDIService for the local MIDI ports. Tree items carry only an id, and the slots
 * look the object up again by that id, so the panel stores no session or peer pointer. Selecting a
 * session loads its values into the form, and edits in the form go straight to the selected
 * session. The manager's signals rebuild the peer and participant lists, while the connect and
 * disconnect buttons only send requests. The login state in DecodeOperator decides whether the
 * page or the login prompt shows.
 */
#include "VtRtpMidiPanel.h"

#include "ui_VtRtpMidiPanel.h"

#include "DecodeOperator.h"
#include "MIDIService.h"
#include "MidiPortRegistry.h"
#include "VtLoginDlg.h"
#include "VtMessageBox.h"
#include "VtMidiSession.h"
#include "VtPeerAddDlg.h"
#include "VtRtpMIdiManager.h"
#include "VtRtpMidiPeer.h"

#include <QMutexLocker>

VtRtpMidiPanel::VtRtpMidiPanel(QWidget *parent) : QWidget(parent), ui(new Ui::VtRtpMidiPanel)
{
    ui->setupUi(this);
    MIDIService *service = MIDIService::instance();
    const QString none = QStringLiteral("--");
    // Both boxes start with "--" and hold nothing else when there is no MIDIService. They are
    // filled before connectSettings runs, because adding items to an empty combo box already
    // changes its current text.
    ui->comboBoxLiveMidi->addItems(QStringList{none} +
                                   (service ? service->inputNames() : QStringList()));
    ui->comboBoxRoutingsMidi->addItems(QStringList{none} +
                                       (service ? service->outputNames() : QStringList()));

    if (service)
        connect(service, SIGNAL(valueChanged(quint32, quint32, quint32, uchar, quint32)), this,
                SLOT(onMidiValueChanged(quint32, quint32, quint32, uchar, quint32)));
    connect(ui->treeWidgetSession, &QTreeWidget::itemSelectionChanged, this,
            &VtRtpMidiPanel::onTreeSessionSelectChanged);
    connect(ui->toolButtonSessionAdd, &QToolButton::clicked, this, &VtRtpMidiPanel::onSessionAdded);
    connect(ui->toolButtonSessionRemove, &QToolButton::clicked, this,
            &VtRtpMidiPanel::onSessionRemoved);
    connectSettings();
    connect(ui->toolButtonPeerAdd, &QToolButton::clicked, this,
            &VtRtpMidiPanel::onSessionPeerAdded);
    connect(ui->toolButtonPeerRemove, &QToolButton::clicked, this,
            &VtRtpMidiPanel::onSessionPeerRemoved);
    connect(ui->toolButtonConnect, &QToolButton::clicked, this,
            &VtRtpMidiPanel::onSessionPeerConnectedClicked);
    connect(ui->toolButtonDisconnect, &QToolButton::clicked, this,
            &VtRtpMidiPanel::onSessionPeerDisConnectedClicked);
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    connect(manager, &VtRtpMIdiManager::sigConnectPeer, this,
            &VtRtpMidiPanel::onSessionPeerConnected);
    connect(manager, &VtRtpMIdiManager::sigPeerAbort, this,
            &VtRtpMidiPanel::onSessionPeerDisConnected);
    connect(manager, &VtRtpMIdiManager::sigPeerLatency, this,
            &VtRtpMidiPanel::onSessionPeerLatency);
    connect(manager, &VtRtpMIdiManager::sigRoutingMidi, this,
            &VtRtpMidiPanel::onRoutingMidiChanged);
    connect(ui->pushButton, &QPushButton::clicked, this, &VtRtpMidiPanel::onLoginClicked);
    connect(DecodeOperator::instance(), &DecodeOperator::sigTokenChanged, this,
            &VtRtpMidiPanel::onTokenChanged);
    // Sets the first state; later changes arrive through onTokenChanged.
    applyLoginGate();
}

VtRtpMidiPanel::~VtRtpMidiPanel()
{
    delete ui;
}

// Ties the six setting widgets to their slots. After the constructor's call it may run only after
// disconnectSettings, since a second set of connections would handle each edit twice.
void VtRtpMidiPanel::connectSettings()
{
    connect(ui->comboBoxLiveMidi, &QComboBox::currentTextChanged, this,
            &VtRtpMidiPanel::onInputMidiChanged);
    connect(ui->comboBoxRoutingsMidi, &QComboBox::currentTextChanged, this,
            &VtRtpMidiPanel::onOutputMidiChanged);
    connect(ui->checkBoxSessionEnable, &QCheckBox::stateChanged, this,
            &VtRtpMidiPanel::onSessionChecked);
    connect(ui->spinBoxSessionPort, qOverload<int>(&QSpinBox::valueChanged), this,
            &VtRtpMidiPanel::onSessionPortChanged);
    connect(ui->lineEditLocalName, &QLineEdit::editingFinished, this,
            &VtRtpMidiPanel::onSessionLocalNameChanged);
    connect(ui->lineEditBonjourName, &QLineEdit::editingFinished, this,
            &VtRtpMidiPanel::onSessionBonjourNameChanged);
}

// Cuts every connection from these widgets to the panel, whatever the signal. A widget added to
// connectSettings must be listed here too, or each selected session connects it once more.
void VtRtpMidiPanel::disconnectSettings()
{
    for (QObject *widget : std::initializer_list<QObject *>{
             ui->checkBoxSessionEnable, ui->spinBoxSessionPort, ui->lineEditBonjourName,
             ui->lineEditLocalName, ui->comboBoxLiveMidi, ui->comboBoxRoutingsMidi})
        disconnect(widget, nullptr, this, nullptr);
}

// Shows exactly one of the two containers, by asking DecodeOperator afresh, so it can be called at
// any time and any number of times.
void VtRtpMidiPanel::applyLoginGate()
{
    const bool login = DecodeOperator::instance()->isLogin();
    ui->widget->setVisible(login);
    ui->widgetLogin->setVisible(!login);
}

// Reads the id from column 0 of the first selected item. An empty string means that nothing is
// selected, which callers test before they ask the manager.
QString VtRtpMidiPanel::selectedId(QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(0, Qt::UserRole).toString();
}

// Null when no session is selected or the manager finds none for the id, so each caller tests the
// result. The lookup is repeated on every call and nothing is cached.
VtMidiSession *VtRtpMidiPanel::selectedSession() const
{
    const QString id = selectedId(ui->treeWidgetSession);
    return id.isEmpty() ? nullptr : VtRtpMIdiManager::instance()->findSession(id);
}

// Places the status byte lowest and the data bytes above it: with a length of 3, the bytes 90 3C
// 64 (hex) give 0x643C90. A valid message is never 0, as its status byte is at least 0x80, so 0
// can stand for "none".
quint32 VtRtpMidiPanel::packShortMessage(const unsigned char *data, size_t length)
{
    // A first byte below 0x80 is a data byte without its status, and 0xF0 opens a system exclusive
    // message, which has no fixed short length.
    if (!data || length == 0 || data[0] < 0x80 || data[0] == 0xF0)
        return 0;
    const size_t size = MidiPortRegistry::shortMessageLength(data[0]);
    // A message cut short is refused rather than padded: two bytes of a three-byte message give 0.
    if (size == 0 || size > length)
        return 0;
    quint32 message = 0;
    for (size_t i = 0; i < size && i < 3; ++i)
        message |= quint32(data[i]) << (8 * i);
    return message;
}

// Encodes one controller change as MIDI bytes and hands it to the manager under the name of its
// input. The lock is held through sendMidi, and QMutex is not recursive by default, so nothing
// called from here may re-enter this slot on the same thread.
void VtRtpMidiPanel::onMidiValueChanged(uint input, uint channel, uint cc, uchar value, uint ccType)
{
    QMutexLocker lock(&m_mutex);
    MIDIService *service = MIDIService::instance();
    if (!service)
        return;
    char buffer[4];
    service->encodeShortMessage(channel, cc, value, ccType, buffer);
    // The input number is an index into the current name list; an index past its end drops the
    // change.
    const QStringList names = service->inputNames();
    if (names.isEmpty() || int(input) >= names.size())
        return;
    VtRtpMIdiManager::instance()->sendMidi(names.at(int(input)), buffer, 4);
}

void VtRtpMidiPanel::onSessionAdded()
{
    VtMidiSession *session = VtRtpMIdiManager::instance()->addSession();
    if (!session)
        return;
    auto *item = new QTreeWidgetItem(ui->treeWidgetSession, {session->localName()});
    // The id has to be in place before setCurrentItem, which selects the item and so runs
    // onTreeSessionSelectChanged, where the session is looked up by that id.
    item->setData(0, Qt::UserRole, session->id());
    ui->treeWidgetSession->setCurrentItem(item);
}

void VtRtpMidiPanel::onSessionRemoved()
{
    const QList<QTreeWidgetItem *> items = ui->treeWidgetSession->selectedItems();
    if (items.isEmpty())
        return;
    // The item goes only after the manager has agreed, so a refused removal leaves the session in
    // the tree.
    if (VtRtpMIdiManager::instance()->removeSession(
            items.first()->data(0, Qt::UserRole).toString()))
        delete items.first();
}

// Loads the selected session into the form and rebuilds both peer lists. With no session found,
// the form keeps its contents.
void VtRtpMidiPanel::onTreeSessionSelectChanged()
{
    VtMidiSession *session = selectedSession();
    if (!session)
        return;
    // Filling the widgets emits the same signals as a user's edit. Left connected, setChecked
    // alone would run onSessionChecked and so open or close a session merely because it was
    // selected.
    disconnectSettings();
    ui->checkBoxSessionEnable->setChecked(session->isEnabled());
    ui->spinBoxSessionPort->setValue(session->port());
    ui->lineEditBonjourName->setText(session->bonjourName());
    ui->lineEditLocalName->setText(session->localName());
    if (ui->comboBoxLiveMidi->findText(session->inputMidi()) >= 0)
        ui->comboBoxLiveMidi->setCurrentText(session->inputMidi());
    if (ui->comboBoxRoutingsMidi->findText(session->outputMidi()) >= 0)
        ui->comboBoxRoutingsMidi->setCurrentText(session->outputMidi());
    rebuildPeers();
    rebuildParticipants();
    connectSettings();
}

// Opens or closes the selected session after the check box. The state is read from the box itself,
// and the port and name fields are locked while the session is open.
void VtRtpMidiPanel::onSessionChecked(int state)
{
    Q_UNUSED(state);
    VtMidiSession *session = selectedSession();
    if (!session)
        return;
    auto setEditable = [this](bool on) {
        ui->spinBoxSessionPort->setEnabled(on);
        ui->lineEditBonjourName->setEnabled(on);
        ui->lineEditLocalName->setEnabled(on);
    };
    if (ui->checkBoxSessionEnable->isChecked())
    {
        setEditable(false);
        if (!VtRtpMIdiManager::instance()->createSession(session->id()))
        {
            VtMessageBox::information(this, tr("提示"), tr("启用会话失败"), QMessageBox::Ok);
            setEditable(true);
            // The settings are connected here, so this runs the slot again with the box unchecked,
            // and that inner call goes through closeSession and unlocks the fields as well.
            ui->checkBoxSessionEnable->setChecked(false);
        }
    }
    else
    {
        VtRtpMIdiManager::instance()->closeSession(session->id());
        setEditable(true);
    }
}

void VtRtpMidiPanel::onSessionPortChanged(int value)
{
    if (VtMidiSession *session = selectedSession())
        session->setPort(value);
}

// Called on editingFinished, that is on Enter or loss of focus, so half-typed names do not reach
// the session; the same holds for the Bonjour name.
void VtRtpMidiPanel::onSessionLocalNameChanged()
{
    if (VtMidiSession *session = selectedSession())
        session->setLocalName(ui->lineEditLocalName->text());
}

void VtRtpMidiPanel::onSessionBonjourNameChanged()
{
    if (VtMidiSession *session = selectedSession())
        session->setBonjourName(ui->lineEditBonjourName->text());
}

// Used both for a newly added peer and by rebuildPeers, so that items from either path carry the
// id the other slots look for.
void VtRtpMidiPanel::addPeerItem(VtRtpMidiPeer *peer)
{
    auto *item = new QTreeWidgetItem(ui->treeWidgetSessionPeer, {peer->name});
    item->setData(0, Qt::UserRole, peer->id);
    item->setToolTip(0, QStringLiteral("%1:%2").arg(peer->address).arg(peer->port));
}

void VtRtpMidiPanel::onSessionPeerAdded()
{
    VtPeerAddDlg dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    VtRtpMidiPeer *peer =
        VtRtpMIdiManager::instance()->addPeer(dialog.name(), dialog.ip(), dialog.port());
    // No peer comes back when the manager refuses the entry, and the list then stays as it is.
    if (peer)
        addPeerItem(peer);
}

void VtRtpMidiPanel::onSessionPeerRemoved()
{
    const QList<QTreeWidgetItem *> items = ui->treeWidgetSessionPeer->selectedItems();
    if (items.isEmpty())
        return;
    if (VtRtpMIdiManager::instance()->removePeer(items.first()->data(0, Qt::UserRole).toString()))
        delete items.first();
}

// Needs a selection in both trees, one peer and one session. It leaves the lists alone; they
// change when onSessionPeerConnected is called.
void VtRtpMidiPanel::onSessionPeerConnectedClicked()
{
    const QString peerId = selectedId(ui->treeWidgetSessionPeer);
    const QString sessionId = selectedId(ui->treeWidgetSession);
    if (peerId.isEmpty() || sessionId.isEmpty())
        return;
    VtRtpMIdiManager::instance()->connectPeer(sessionId, peerId);
}

// Takes the peer from the participants tree, not from the list of known peers, since that list
// leaves out peers that belong to a session.
void VtRtpMidiPanel::onSessionPeerDisConnectedClicked()
{
    const QString peerId = selectedId(ui->treeWidgetParticipants);
    if (!peerId.isEmpty())
        VtRtpMIdiManager::instance()->disconnectPeer(peerId);
}

// Lists the peers that are free to be connected. Without a selected session it returns before
// clearing, so the old items stay.
void VtRtpMidiPanel::rebuildPeers()
{
    if (ui->treeWidgetSession->selectedItems().isEmpty())
        return;
    ui->treeWidgetSessionPeer->clear();
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    for (int i = 0; i < manager->peerCount(); ++i)
    {
        VtRtpMidiPeer *peer = manager->peerAt(i);
        // A peer with a session belongs to that session's participants and would otherwise appear
        // in both lists.
        if (!peer->session)
            addPeerItem(peer);
    }
}

void VtRtpMidiPanel::rebuildParticipants()
{
    VtMidiSession *session = selectedSession();
    if (!session)
        return;
    ui->treeWidgetParticipants->clear();
    for (int i = 0; i < session->peerCount(); ++i)
    {
        VtRtpMidiPeer *peer = session->peerAt(i);
        auto *item =
            new QTreeWidgetItem(ui->treeWidgetParticipants, {peer->name, QStringLiteral("???")});
        item->setData(0, Qt::UserRole, peer->id);
    }
}

// A connected peer moves from one list to the other, so both are rebuilt. The ids are not needed,
// because the lists follow the selected session, whichever session the signal names.
void VtRtpMidiPanel::onSessionPeerConnected(QString sessionID, QString peerID)
{
    Q_UNUSED(sessionID);
    Q_UNUSED(peerID);
    rebuildPeers();
    rebuildParticipants();
}

void VtRtpMidiPanel::onSessionPeerDisConnected(QString sessionID, QString peerID)
{
    Q_UNUSED(sessionID);
    Q_UNUSED(peerID);
    rebuildPeers();
    rebuildParticipants();
}

void VtRtpMidiPanel::onSessionPeerLatency(QString sessionID, QString peerID, int latency)
{
    // Latencies of sessions that are not on display are ignored. The test for an empty id covers
    // the case of no selection, where two empty ids would compare equal.
    if (selectedId(ui->treeWidgetSession) != sessionID || sessionID.isEmpty())
        return;
    for (int i = 0; i < ui->treeWidgetParticipants->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *item = ui->treeWidgetParticipants->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == peerID)
        {
            item->setText(1, QStringLiteral("%1ms").arg(latency));
            return;
        }
    }
}

// Sends a message received from the network to the local output of the given name.
void VtRtpMidiPanel::onRoutingMidiChanged(QString name, const unsigned char *buff)
{
    MIDIService *service = MIDIService::instance();
    if (!service)
        return;
    // The signal carries only a pointer, so the length comes from the manager and has to belong to
    // the same message. Bytes that form no short message give 0 and are dropped.
    const quint32 message = packShortMessage(buff, VtRtpMIdiManager::instance()->routingLength());
    if (message)
        service->sendRawMessage(name, message);
}

void VtRtpMidiPanel::onInputMidiChanged(QString midi)
{
    if (VtMidiSession *session = selectedSession())
        session->setInputMidi(midi);
}

void VtRtpMidiPanel::onOutputMidiChanged(QString midi)
{
    if (VtMidiSession *session = selectedSession())
        session->setOutputMidi(midi);
}

// The dialog's result is not used; the page switches over when DecodeOperator reports a changed
// token.
void VtRtpMidiPanel::onLoginClicked()
{
    VtLoginDlg dialog(this);
    dialog.exec();
}

void VtRtpMidiPanel::onTokenChanged(QString userId, QString token)
{
    Q_UNUSED(userId);
    Q_UNUSED(token);
    applyLoginGate();
}

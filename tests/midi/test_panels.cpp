/*
 * Drives the loopback page, the RTP-MIDI panel and the peer dialog the way a user would, by
 * finding widgets by object name and clicking them. The effects are then read from the widgets,
 * the two managers, the caught messages and the registry's output log. The managers are singletons
 * that outlast a panel, so cleanup empties them after each test and logs in again. In the routing
 * test a message goes from the "Keys" input through the panel's session and over the local network
 * stack to a second session, which sends it to "Synth".
 */
#include "DecodeOperator.h"
#include "MIDIService.h"
#include "MessageCatcher.h"
#include "MidiTestHelpers.h"
#include "MidiPortRegistry.h"
#include "RtpMidiLibrary.h"
#include "TestEnv.h"
#include "VirtualMidi.h"
#include "VtLoginDlg.h"
#include "VtLoopMidi.h"
#include "VtMidiSession.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"
#include "VtPeerAddDlg.h"
#include "VtRtpMIdiManager.h"
#include "VtRtpMidiPanel.h"
#include "VtRtpMidiPeer.h"

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace {

// Finds a descendant widget by its object name and type. Callers use the result at once, so the
// warning tells which name was missing when the pointer is null.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// Changes the login state that the panels react to. The token is set on login and left as it is on
// logout.
void setLogin(bool login)
{
    DecodeOperator *op = DecodeOperator::instance();
    op->setLoginState(login);
    if (login)
        op->setToken(QStringLiteral("user"), QStringLiteral("token"));
}

} // namespace

class TestMidiPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void peerDialogDefaultsAccept();
    void peerDialogRefusesEmptyData_data();
    void peerDialogRefusesEmptyData();
    void peerDialogKeepsBlanksAndLimitsPort();

    void loopPageLoginGate();
    void loopPageAddsNamesAndDuplicates();
    void loopPagePausesAndShowsCounters();
    void loopPageReportsDriverRefusal();

    void rtpPanelSessionsAndLoading();
    void rtpPanelStartFailureOnTakenPort();
    void rtpPanelPeersAndMidiRouting();
    void englishTexts();

private:
    std::unique_ptr<TestEnv> m_env;
    // Registry port ids, used to inject input on "Keys" and to read what "Synth" was sent.
    int m_keys = 0;
    int m_synth = 0;
};

void TestMidiPanels::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    // The library is looked up in the directory named by VT_BIN_DIR, which the environment has to
    // provide. If it is unset, the path becomes just /libRtpMidi.so.
    RtpMidiLibrary::setLibraryPath(qEnvironmentVariable("VT_BIN_DIR") +
                                   QStringLiteral("/libRtpMidi.so"));
    auto &reg = MidiPortRegistry::instance();
    reg.clear();
    m_keys = reg.addPort(QStringLiteral("Keys"));
    m_synth = reg.addPort(QStringLiteral("Synth"));
    // Comes after both ports were added, because the service lists the ports that exist when it is
    // created.
    QVERIFY(MIDIService::createInstance(nullptr));
    setLogin(true);
}

void TestMidiPanels::cleanup()
{
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    for (VtMidiSession *session : manager->sessions())
        manager->removeSession(session->id());
    // Takes the first peer each time, since the list shrinks with every removal and a running
    // index would skip entries.
    while (manager->peerCount())
        manager->removePeer(manager->peerAt(0)->id);
    VtMidiVirtualManager *ports = VtMidiVirtualManager::instance();
    for (VtMidiVirtualPort *port : ports->ports())
        ports->removePort(port->name());
    // loopPageLoginGate ends logged out, and the other tests expect the logged-in view.
    setLogin(true);
}

void TestMidiPanels::peerDialogDefaultsAccept()
{
    MessageCatcher catcher;
    VtPeerAddDlg dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("添加对等会话"));
    QCOMPARE(child<QLabel>(&dialog, "label_3")->text(), QStringLiteral("端口"));
    // Registered before exec, which blocks until the handler has clicked a button.
    onNextDialog<VtPeerAddDlg>(
        [](VtPeerAddDlg *d) { child<QPushButton>(d, "pushButtonOK")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.name(), QStringLiteral("dest"));
    QCOMPARE(dialog.ip(), QStringLiteral("192.168.2.198"));
    QCOMPARE(dialog.port(), 5004);
    QCOMPARE(catcher.count(), 0);

    VtPeerAddDlg cancelled(nullptr);
    onNextDialog<VtPeerAddDlg>(
        [](VtPeerAddDlg *d) { child<QPushButton>(d, "pushButtonCancel")->click(); });
    QCOMPARE(cancelled.exec(), int(QDialog::Rejected));
}

// Each row leaves out one of the three fields. Port 0 counts as empty.
void TestMidiPanels::peerDialogRefusesEmptyData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::newRow("no name") << ""
                             << "10.0.0.5" << 5004;
    QTest::newRow("no address") << "desk"
                                << "" << 5004;
    QTest::newRow("port 0") << "desk"
                            << "10.0.0.5" << 0;
}

void TestMidiPanels::peerDialogRefusesEmptyData()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(int, port);
    MessageCatcher catcher;
    VtPeerAddDlg dialog(nullptr);
    dialog.setName(name);
    dialog.setIP(ip);
    dialog.setPort(port);
    // Shown without exec, so the click handler runs directly and the test can look at the dialog
    // afterwards.
    dialog.show();
    child<QPushButton>(&dialog, "pushButtonOK")->click();
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QStringLiteral("提示"));
    QCOMPARE(catcher.last().text, QStringLiteral("数据不能为空"));
    QCOMPARE(catcher.last().parent, &dialog);
    // A refused entry leaves the dialog open for correction, and its result stays at the initial
    // 0.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

// Fields that hold just blanks count as filled and are returned untrimmed. A port above the range
// is limited to 65535 and not refused.
void TestMidiPanels::peerDialogKeepsBlanksAndLimitsPort()
{
    MessageCatcher catcher;
    VtPeerAddDlg dialog(nullptr);
    dialog.setName(QStringLiteral("  "));
    dialog.setIP(QStringLiteral(" "));
    dialog.setPort(70000);
    QCOMPARE(dialog.port(), 65535);
    dialog.show();
    child<QPushButton>(&dialog, "pushButtonOK")->click();
    QCOMPARE(catcher.count(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.name(), QStringLiteral("  "));
    QCOMPARE(dialog.ip(), QStringLiteral(" "));
}

void TestMidiPanels::loopPageLoginGate()
{
    setLogin(false);
    VtLoopMidi page;
    // The page has to be shown, because isVisible is false for the children of a hidden window.
    page.show();
    QWidget *content = child<QWidget>(&page, "widget");
    QWidget *login = child<QWidget>(&page, "widgetLogin");
    QVERIFY(!content->isVisible());
    QVERIFY(login->isVisible());
    QCOMPARE(child<QPushButton>(&page, "pushButton")->text(), QStringLiteral("登录"));
    bool parentIsPage = false;
    // The login dialog is rejected, so the page stays logged out until setLogin below.
    onNextDialog<VtLoginDlg>([&](VtLoginDlg *dialog) {
        parentIsPage = dialog->parentWidget() == &page;
        dialog->reject();
    });
    child<QPushButton>(&page, "pushButton")->click();
    QVERIFY(parentIsPage);
    // The open page switches views as soon as the login state changes, without being rebuilt.
    setLogin(true);
    QVERIFY(content->isVisible());
    QVERIFY(!login->isVisible());
    setLogin(false);
    QVERIFY(!content->isVisible());
}

void TestMidiPanels::loopPageAddsNamesAndDuplicates()
{
    MessageCatcher catcher;
    VtLoopMidi page;
    auto *tree = child<QTreeWidget>(&page, "treeWidget");
    auto *add = child<QToolButton>(&page, "toolButtonAdd");
    auto *name = child<QLineEdit>(&page, "lineEditName");
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("名称"));
    QCOMPARE(tree->columnWidth(0), 250);
    // With an empty name field the page makes up a name. The second click finds "Loopback Port"
    // taken and appends 1, so no duplicate is reported.
    add->click();
    add->click();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Loopback Port"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Loopback Port 1"));
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("0"));
    QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("0 byte"));
    // A generated name is not written back; otherwise the next click would ask for the same name
    // again.
    QVERIFY(name->text().isEmpty());

    // selecting copies the name, so "+" reports a duplicate
    tree->setCurrentItem(tree->topLevelItem(1));
    QCOMPARE(name->text(), QStringLiteral("Loopback Port 1"));
    add->click();
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QStringLiteral("提示"));
    QCOMPARE(catcher.last().text, QStringLiteral("存在名称一样的端口"));
    QCOMPARE(tree->topLevelItemCount(), 2);

    // "-" removes the selected port; with nothing selected it does nothing
    child<QToolButton>(&page, "toolButtonRemove")->click();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(!VtMidiVirtualManager::instance()->findPort(QStringLiteral("Loopback Port 1")));
    // Clearing the selection keeps the tree's current item, so this shows that "-" goes by the
    // selection and not by the current row.
    tree->clearSelection();
    child<QToolButton>(&page, "toolButtonRemove")->click();
    QCOMPARE(tree->topLevelItemCount(), 1);
}

void TestMidiPanels::loopPagePausesAndShowsCounters()
{
    VtLoopMidi page;
    auto *tree = child<QTreeWidget>(&page, "treeWidget");
    child<QLineEdit>(&page, "lineEditName")->setText(QStringLiteral("Stage"));
    child<QToolButton>(&page, "toolButtonAdd")->click();
    VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->findPort(QStringLiteral("Stage"));
    QVERIFY(port);
    QTreeWidgetItem *item = tree->topLevelItem(0);
    tree->setCurrentItem(item);
    // This button toggles the port: the first click disables it and turns the row red, the second
    // enables it and turns the row black.
    auto *pause = child<QToolButton>(&page, "toolButtonClose");
    pause->click();
    QVERIFY(!port->isEnabled());
    QCOMPARE(item->foreground(0).color(), QColor(Qt::red));
    pause->click();
    QVERIFY(port->isEnabled());
    QCOMPARE(item->foreground(0).color(), QColor(Qt::black));

    // an application writes 6 bytes into the port: the page shows them within a second
    const UINT index =
        UINT(MidiPortRegistry::instance().indexOf(virtualMIDIRegistryPort(port->handle())));
    HMIDIOUT out = nullptr;
    QCOMPARE(midiOutOpen(&out, index, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // Two note messages of three bytes each make the total of 6. The top byte 0x00 in the second
    // still counts.
    midiOutShortMsg(out, 0x7F3C90);
    midiOutShortMsg(out, 0x003C80);
    midiOutClose(out);
    QTRY_COMPARE_WITH_TIMEOUT(item->text(1), QStringLiteral("6"), 2500);
    // The total in column 1 stays, while column 2 reads "0 byte" with no more traffic.
    QTRY_COMPARE_WITH_TIMEOUT(item->text(2), QStringLiteral("0 byte"), 2500);
}

void TestMidiPanels::loopPageReportsDriverRefusal()
{
    MessageCatcher catcher;
    // a port of that name made by another program
    LPVM_MIDI_PORT foreign = virtualMIDICreatePortEx2(L"Taken", nullptr, 0, 0, 0);
    // This port is unknown to VtMidiVirtualManager, so the page's own duplicate check does not
    // catch the name. The failure comes from creating the port, and its error number is appended
    // to the message.
    QVERIFY(foreign);
    VtLoopMidi page;
    child<QLineEdit>(&page, "lineEditName")->setText(QStringLiteral("Taken"));
    child<QToolButton>(&page, "toolButtonAdd")->click();
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text, QStringLiteral("创建虚拟端口失败 183"));
    QCOMPARE(child<QTreeWidget>(&page, "treeWidget")->topLevelItemCount(), 0);
    // Cleanup removes the manager's ports only, so this one has to be shut down here.
    QVERIFY(virtualMIDIShutdown(foreign));
}

void TestMidiPanels::rtpPanelSessionsAndLoading()
{
    VtRtpMidiPanel panel;
    auto *sessions = child<QTreeWidget>(&panel, "treeWidgetSession");
    auto *port = child<QSpinBox>(&panel, "spinBoxSessionPort");
    auto *local = child<QLineEdit>(&panel, "lineEditLocalName");
    auto *input = child<QComboBox>(&panel, "comboBoxLiveMidi");
    auto *output = child<QComboBox>(&panel, "comboBoxRoutingsMidi");
    // The two ports and the leading "--" entry, which stands for no device.
    QCOMPARE(input->count(), 3);
    QCOMPARE(input->itemText(0), QStringLiteral("--"));
    QCOMPARE(output->itemText(2), QStringLiteral("Synth"));

    child<QToolButton>(&panel, "toolButtonSessionAdd")->click();
    child<QToolButton>(&panel, "toolButtonSessionAdd")->click();
    QCOMPARE(sessions->topLevelItemCount(), 2);
    const QString host = QHostInfo::localHostName();
    QCOMPARE(sessions->topLevelItem(0)->text(0), host);
    // The second session gets a "(1)" suffix to keep the names apart, and the newest session
    // becomes the current one.
    QCOMPARE(sessions->topLevelItem(1)->text(0), host + QStringLiteral("(1)"));
    QCOMPARE(sessions->currentItem(), sessions->topLevelItem(1));
    // Each row keeps its session id in Qt::UserRole, which leads back to the session whatever the
    // row shows.
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    VtMidiSession *second =
        manager->findSession(sessions->topLevelItem(1)->data(0, Qt::UserRole).toString());
    VtMidiSession *first =
        manager->findSession(sessions->topLevelItem(0)->data(0, Qt::UserRole).toString());
    QVERIFY(first && second);
    QCOMPARE(port->value(), 5004);
    QCOMPARE(input->currentText(), QStringLiteral("--"));

    // edits go into the selected session
    port->setValue(6100);
    input->setCurrentText(QStringLiteral("Keys"));
    local->setText(QStringLiteral("Renamed"));
    // setText does not emit editingFinished, so it is sent by hand to make the panel store the
    // name.
    emit local->editingFinished();
    QCOMPARE(second->port(), 6100);
    QCOMPARE(second->inputMidi(), QStringLiteral("Keys"));
    QCOMPARE(second->localName(), QStringLiteral("Renamed"));
    // Changing the local name leaves the row's text as it was.
    QCOMPARE(sessions->topLevelItem(1)->text(0), host + QStringLiteral("(1)"));

    // loading the other session writes nothing back into it
    sessions->setCurrentItem(sessions->topLevelItem(0));
    // Selecting a session fills the widgets, and that fires their change signals. If those were
    // written back, the first session would take over values such as 6100 and "Keys" from the
    // second.
    QCOMPARE(port->value(), 5004);
    QCOMPARE(local->text(), host);
    QCOMPARE(input->currentText(), QStringLiteral("--"));
    QCOMPARE(first->port(), 5004);
    QCOMPARE(first->inputMidi(), QStringLiteral("--"));
    QCOMPARE(second->port(), 6100);
    QCOMPARE(second->inputMidi(), QStringLiteral("Keys"));

    // removing the only remaining session leaves its values shown
    const QString firstId = first->id(); // the session is deleted with its row
    // Removes the selected session, which is the first. Its pointer must not be used from here on,
    // hence the copied id.
    child<QToolButton>(&panel, "toolButtonSessionRemove")->click();
    QVERIFY(!manager->findSession(firstId));
    sessions->setCurrentItem(sessions->topLevelItem(0));
    child<QToolButton>(&panel, "toolButtonSessionRemove")->click();
    QCOMPARE(sessions->topLevelItemCount(), 0);
    // 6100 belonged to the session removed last; the fields are not reset when the list becomes
    // empty.
    QCOMPARE(port->value(), 6100);
}

void TestMidiPanels::rtpPanelStartFailureOnTakenPort()
{
    MessageCatcher catcher;
    VtRtpMidiPanel panel;
    child<QToolButton>(&panel, "toolButtonSessionAdd")->click();
    const int taken = freePortPair();
    QUdpSocket blocker;
    // The socket keeps the UDP port occupied until the end of the test, so the session cannot bind
    // it.
    QVERIFY(blocker.bind(QHostAddress::LocalHost, quint16(taken)));
    auto *port = child<QSpinBox>(&panel, "spinBoxSessionPort");
    auto *enable = child<QCheckBox>(&panel, "checkBoxSessionEnable");
    // Set before enabling, because the field is locked while a session runs.
    port->setValue(taken);
    enable->setChecked(true);
    // Exactly one message: unticking the box again after the failure must not raise a second one.
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QStringLiteral("提示"));
    QCOMPARE(catcher.last().text, QStringLiteral("启用会话失败"));
    QVERIFY(!enable->isChecked());
    QVERIFY(port->isEnabled());
    QVERIFY(child<QLineEdit>(&panel, "lineEditBonjourName")->isEnabled());
}

void TestMidiPanels::rtpPanelPeersAndMidiRouting()
{
    MessageCatcher catcher;
    VtRtpMIdiManager *manager = VtRtpMIdiManager::instance();
    // the far end: a session the panel does not list, sending what it gets to "Synth"
    VtMidiSession *far = manager->addSession();
    // Port and name are given before createSession, which starts the session under these values.
    far->setPort(freePortPair());
    far->setBonjourName(QStringLiteral("Far End"));
    QVERIFY(manager->createSession(far->id()));

    VtRtpMidiPanel panel;
    auto *peers = child<QTreeWidget>(&panel, "treeWidgetSessionPeer");
    auto *participants = child<QTreeWidget>(&panel, "treeWidgetParticipants");
    child<QToolButton>(&panel, "toolButtonSessionAdd")->click();
    child<QSpinBox>(&panel, "spinBoxSessionPort")->setValue(freePortPair());
    child<QComboBox>(&panel, "comboBoxLiveMidi")->setCurrentText(QStringLiteral("Keys"));
    child<QCheckBox>(&panel, "checkBoxSessionEnable")->setChecked(true);
    QCOMPARE(catcher.count(), 0);
    QVERIFY(!child<QSpinBox>(&panel, "spinBoxSessionPort")->isEnabled());

    // far is captured by value as a pointer. The handler fills the dialog and accepts it while the
    // click below is still waiting.
    onNextDialog<VtPeerAddDlg>([far](VtPeerAddDlg *d) {
        d->setName(QStringLiteral("far"));
        d->setIP(QStringLiteral("127.0.0.1"));
        d->setPort(far->port());
        child<QPushButton>(d, "pushButtonOK")->click();
    });
    child<QToolButton>(&panel, "toolButtonPeerAdd")->click();
    QCOMPARE(peers->topLevelItemCount(), 1);
    QCOMPARE(peers->topLevelItem(0)->text(0), QStringLiteral("far"));
    QCOMPARE(peers->topLevelItem(0)->toolTip(0), QStringLiteral("127.0.0.1:%1").arg(far->port()));

    peers->setCurrentItem(peers->topLevelItem(0));
    // Created before connecting, because the first latency report arrives during the connect click
    // and would be missed otherwise.
    QSignalSpy latency(manager, &VtRtpMIdiManager::sigPeerLatency);
    child<QToolButton>(&panel, "toolButtonConnect")->click();
    // the peer moved to the participants; the far end's record for us is connected too
    QCOMPARE(peers->topLevelItemCount(), 0);
    // The connect click has already finished the handshake when it returns, so the lists are
    // checked without waiting.
    QCOMPARE(participants->topLevelItemCount(), 1);
    // the first report comes with the invitation, the next from a clock sync
    QCOMPARE(participants->topLevelItem(0)->text(1),
             QStringLiteral("%1ms").arg(latency.first().at(2).toInt()));
    // Waits for further reports, which the repeated clock sync delivers while the event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(latency.count() >= 3, 5000);

    // MIDI played on "Keys" goes through the session to the far end, which routes it to
    // the output device "Synth"
    far->setOutputMidi(QStringLiteral("Synth"));
    auto &reg = MidiPortRegistry::instance();
    reg.clearOutputLog(m_synth);
    // A note on channel 1 with velocity 0x64 (100). It is doubled on input and halved on output,
    // so 100 should arrive unchanged.
    QVERIFY(reg.injectInput(m_keys, {0x91, 0x40, 0x64}));
    QTRY_COMPARE_WITH_TIMEOUT(reg.outputLog(m_synth).size(), size_t(1), 3000);
    // the channel message was scaled on input and back on output
    QCOMPARE(reg.outputLog(m_synth).at(0), (std::vector<uint8_t>{0x91, 0x40, 0x64}));
    // and reached the far end's virtual port
    QVERIFY(VtMidiVirtualManager::instance()->findPort(QStringLiteral("Far End")));

    // a MIDI input index beyond the name list is dropped; the next message still goes
    panel.onMidiValueChanged(99, 0, 1, 2, 0xB0);
    // This is expected as the second log entry, so the count also shows that the dropped index 99
    // sent nothing.
    QVERIFY(reg.injectInput(m_keys, {0xB2, 0x07, 0x10}));
    QTRY_COMPARE_WITH_TIMEOUT(reg.outputLog(m_synth).size(), size_t(2), 3000);

    // a latency for another session changes nothing
    participants->topLevelItem(0)->setText(1, QStringLiteral("x"));
    // The peer id is right but the session id is the far end's, so the "x" marker must survive. No
    // events are processed in between, so a real report cannot overwrite it.
    panel.onSessionPeerLatency(far->id(),
                               participants->topLevelItem(0)->data(0, Qt::UserRole).toString(), 9);
    QCOMPARE(participants->topLevelItem(0)->text(1), QStringLiteral("x"));

    // disconnect: back to the peer list
    participants->setCurrentItem(participants->topLevelItem(0));
    // Disconnecting keeps the peer's record, so it can be connected again; toolButtonPeerRemove is
    // what deletes it.
    child<QToolButton>(&panel, "toolButtonDisconnect")->click();
    QCOMPARE(participants->topLevelItemCount(), 0);
    QCOMPARE(peers->topLevelItemCount(), 1);

    // stop: widgets editable again
    child<QCheckBox>(&panel, "checkBoxSessionEnable")->setChecked(false);
    // Unticking the box stops the session and unlocks the fields that were disabled while it ran.
    QVERIFY(child<QSpinBox>(&panel, "spinBoxSessionPort")->isEnabled());
    peers->setCurrentItem(peers->topLevelItem(0));
    child<QToolButton>(&panel, "toolButtonPeerRemove")->click();
    QCOMPARE(peers->topLevelItemCount(), 0);
}

void TestMidiPanels::englishTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm")));
    // Installed before the widgets are built, so that they pick up the translated texts on
    // creation.
    QCoreApplication::installTranslator(&translator);
    MessageCatcher catcher;
    {
        // The inner scope destroys the widgets before the translator is removed.
        VtRtpMidiPanel panel;
        QCOMPARE(child<QCheckBox>(&panel, "checkBoxSessionEnable")->text(),
                 QStringLiteral("Enabled"));
        QCOMPARE(child<QPushButton>(&panel, "pushButton")->text(), QStringLiteral("Log in"));
        VtLoopMidi page;
        QCOMPARE(child<QTreeWidget>(&page, "treeWidget")->headerItem()->text(1),
                 QStringLiteral("Total"));
        VtPeerAddDlg dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Peer"));
        // Emptying the name makes OK fail, which brings up the translated message.
        dialog.setName(QString());
        child<QPushButton>(&dialog, "pushButtonOK")->click();
        QCOMPARE(catcher.last().text, QStringLiteral("Data must not be empty"));
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestMidiPanels)
#include "test_panels.moc"

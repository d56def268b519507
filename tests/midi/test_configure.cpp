/*
 * Tests the MIDI input configuration dialogs together with the plugin whose devices they show.
 * Each test gets a new environment, three simulated ports and an initialised plugin. Edits go from
 * the line dialog into the MIDIDevice and, for the feedback line, into QSettings; device changes
 * come back to the list through the plugin. Two tests move the plugin to a worker thread and have
 * to bring it back before cleanup destroys it.
 */
#include "ConfigureMIDIInput.h"
#include "ConfigureMIDILine.h"
#include "MIDIDevice.h"
#include "MIDIInput.h"
#include "MidiTestHelpers.h"
#include "MidiPortRegistry.h"
#include "TestEnv.h"

#include <QtTest>

#include <functional>
#include <memory>

class TestConfigureMIDI : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsChannelsAndFeedbackLines();
    void lineDialogLoadsAndSaves();
    void lineDialogCancelChangesNothing();
    void refreshRebuildsRows();
    void doubleClickOpensLineDialog();
    void removedDeviceLeavesList();
    void pluginConfigureRunsDialog();
    void pluginInMidiThreadKeepsListInStep();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<MIDIInput> m_plugin;
};

void TestConfigureMIDI::initTestCase()
{
    // A QSettings object made without arguments finds its store through these two names, so they
    // have to be set before settings are used.
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    // QSignalSpy and connections across threads store signal arguments by meta type, so the
    // pointer type has to be registered.
    qRegisterMetaType<MIDIDevice *>();
}

// The ports must exist before the plugin's init, which builds one device for each of them.
void TestConfigureMIDI::init()
{
    m_env = std::make_unique<TestEnv>();
    auto &reg = MidiPortRegistry::instance();
    reg.clear();
    for (const char *name : {"Keys", "Pads", "Faders"})
        reg.addPort(QString::fromLatin1(name));
    m_plugin = std::make_unique<MIDIInput>();
    m_plugin->init();
}

void TestConfigureMIDI::cleanup()
{
    // Torn down in reverse order, so the plugin goes while its ports and environment still exist.
    m_plugin.reset();
    MidiPortRegistry::instance().clear();
    m_env.reset();
}

void TestConfigureMIDI::listShowsChannelsAndFeedbackLines()
{
    // Channels are stored from 0, so 0 is shown as "Channel 1", and 16 stands for any channel. The
    // values are set before the dialog is built, since its rows are filled then.
    m_plugin->deviceAt(0)->midiChannel = 16;
    m_plugin->deviceAt(1)->midiChannel = 0;
    m_plugin->deviceAt(1)->setFeedbackLine(2);
    m_plugin->deviceAt(2)->setFeedbackLine(7); // no such output
    ConfigureMIDIInput dialog(nullptr, m_plugin.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure MIDI Input Plugin"));
    QCOMPARE(dialog.m_tree->headerItem()->text(3), QStringLiteral("Feedback line"));
    QCOMPARE(dialog.m_tree->topLevelItemCount(), 3);
    auto row = [&](int i) {
        QTreeWidgetItem *item = dialog.m_tree->topLevelItem(i);
        return QStringList{item->text(0), item->text(1), item->text(2), item->text(3)};
    };
    // The first device has no feedback line set, and the third has 7, past the three outputs; both
    // are shown as "None".
    QCOMPARE(row(0), (QStringList{"1", "Keys", "Any Channel", "None"}));
    QCOMPARE(row(1), (QStringList{"2", "Pads", "Channel 1", midiOutputLineNames().at(2)}));
    QCOMPARE(row(2).at(3), QStringLiteral("None"));
}

void TestConfigureMIDI::lineDialogLoadsAndSaves()
{
    MIDIDevice *device = m_plugin->deviceAt(1);
    device->midiChannel = 16;
    ConfigureMIDILine dialog(nullptr, device);
    // Sixteen channels and the "Any Channel" entry, with the combo index equal to the stored
    // value: index 4 is saved as 4.
    QCOMPARE(dialog.m_midiChannelCombo->count(), 17);
    QCOMPARE(dialog.m_midiChannelCombo->currentText(), QStringLiteral("Any Channel"));
    QCOMPARE(dialog.m_feedBackCombo->count(), 3);
    // The combo lists the three outputs and has no entry for "none", so a device without a
    // feedback line has no selection.
    QCOMPARE(dialog.m_feedBackCombo->currentIndex(), -1);
    dialog.m_feedBackCombo->setCurrentIndex(2);
    dialog.m_midiChannelCombo->setCurrentIndex(4);
    dialog.m_buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(device->feedbackLine(), 2);
    QCOMPARE(int(device->midiChannel), 4);
    QSettings settings;
    // The setting is stored under the device's id and not under its row.
    QCOMPARE(settings.value(QStringLiteral("/MIDIInput/Inputs/%1/FeedBackLine").arg(device->id()))
                 .toInt(),
             2);
}

// Changing the combos touches neither the device nor the settings. After Cancel the feedback line
// is still -1, its unset value, and no key has been written.
void TestConfigureMIDI::lineDialogCancelChangesNothing()
{
    MIDIDevice *device = m_plugin->deviceAt(0);
    device->midiChannel = 3;
    ConfigureMIDILine dialog(nullptr, device);
    dialog.m_feedBackCombo->setCurrentIndex(1);
    dialog.m_midiChannelCombo->setCurrentIndex(9);
    dialog.m_buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(device->feedbackLine(), -1);
    QCOMPARE(int(device->midiChannel), 3);
    QSettings settings;
    QVERIFY(
        !settings.contains(QStringLiteral("/MIDIInput/Inputs/%1/FeedBackLine").arg(device->id())));
}

void TestConfigureMIDI::refreshRebuildsRows()
{
    ConfigureMIDIInput dialog(nullptr, m_plugin.get());
    QSignalSpy removed(m_plugin.get(), &MIDIInput::deviceRemoved);
    QSignalSpy added(m_plugin.get(), &MIDIInput::deviceAdded);
    dialog.m_refreshButton->click();
    // A refresh drops and recreates all devices, even though no port changed. Device pointers
    // taken earlier must not be used afterwards.
    QCOMPARE(removed.count(), 3);
    QCOMPARE(added.count(), 3);
    QCOMPARE(dialog.m_tree->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(dialog.m_tree->topLevelItem(i)->text(0), QString::number(i + 1));
    QCOMPARE(dialog.m_tree->topLevelItem(2)->text(1), QStringLiteral("Faders"));
}

void TestConfigureMIDI::doubleClickOpensLineDialog()
{
    ConfigureMIDIInput dialog(nullptr, m_plugin.get());
    QTreeWidgetItem *item = dialog.m_tree->topLevelItem(2);
    dialog.m_tree->setCurrentItem(item);
    QString title;
    // Has to be registered before the double click, because the dialog's event loop blocks the
    // emit until the handler closes the dialog. The title is copied out while the dialog still
    // exists.
    onNextDialog<ConfigureMIDILine>([&](ConfigureMIDILine *line) {
        title = line->windowTitle();
        line->m_midiChannelCombo->setCurrentIndex(16);
        line->accept();
    });
    emit dialog.m_tree->itemDoubleClicked(item, 0);
    QCOMPARE(title, QStringLiteral("Configure MIDI Input Line"));
    QCOMPARE(int(m_plugin->deviceAt(2)->midiChannel), 16);
    // accepted: the list was rebuilt with the new channel
    QCOMPARE(dialog.m_tree->topLevelItem(2)->text(2), QStringLiteral("Any Channel"));

    // nothing selected: nothing opens
    dialog.m_tree->setCurrentItem(nullptr);
    dialog.m_editButton->click();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestConfigureMIDI::removedDeviceLeavesList()
{
    ConfigureMIDIInput dialog(nullptr, m_plugin.get());
    m_plugin->removeDevice(m_plugin->deviceAt(1));
    // The dialog follows the plugin without a refresh, and the row behind the removed one moves
    // up.
    QCOMPARE(dialog.m_tree->topLevelItemCount(), 2);
    QCOMPARE(dialog.m_tree->topLevelItem(1)->text(1), QStringLiteral("Faders"));
}

void TestConfigureMIDI::pluginConfigureRunsDialog()
{
    int rows = -1;
    onNextDialog<ConfigureMIDIInput>([&](ConfigureMIDIInput *dialog) {
        rows = dialog->m_tree->topLevelItemCount();
        dialog->reject();
    });
    // configure returns after the dialog has closed, so the row count is already set.
    m_plugin->configure();
    QCOMPARE(rows, 3);

    // asked from another thread, the dialog still runs in the GUI thread
    QThread worker;
    m_plugin->moveToThread(&worker);
    worker.start();
    rows = -1;
    bool guiThread = false;
    onNextDialog<ConfigureMIDIInput>([&](ConfigureMIDIInput *dialog) {
        guiThread = dialog->thread() == qApp->thread();
        rows = dialog->m_tree->topLevelItemCount();
        dialog->reject();
    });
    bool done = false;
    // Queued into the worker thread, where the plugin now lives; configure waits there while the
    // dialog runs in the GUI thread.
    QMetaObject::invokeMethod(m_plugin.get(), [&] {
        m_plugin->configure();
        done = true;
    });
    // The wait has to keep the GUI event loop running. A plain blocking wait would stop the dialog
    // from opening, and both threads would hang.
    QTRY_VERIFY(done);
    QVERIFY(guiThread);
    QCOMPARE(rows, 3);
    // An object can be moved away only by the thread it lives in, so the call runs in the worker.
    // It must finish before the worker quits, or the plugin would be left in a thread without an
    // event loop.
    QMetaObject::invokeMethod(
        m_plugin.get(), [&] { m_plugin->moveToThread(qApp->thread()); },
        Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
}

void TestConfigureMIDI::pluginInMidiThreadKeepsListInStep()
{
    QThread worker;
    m_plugin->moveToThread(&worker);
    worker.start();
    {
        // The inner scope destroys the dialog before the plugin changes threads again.
        ConfigureMIDIInput dialog(nullptr, m_plugin.get());
        QCOMPARE(dialog.m_tree->topLevelItemCount(), 3);
        MidiPortRegistry::instance().addPort(QStringLiteral("Late"));
        // the rescan runs in the plugin's thread; the rows follow in the GUI thread
        dialog.m_refreshButton->click();
        QTRY_COMPARE(dialog.m_tree->topLevelItemCount(), 4);
        QCOMPARE(dialog.m_tree->topLevelItem(3)->text(1), QStringLiteral("Late"));
        QCOMPARE(dialog.m_tree->topLevelItem(3)->text(0), QStringLiteral("4"));
    }
    QMetaObject::invokeMethod(
        m_plugin.get(), [&] { m_plugin->moveToThread(qApp->thread()); },
        Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
}

QTEST_MAIN(TestConfigureMIDI)
#include "test_configure.moc"

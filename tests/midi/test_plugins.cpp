#include "MIDIDevice.h"
#include "MIDIInput.h"
#include "MIDIOutput.h"
#include "MidiPortRegistry.h"
#include "TestEnv.h"

#include <QtTest>

#include <memory>

class TestMidiPlugins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void repeatedNamesGetSuffix();
    void controlSurfaceFlag_data();
    void controlSurfaceFlag();
    void excludedOutputIsListedAsDevice();
    void infoPages();
    void outputRescanKeepsDevicesWhenCountUnchanged();
    void inputRescanRebuildsAndSkipsFailedCapabilities();
    void closeStopsValues();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestMidiPlugins::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MirovexV"));
    QCoreApplication::setApplicationName(QStringLiteral("MirovexvAssist"));
    qRegisterMetaType<MIDIDevice *>();
}

void TestMidiPlugins::init()
{
    m_env = std::make_unique<TestEnv>();
    MidiPortRegistry::instance().clear();
}

void TestMidiPlugins::cleanup()
{
    MidiPortRegistry::instance().clear();
    m_env.reset();
}

void TestMidiPlugins::repeatedNamesGetSuffix()
{
    auto &reg = MidiPortRegistry::instance();
    for (int i = 0; i < 3; ++i)
        reg.addPort(QStringLiteral("X"));
    reg.addPort(QStringLiteral("Y"));
    MIDIInput in;
    in.init();
    QCOMPARE(in.inputs(), (QStringList{"X", "X[1]", "X[1]", "Y"}));
    QCOMPARE(in.deviceAt(2)->name(), QStringLiteral("X"));
    MIDIOutput out;
    out.init();
    QCOMPARE(out.outputs(), (QStringList{"X", "X[1]", "X[1]", "Y"}));
}

void TestMidiPlugins::controlSurfaceFlag_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("exact") << "Vantrel QX64" << true;
    QTest::newRow("anywhere in the name") << "USB Vantrel QX64 Port 2" << true;
    QTest::newRow("lower case") << "vantrel qx64" << false;
    QTest::newRow("other device") << "Keyboard" << false;
}

void TestMidiPlugins::controlSurfaceFlag()
{
    QFETCH(QString, name);
    QFETCH(bool, flagged);
    MidiPortRegistry::instance().addPort(QStringLiteral("Keys"));
    MidiPortRegistry::instance().addPort(name);
    MIDIInput in;
    in.init();
    QCOMPARE(in.deviceAt(1)->isControlSurface(), flagged);
    QVERIFY(!in.deviceAt(0)->isControlSurface());
    QCOMPARE(in.controlSurfaceCount(), flagged ? 1 : 0);
}

void TestMidiPlugins::excludedOutputIsListedAsDevice()
{
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("Microsoft GS Wavetable Synth"));
    reg.addPort(QStringLiteral("Stage Synth"));
    MIDIOutput out;
    out.init();
    QCOMPARE(out.outputs(), QStringList{QStringLiteral("Stage Synth")});
    QCOMPARE(out.deviceCount(), 2);
    QVERIFY(!out.deviceAt(0)->isUsable());
    QVERIFY(out.deviceAt(1)->isUsable());
    QCOMPARE(out.usableOutputNames(), QSet<QString>{QStringLiteral("Stage Synth")});
    QCOMPARE(out.name(), QStringLiteral("MIDI Input"));
    QVERIFY(!out.canConfigure());
    QVERIFY(!out.deviceAt(2));
    QVERIFY(!out.deviceAt(-1));
}

void TestMidiPlugins::infoPages()
{
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("Pads"));
    reg.addPort(QStringLiteral("Motor Faders"));
    MIDIInput in;
    in.init();
    QCOMPARE(in.infoText(4294967295u),
             QStringLiteral("<HTML><HEAD><TITLE>MIDI Input</TITLE></HEAD><BODY><H3>MIDI Input</H3>"
                            "<P>This plugin provides input support for various MIDI devices.</P>"
                            "</BODY></HTML>"));
    QCOMPARE(in.infoText(99),
             QStringLiteral("<HTML><HEAD><TITLE>MIDI Input</TITLE></HEAD><BODY></BODY></HTML>"));
    in.deviceAt(0)->setFeedbackLine(1);
    in.deviceAt(0)->midiChannel = 3;
    QCOMPARE(in.infoText(0),
             QStringLiteral("<HTML><HEAD><TITLE>MIDI Input</TITLE></HEAD><BODY><B>Pads</B>"
                            "<P>Device is working correctly.</P><P><B>MIDI Channel:</B> 4<BR/>"
                            "<B>Feedback Line:</B> MIDI Output 2: Motor Faders<BR/></P>"
                            "</BODY></HTML>"));
    in.deviceAt(1)->setFeedbackLine(7);
    QVERIFY(in.infoText(1).contains(QStringLiteral("<B>Feedback Line:</B> None<BR/>")));
    QCOMPARE(midiOutputLineNames(),
             (QStringList{"MIDI Output 1: Pads", "MIDI Output 2: Motor Faders"}));
    reg.setOutputCapsResult(0, MMSYSERR_NODRIVER);
    QCOMPARE(midiOutputLineNames(), QStringList{"MIDI Output 2: Motor Faders"});
}

void TestMidiPlugins::outputRescanKeepsDevicesWhenCountUnchanged()
{
    auto &reg = MidiPortRegistry::instance();
    const int a = reg.addPort(QStringLiteral("A"));
    reg.addPort(QStringLiteral("B"));
    MIDIOutput out;
    out.init();
    QSignalSpy added(&out, &MIDIOutput::deviceAdded);
    QSignalSpy removed(&out, &MIDIOutput::deviceRemoved);
    MIDIDevice *first = out.deviceAt(0);
    QVERIFY(first->isOutputOpen());
    first->sendRawMessage(0x7F3C90);
    out.rescan();
    QCOMPARE(out.deviceAt(0), first);
    QVERIFY(first->isOutputOpen());
    QCOMPARE(first->sendRawMessage(0x003C80), MMSYSERR_NOERROR);
    QCOMPARE(reg.outputLog(a).size(), size_t(2));
    QCOMPARE(added.count(), 0);
    QCOMPARE(removed.count(), 0);

    // one more system output: everything is rebuilt, removals first
    reg.addPort(QStringLiteral("C"));
    QSignalSpy configured(&out, &MIDIOutput::configurationChanged);
    out.rescan();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(added.count(), 3);
    QCOMPARE(configured.count(), 5);
    QCOMPARE(removed.at(0).at(0).value<MIDIDevice *>(), first);
    QCOMPARE(out.outputs(), (QStringList{"A", "B", "C"}));
    QVERIFY(out.deviceAt(2)->isOutputOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMidiPlugins::inputRescanRebuildsAndSkipsFailedCapabilities()
{
    auto &reg = MidiPortRegistry::instance();
    reg.addPort(QStringLiteral("A"));
    reg.addPort(QStringLiteral("B"));
    reg.addPort(QStringLiteral("C"));
    MIDIInput in;
    in.init();
    QSignalSpy added(&in, &MIDIInput::deviceAdded);
    QSignalSpy removed(&in, &MIDIInput::deviceRemoved);
    reg.setInputCapsResult(1, MMSYSERR_NODRIVER);
    in.rescan();
    QCOMPARE(removed.count(), 3);
    QCOMPARE(added.count(), 2);
    QCOMPARE(in.inputs(), (QStringList{"A", "C"}));
    QCOMPARE(in.deviceAt(1)->id(), 2u);
    QVERIFY(in.deviceAt(0)->isInputOpen());
}

void TestMidiPlugins::closeStopsValues()
{
    auto &reg = MidiPortRegistry::instance();
    const int a = reg.addPort(QStringLiteral("A"));
    const int b = reg.addPort(QStringLiteral("B"));
    MIDIInput in;
    in.init();
    QList<QList<quint32>> values;
    connect(&in, qOverload<quint32, quint32, quint32, uchar, quint32>(&VtInPlugin::valueChanged),
            this, [&](quint32 input, quint32 channel, quint32 cc, uchar value, quint32 type) {
                values.append({input, channel, cc, value, type});
            });
    // the string signature the MIDI worker connects with
    QSignalSpy byName(&in, SIGNAL(valueChanged(quint32, quint32, quint32, uchar, quint32)));
    QVERIFY(byName.isValid());
    reg.injectInput(a, {0xB3, 0x07, 0x7F});
    QTRY_COMPARE(values.size(), 1);
    QCOMPARE(values[0], (QList<quint32>{0, 3, 7, 255, 0xB0}));
    in.close(0);
    QVERIFY(!in.deviceAt(0)->isInputOpen());
    reg.injectInput(a, {0x90, 0x3C, 0x7F});
    reg.injectInput(b, {0x91, 0x3C, 0x7F});
    QTRY_COMPARE(values.size(), 2);
    QTest::qWait(30);
    QCOMPARE(values.size(), 2);
    QCOMPARE(values[1], (QList<quint32>{1, 1, 0x3C, 255, 0x90}));
    QCOMPARE(byName.count(), 2);
    // reopening brings values back
    QVERIFY(in.open(0));
    reg.injectInput(a, {0x90, 0x3D, 0x01});
    QTRY_COMPARE(values.size(), 3);
    QTest::ignoreMessage(QtDebugMsg, "\"MIDI Input\" has no input number: 9");
    in.close(9);
}

QTEST_GUILESS_MAIN(TestMidiPlugins)
#include "test_plugins.moc"

/*
 * Writes macros to XML files and reads files back, to pin down the file format and how the reader
 * treats odd or damaged input. Export tests build macros in a manager, write them and inspect the
 * result with a separate XML reader, so that a mistake shared by writer and parser cannot hide;
 * several then import the same file as well. Import tests start a parser that works in its own
 * thread and collect its signals in a ParseRun, which counts as finished when the result code has
 * come and both parser and thread are gone. A fresh manager is made for each test function and
 * data row, while the test environment and its folder last for the whole run.
 */
#include "DecodeOperator.h"
#include "TestEnv.h"
#include "VtMacro.h"
#include "VtMacroFileParseThread.h"
#include "VtMacroFileWriter.h"
#include "VtMacroManager.h"
#include "VtMacroline.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <memory>

class TestMacroXml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportFollowsTickOrder();
    void exportDocumentShape();
    void exportFlagsOnlyWhenOff_data();
    void exportFlagsOnlyWhenOff();
    void exportDelayNotation_data();
    void exportDelayNotation();
    void exportDisabledOnlyWhenOn();
    void exportEmptyMacro();
    void exportSchemaHostIsASetting();
    void exportToUnwritablePath();
    void specialCharactersRoundTrip();

    void importFixture();
    void importResultCodes_data();
    void importResultCodes();
    void importStopsAtErrorInsideText();
    void importCutInsideMacroline();
    void importRefusesDocumentTypes_data();
    void importRefusesDocumentTypes();
    void importStopBeforeStart();
    void importDamagedCopiesAllComplete();

private:
    // Made once in initTestCase(), so data functions can already write files through it; they run
    // before init().
    std::unique_ptr<TestEnv> mEnv;
    // Owns the macros that addMacro() returns, so those pointers are valid until cleanup() resets
    // it.
    std::unique_ptr<VtMacroManager> mManager;
};

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one parse delivered to the GUI thread.
struct ParseRun
{
    // -1 means that no result has arrived yet; the codes the tests expect are 0, 1 and 2.
    int code = -1;
    QList<sMacro> macros;
    bool inGuiThread = true;
    bool parserDeleted = false;
    // A QPointer turns null when the thread object is deleted, which is how done() notices the end
    // of the thread.
    QPointer<QThread> thread;

    // The result code alone is not enough: the parser and its thread have to be deleted too, so a
    // leaked thread shows up as a run that does not finish.
    bool done() const { return code >= 0 && parserDeleted && thread.isNull(); }
};

// Starts a parse and returns at once; the caller has to run the event loop until done() is true.
// With stopFirst the stop request goes out ahead of the start request.
std::shared_ptr<ParseRun> startParse(const QString &path, QObject *context, bool stopFirst = false)
{
    // The lambdas below share ownership of the run, so a signal that arrives after the caller gave
    // up waiting still has a valid target.
    auto run = std::make_shared<ParseRun>();
    auto *parser = new VtMacroFileParseThread(path);
    // Read before the start, because the parser is deleted on its own once it has finished and
    // must not be touched afterwards.
    run->thread = parser->thread();
    // The context object makes the lambdas run in its thread, the main one, so the run is changed
    // there alone and needs no lock. The connections are made before the start request so that no
    // signal is missed.
    QObject::connect(parser, &VtMacroFileParseThread::parseMacro, context, [run](sMacro macro) {
        run->macros << macro;
        // &= keeps a single wrong delivery on record: once false, the flag stays false.
        run->inGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QObject::connect(parser, &VtMacroFileParseThread::parseComplete, context,
                     [run](int code) { run->code = code; });
    QObject::connect(parser, &QObject::destroyed, context, [run] { run->parserDeleted = true; });
    if (stopFirst)
        emit parser->requestStopParse();
    emit parser->requestStartParse();
    return run;
}

std::shared_ptr<ParseRun> parse(const QString &path, QObject *context)
{
    auto run = startParse(path, context);
    // After 10 seconds the unfinished run is returned with just a warning, so callers find out
    // through done(), the code of -1 or missing macros.
    if (!QTest::qWaitFor([run] { return run->done(); }, 10000))
        qWarning() << "parse of" << path << "did not finish";
    return run;
}

// The root, the first Macro element and so on, read back independently of the parser.
struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// Lists the start tags in document order, with nesting flattened. The tests rely on fixed
// positions: 0 is the root, 1 Info, 2 the first Macro, 3 its first Macroline, 4 and 5 that line's
// text and info, and 6 the second Macroline.
QList<Element> elements(const QByteArray &xml)
{
    QList<Element> result;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
    {
        reader.readNext();
        if (reader.isStartElement())
        {
            // The attributes are copied before readElementText(), which moves the reader on to the
            // end tag and away from them.
            Element element{reader.name().toString(), reader.attributes(), QString()};
            // The comparison is case-sensitive, so the Info element in the file's head is not read
            // as the info of a line.
            if (element.name == "text" || element.name == "info")
                element.text = reader.readElementText();
            result << element;
        }
    }
    // An XML error becomes an extra element with a telling name, so a comparison of the element
    // order fails and shows the reason.
    if (reader.hasError())
        result << Element{"ERROR " + reader.errorString(), {}, {}};
    return result;
}

QStringList attributeNames(const QXmlStreamAttributes &attributes)
{
    QStringList names;
    // Qualified names keep their prefix, and the order is that of the file, so the tests check the
    // order of attributes too.
    for (const QXmlStreamAttribute &attribute : attributes)
        names << attribute.qualifiedName().toString();
    return names;
}

// Input for the import tests, with one oddity per place: a line before the first macro, a delay
// that is no number, flags in the wrong case or as "1", info ahead of text, an unknown element, a
// macro inside another element, a macro inside a macro, and a macro without a name.
// importFixture() states what becomes of each.
const char *const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<MA xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns="http://schema.example.com/grandma2/xml/MA" major_vers="3" minor_vers="2" stream_vers="2">
    <Info datetime="2021-03-04T05:06:07" showfile="show"/>
    <Macroline index="9"><text>outside any macro</text></Macroline>
    <Macro index="1" name="Plain">
        <Macroline index="0" delay="2">
            <text>Go Executor 1</text>
            <info>first</info>
        </Macroline>
        <Macroline index="1" delay="soon" disabled="TRUE"/>
        <Macroline index="2" disabled="true"><info>only info</info><extra>x</extra><text>late &amp; text</text></Macroline>
    </Macro>
    <Macro index="2" name="Flags" cli="TRUE" timing="false"/>
    <Group>
        <Macro name="Deep" cli="true" timing="1"><Macroline delay="0.5"><text>Deep line</text></Macroline></Macro>
    </Group>
    <Macro name="Outer">
        <Macroline delay="1"><text>outer 1</text></Macroline>
        <Macro name="Inner">
            <Macroline delay="3"><text>inner 1</text></Macroline>
        </Macro>
        <Macroline delay="4"><text>outer 2</text></Macroline>
    </Macro>
    <Macro>
        <Macroline delay="-1"><text>unnamed</text><info></info></Macroline>
    </Macro>
</MA>
)";
} // namespace

void TestMacroXml::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    QVERIFY(mEnv->isValid());
    DecodeOperator::instance(); // settings over the test's own store
}

void TestMacroXml::init()
{
    mManager = std::make_unique<VtMacroManager>();
}

void TestMacroXml::cleanup()
{
    mManager.reset();
    // Done here and not at the end of the test, so that the setting is also removed when a
    // comparison fails and leaves the test early.
    DecodeOperator::instance()->settings()->remove("MacroSchemaHost");
}

void TestMacroXml::exportFollowsTickOrder()
{
    VtMacro *a = mManager->addMacro("A", true, true);
    VtMacro *b = mManager->addMacro("B", true, true);
    // B is selected first although A was created first, so the two orders differ and the file
    // shows which one counts.
    mManager->selectMacro(b);
    mManager->selectMacro(a);
    const QString path = mEnv->path("work/order.xml");
    QVERIFY(VtMacroFileWriter::write(path, mManager->selectedMacros()));

    QList<Element> macros;
    for (const Element &element : elements(readAll(path)))
        if (element.name == "Macro")
            macros << element;
    QCOMPARE(macros.size(), 2);
    QCOMPARE(macros.at(0).attributes.value("name").toString(), QString("B"));
    // The index is the position in the export, counted from 1, while the lines of a macro are
    // counted from 0.
    QCOMPARE(macros.at(0).attributes.value("index").toString(), QString("1"));
    QCOMPARE(macros.at(1).attributes.value("name").toString(), QString("A"));
    QCOMPARE(macros.at(1).attributes.value("index").toString(), QString("2"));

    // The file is read back as well: the macros come in file order, and the signals arrive in the
    // main thread.
    auto run = parse(path, this);
    QVERIFY(run->done());
    QCOMPARE(run->code, 0);
    QCOMPARE(run->macros.size(), 2);
    QCOMPARE(run->macros.at(0).name, QString("B"));
    QCOMPARE(run->macros.at(1).name, QString("A"));
    QVERIFY(run->inGuiThread);
}

void TestMacroXml::exportDocumentShape()
{
    VtMacro *macro = mManager->addMacro("Wash", true, true);
    macro->addMacroline("Go", "cue", 0, false);
    macro->addMacroline("Off", "", 1.5, false);
    // The name has two dots on purpose: the showfile attribute is cut at the first one and becomes
    // "my", not "my.show".
    const QString path = mEnv->path("work/my.show.xml");
    // The written stamp has whole seconds. Without the second taken off, a start at 10:00:00.5
    // would lie after its own stamp of 10:00:00.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    const QByteArray xml = readAll(path);

    QVERIFY2(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MA "), xml.constData());
    QVERIFY(xml.contains("\n    <Info "));
    QVERIFY(xml.contains("\n        <Macroline "));
    QVERIFY(xml.contains("\n            <text>Go</text>"));

    const QList<Element> all = elements(xml);
    QStringList order;
    for (const Element &element : all)
        order << element.name;
    // A line gets both a text and an info element, even when its info is empty; the positions used
    // further down depend on that.
    QCOMPARE(order, (QStringList{"MA", "Info", "Macro", "Macroline", "text", "info", "Macroline",
                                 "text", "info"}));

    // namespace declarations are no attributes to a reader: check the written tag itself
    const int tagStart = xml.indexOf("<MA ");
    // Takes the tag from its first character up to and including the closing bracket; the +1 is
    // for that bracket.
    QCOMPARE(xml.mid(tagStart, xml.indexOf('>', tagStart) + 1 - tagStart),
             QByteArray("<MA xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns=\"http://schema.example.com/grandma2/xml/MA\" "
                        "xsi:schemaLocation=\"http://schema.example.com/grandma2/xml/MA "
                        "http://schema.example.com/grandma2/xml/3.2.2/MA.xsd\" "
                        "major_vers=\"3\" minor_vers=\"2\" stream_vers=\"2\">"));

    const QXmlStreamAttributes info = all.at(1).attributes;
    QCOMPARE(attributeNames(info), (QStringList{"datetime", "showfile"}));
    QCOMPARE(info.value("showfile").toString(), QString("my"));
    const QString stamp = info.value("datetime").toString();
    QVERIFY2(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch(),
        qPrintable(stamp));
    const QDateTime written = QDateTime::fromString(stamp, Qt::ISODate);
    QVERIFY(written >= before && written <= QDateTime::currentDateTime().addSecs(1));

    QCOMPARE(attributeNames(all.at(2).attributes), (QStringList{"index", "name"}));
    QCOMPARE(attributeNames(all.at(3).attributes), (QStringList{"index", "delay"}));
    QCOMPARE(all.at(3).attributes.value("index").toString(), QString("0"));
    QCOMPARE(all.at(6).attributes.value("index").toString(), QString("1"));
    QCOMPARE(all.at(5).text, QString("cue"));
    // Position 8 is the info of the second line, which is present but empty.
    QCOMPARE(all.at(8).text, QString());
}

void TestMacroXml::exportFlagsOnlyWhenOff_data()
{
    QTest::addColumn<bool>("cli");
    QTest::addColumn<bool>("timing");
    QTest::addColumn<QStringList>("attributes");
    // A flag is written just when it is off; a missing attribute therefore means on, and the
    // import at the end of the test has to restore it that way.
    QTest::newRow("both on") << true << true << QStringList{"index", "name"};
    QTest::newRow("cli off") << false << true << QStringList{"index", "name", "cli"};
    QTest::newRow("timing off") << true << false << QStringList{"index", "name", "timing"};
    QTest::newRow("both off") << false << false << QStringList{"index", "name", "cli", "timing"};
}

void TestMacroXml::exportFlagsOnlyWhenOff()
{
    QFETCH(bool, cli);
    QFETCH(bool, timing);
    QFETCH(QStringList, attributes);
    VtMacro *macro = mManager->addMacro("M", cli, timing);
    const QString path = mEnv->path("work/flags.xml");
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    // Position 2 is the macro, after the root and Info.
    const Element element = elements(readAll(path)).at(2);
    QCOMPARE(attributeNames(element.attributes), attributes);
    for (const QString &name : {"cli", "timing"})
        if (element.attributes.hasAttribute(name))
            QCOMPARE(element.attributes.value(name).toString(), QString("false"));

    auto run = parse(path, this);
    QCOMPARE(run->macros.size(), 1);
    QCOMPARE(run->macros.at(0).cli, cli);
    QCOMPARE(run->macros.at(0).timing, timing);
}

void TestMacroXml::exportDelayNotation_data()
{
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("written");
    QTest::addColumn<double>("imported");
    // Delays are written with six significant digits, so precision is lost in the file and not in
    // the import: 1.2345678 comes back as 1.23457, and 1234567 as 1234570.
    QTest::newRow("rounded") << 1.2345678 << "1.23457" << 1.23457;
    QTest::newRow("zero") << 0.0 << "0" << 0.0;
    QTest::newRow("half") << 1.5 << "1.5" << 1.5;
    // Very small and very large values use the exponent form, which the import has to understand
    // as well.
    QTest::newRow("tiny") << 0.0000001 << "1e-07" << 1e-07;
    // A negative delay is a value of its own and passes through both ways unchanged.
    QTest::newRow("go") << -1.0 << "-1" << -1.0;
    QTest::newRow("large") << 1234567.0 << "1.23457e+06" << 1234570.0;
}

void TestMacroXml::exportDelayNotation()
{
    QFETCH(double, delay);
    QFETCH(QString, written);
    QFETCH(double, imported);
    VtMacro *macro = mManager->addMacro("D", true, true);
    macro->addMacroline("Go", "", delay, false);
    const QString path = mEnv->path("work/delay.xml");
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    QCOMPARE(elements(readAll(path)).at(3).attributes.value("delay").toString(), written);

    auto run = parse(path, this);
    QCOMPARE(run->macros.size(), 1);
    QCOMPARE(run->macros.at(0).lines.size(), 1);
    // Compared with the rounded value and not with the delay set at the start.
    QCOMPARE(run->macros.at(0).lines.at(0).delay, imported);
}

void TestMacroXml::exportDisabledOnlyWhenOn()
{
    VtMacro *macro = mManager->addMacro("S", true, true);
    macro->addMacroline("on", "", 0, false);
    macro->addMacroline("off", "", 0, true);
    const QString path = mEnv->path("work/disabled.xml");
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    const QList<Element> all = elements(readAll(path));
    // Positions 3 and 6 are the two lines, each followed by its text and info. Unlike the macro
    // flags, this one is written when it is on, and a missing attribute means off.
    QVERIFY(!all.at(3).attributes.hasAttribute("disabled"));
    QCOMPARE(all.at(6).attributes.value("disabled").toString(), QString("true"));

    auto run = parse(path, this);
    QCOMPARE(run->macros.at(0).lines.size(), 2);
    QCOMPARE(run->macros.at(0).lines.at(0).disabled, false);
    QCOMPARE(run->macros.at(0).lines.at(1).disabled, true);
}

void TestMacroXml::exportEmptyMacro()
{
    VtMacro *macro = mManager->addMacro();
    const QString path = mEnv->path("work/empty.xml");
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    // The name attribute is written even when empty. A macro without lines becomes a single closed
    // tag, and its flags are missing because both are on by default.
    QVERIFY(readAll(path).contains("<Macro index=\"1\" name=\"\"/>"));

    auto run = parse(path, this);
    QCOMPARE(run->code, 0);
    QCOMPARE(run->macros.size(), 1);
    QCOMPARE(run->macros.at(0).name, QString());
    QVERIFY(run->macros.at(0).lines.isEmpty());

    // nothing selected: a document without macros
    QVERIFY(VtMacroFileWriter::write(path, {}));
    run = parse(path, this);
    QCOMPARE(run->code, 0);
    QVERIFY(run->macros.isEmpty());
}

void TestMacroXml::exportSchemaHostIsASetting()
{
    // Other exports in the same run use the default host, so the writer has to look the setting up
    // again and must not keep the first value.
    DecodeOperator::instance()->settings()->setValue("MacroSchemaHost", "schemas.test");
    QCOMPARE(VtMacroFileWriter::namespaceUri(), QString("http://schemas.test/grandma2/xml/MA"));
    const QString path = mEnv->path("work/host.xml");
    QVERIFY(VtMacroFileWriter::write(path, {}));
    const QXmlStreamAttributes root = elements(readAll(path)).at(0).attributes;
    // The host appears twice in this attribute, in the namespace and in the schema address after
    // it, and both have to follow the setting.
    QCOMPARE(root.value("xsi:schemaLocation").toString(),
             QString("http://schemas.test/grandma2/xml/MA "
                     "http://schemas.test/grandma2/xml/3.2.2/MA.xsd"));
}

void TestMacroXml::exportToUnwritablePath()
{
    // The folder does not exist. The writer does not create it but returns false and leaves no
    // file behind.
    const QString path = mEnv->root() + "/work/no/such/folder/x.xml";
    QVERIFY(!VtMacroFileWriter::write(path, {mManager->addMacro()}));
    QVERIFY(!QFile::exists(path));
}

void TestMacroXml::specialCharactersRoundTrip()
{
    // Holds the characters that XML reserves, both kinds of quote and a non-ASCII character, since
    // the name goes into an attribute and the texts into elements.
    const QString name = "Fog & <Haze> \"big\" 'x' 宏";
    VtMacro *macro = mManager->addMacro(name, false, true);
    macro->addMacroline("Store Cue 1 \"a&b\" <c>", "remark & <tag>", 0.25, false);
    const QString path = mEnv->path("work/special.xml");
    QVERIFY(VtMacroFileWriter::write(path, {macro}));
    // Shows that the file has the name in escaped form; a raw bracket would have been read as a
    // tag.
    QVERIFY(!readAll(path).contains("<Haze>"));

    auto run = parse(path, this);
    QCOMPARE(run->macros.size(), 1);
    QCOMPARE(run->macros.at(0).name, name);
    QCOMPARE(run->macros.at(0).lines.at(0).text, QString("Store Cue 1 \"a&b\" <c>"));
    QCOMPARE(run->macros.at(0).lines.at(0).info, QString("remark & <tag>"));
}

void TestMacroXml::importFixture()
{
    const QString path = mEnv->writeFile("work/fixture.xml", kFixture);
    auto run = parse(path, this);
    QVERIFY(run->done());
    QCOMPARE(run->code, 0);
    QVERIFY(run->inGuiThread);

    QStringList names;
    for (const sMacro &macro : run->macros)
        names << macro.name;
    // the inner macro ends the outer one's lines; the outer's last line lies outside a macro
    QCOMPARE(names, (QStringList{"Plain", "Flags", "Deep", "Outer", ""}));

    const sMacro plain = run->macros.at(0);
    // No flag attributes in the fixture, so both take their default of true.
    QVERIFY(plain.cli && plain.timing);
    // The line ahead of the first macro is dropped and not added to this one.
    QCOMPARE(plain.lines.size(), 3);
    QCOMPARE(plain.lines.at(0).text, QString("Go Executor 1"));
    QCOMPARE(plain.lines.at(0).info, QString("first"));
    QCOMPARE(plain.lines.at(0).delay, 2.0);
    QCOMPARE(plain.lines.at(0).disabled, false);
    QCOMPARE(plain.lines.at(1).text, QString());
    QCOMPARE(plain.lines.at(1).info, QString());
    QCOMPARE(plain.lines.at(1).delay, 0.0);      // "soon" is no number
    QCOMPARE(plain.lines.at(1).disabled, false); // only "true" counts
    // The text comes after the info and an unknown element: the order does not matter and the
    // unknown element is skipped.
    QCOMPARE(plain.lines.at(2).text, QString("late & text"));
    QCOMPARE(plain.lines.at(2).info, QString("only info"));
    QCOMPARE(plain.lines.at(2).disabled, true);

    const sMacro flags = run->macros.at(1);
    QVERIFY(!flags.cli && !flags.timing); // "TRUE" reads as false
    QVERIFY(flags.lines.isEmpty());

    // The macro sits one level deeper, inside a Group element, and is found all the same.
    const sMacro deep = run->macros.at(2);
    QVERIFY(deep.cli && !deep.timing); // "1" reads as false
    QCOMPARE(deep.lines.size(), 1);
    QCOMPARE(deep.lines.at(0).delay, 0.5);

    const sMacro outer = run->macros.at(3);
    // While a macro is open, a nested start tag opens no new one: the inner line joins the outer
    // macro and the name "Inner" is lost. The inner end tag then closes the outer macro, so "outer
    // 2" is dropped.
    QCOMPARE(outer.lines.size(), 2);
    QCOMPARE(outer.lines.at(0).text, QString("outer 1"));
    QCOMPARE(outer.lines.at(1).text, QString("inner 1"));

    const sMacro unnamed = run->macros.at(4);
    QCOMPARE(unnamed.lines.size(), 1);
    QCOMPARE(unnamed.lines.at(0).delay, -1.0);
}

void TestMacroXml::importResultCodes_data()
{
    QTest::addColumn<QByteArray>("content"); // empty name: no file
    QTest::addColumn<int>("code");
    // Code 1 stands for a file that cannot be opened, 2 for a root element other than MA. The rest
    // give 0, broken XML included, so 0 does not tell an empty document from a damaged one.
    QTest::newRow("missing file") << QByteArray("<missing>") << 1;
    QTest::newRow("root Macros") << QByteArray("<Macros><Macro name=\"x\"/></Macros>") << 2;
    // A macro as the root is refused as well, although the element itself would be valid inside
    // MA.
    QTest::newRow("root Macro") << QByteArray("<Macro name=\"x\"/>") << 2;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("no xml") << QByteArray("just some text, Macro") << 0;
    QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>") << 0;
    // The wrong end tag stops the reading, so the macro behind it is not reached.
    QTest::newRow("error before any macro") << QByteArray("<MA><Info></MA><Macro/>") << 0;
}

void TestMacroXml::importResultCodes()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    // The content "<missing>" is a marker: nothing is written, and the path points to a file that
    // does not exist.
    const QString path = content == "<missing>" ? mEnv->path("work/missing.xml")
                                                : mEnv->writeFile("work/codes.xml", content);
    auto run = parse(path, this);
    QVERIFY(run->done());
    QCOMPARE(run->code, code);
    QVERIFY(run->macros.isEmpty());
}

void TestMacroXml::importStopsAtErrorInsideText()
{
    // The third text contains a child element, which is an error there. "Kept" is complete by
    // then, "Broken" is half read, and "After" is not reached.
    const QString path = mEnv->writeFile("work/broken.xml", R"(<MA>
        <Macro name="Kept"><Macroline><text>one</text></Macroline></Macro>
        <Macro name="Broken">
            <Macroline><text>two</text></Macroline>
            <Macroline><text>three<b/>x</text></Macroline>
            <Macroline><text>four</text></Macroline>
        </Macro>
        <Macro name="After"/>
    </MA>)");
    auto run = parse(path, this);
    QVERIFY(run->done());
    QCOMPARE(run->code, 0);
    QCOMPARE(run->macros.size(), 2);
    QCOMPARE(run->macros.at(0).name, QString("Kept"));
    // the macro cut short by the error keeps the lines completed before it
    QCOMPARE(run->macros.at(1).name, QString("Broken"));
    // The line in which the error occurs is not added, even though part of its text was already
    // read.
    QCOMPARE(run->macros.at(1).lines.size(), 1);
    QCOMPARE(run->macros.at(1).lines.at(0).text, QString("two"));
}

void TestMacroXml::importCutInsideMacroline()
{
    VtMacro *a = mManager->addMacro("First", true, true);
    a->addMacroline("a1", "", 0, false);
    VtMacro *b = mManager->addMacro("Second", true, true);
    b->addMacroline("b1", "", 0, false);
    b->addMacroline("b2 cut here", "", 0, false);
    const QString full = mEnv->path("work/full.xml");
    QVERIFY(VtMacroFileWriter::write(full, {a, b}));
    const QByteArray xml = readAll(full);
    // The file ends right behind "b2", in the middle of the second line's text, as after an
    // interrupted copy.
    const int cut = xml.indexOf("b2 cut") + 2;
    const QString path = mEnv->writeFile("work/cut.xml", xml.left(cut));

    auto run = startParse(path, this);
    // A QPointer of its own, to show first that the thread exists and later that it has been
    // deleted.
    const QPointer<QThread> thread = run->thread;
    QVERIFY(!thread.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(run->done(), 10000);
    QVERIFY(thread.isNull());
    QCOMPARE(run->code, 0);
    QCOMPARE(run->macros.size(), 2);
    QCOMPARE(run->macros.at(0).lines.size(), 1);
    QCOMPARE(run->macros.at(1).name, QString("Second"));
    // The macro that was cut off is still delivered, with its finished line b1 and without the
    // half-read b2.
    QCOMPARE(run->macros.at(1).lines.size(), 1);
    QCOMPARE(run->macros.at(1).lines.at(0).text, QString("b1"));
}

void TestMacroXml::importRefusesDocumentTypes_data()
{
    // If the entity were resolved, the content of this file would turn up in the macro name and
    // the line text.
    const QString secret = mEnv->writeFile("work/secret.txt", "TOPSECRET");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("external entity") << QString(R"(<?xml version="1.0"?>
<!DOCTYPE MA [<!ENTITY leak SYSTEM "file://%1">]>
<MA><Macro name="&leak;"><Macroline><text>&leak;</text></Macroline></Macro></MA>)")
                                            .arg(secret)
                                            .toUtf8();
    QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE MA [<!ENTITY a "lol">)";
    // Each entity from b to k refers ten times to the one before it. Fully expanded, k would hold
    // 10 to the power of 10 copies of a three-letter text, about 30 billion characters.
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QString("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                      .arg(QChar(c))
                      .arg(QChar(c - 1))
                      .toUtf8();
    laughs += "]><MA><Macro name=\"&k;\"/></MA>";
    QTest::newRow("entity expansion") << laughs;
    // Harmless in itself, but a document type ends the import whatever it contains.
    QTest::newRow("internal entity")
        << QByteArray(R"(<!DOCTYPE MA [<!ENTITY e "x">]><MA><Macro name="&e;"/></MA>)");
}

void TestMacroXml::importRefusesDocumentTypes()
{
    QFETCH(QByteArray, content);
    const QString path = mEnv->writeFile("work/dtd.xml", content);
    auto run = parse(path, this);
    QVERIFY(run->done());
    // The refusal has no code of its own: it looks like a document without macros.
    QCOMPARE(run->code, 0);
    QVERIFY(run->macros.isEmpty());
}

void TestMacroXml::importStopBeforeStart()
{
    // The full fixture is used, so the empty result below can come from nothing but the stop
    // request.
    const QString path = mEnv->writeFile("work/stop.xml", kFixture);
    auto run = startParse(path, this, true);
    QTRY_VERIFY_WITH_TIMEOUT(run->done(), 10000);
    // A stopped parse still reports completion and cleans up its thread, so a caller waiting for
    // the result is not left hanging.
    QCOMPARE(run->code, 0);
    QVERIFY(run->macros.isEmpty());
}

void TestMacroXml::importDamagedCopiesAllComplete()
{
    const QByteArray fixture(kFixture);
    // A new seed for each run gives new damage each time. The seed is part of the message when a
    // batch does not finish, and with it the same sequence can be produced again.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const int total = 500;
    // 500 files in 20 batches, so no more than 25 parser threads are started at a time.
    const int batch = 25;
    for (int first = 0; first < total; first += batch)
    {
        QList<std::shared_ptr<ParseRun>> runs;
        for (int i = first; i < first + batch; ++i)
        {
            QByteArray copy = fixture;
            if (i % 2 == 0)
            {
                // Even numbers are cut short. The upper limit is exclusive, so at least one byte
                // goes, and an empty file is possible.
                copy.truncate(random.bounded(copy.size()));
            }
            else
            {
                // Odd numbers keep their length and get one to three changed bytes; the 4 is
                // exclusive.
                for (int flips = random.bounded(1, 4); flips > 0; --flips)
                {
                    const int at = random.bounded(copy.size());
                    // The mask runs from 1 to 255. A mask of 0 would leave the byte as it was.
                    copy[at] = char(copy.at(at) ^ random.bounded(1, 256));
                }
            }
            // Each copy has a file of its own, because the parsers of a batch run at the same
            // time.
            runs << startParse(mEnv->writeFile(QString("work/damaged/%1.xml").arg(i), copy), this);
        }
        const bool allDone = QTest::qWaitFor(
            [&runs] {
                for (const auto &run : runs)
                    if (!run->done())
                        return false;
                return true;
            },
            20000);
        QVERIFY2(allDone, qPrintable(QString("seed %1, batch from %2").arg(seed).arg(first)));
        for (const auto &run : runs)
        {
            // The files exist, so code 1 must not occur. Code 2 is allowed because the damage can
            // hit the name of the root element.
            QVERIFY2(run->code == 0 || run->code == 2, qPrintable(QString::number(run->code)));
            QVERIFY(run->inGuiThread);
        }
    }
}

QTEST_GUILESS_MAIN(TestMacroXml)
#include "test_xml.moc"

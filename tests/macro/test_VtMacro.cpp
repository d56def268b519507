/*
 * Checks the macro model: a VtMacro that owns an ordered list of VtMacroline objects and turns
 * itself into JSON and back. Most tests attach a signal spy or a lambda, change the model through
 * its setters, line methods or fromJson, and then compare what was signalled with the state left
 * behind. Views depend on these signals, so their number, arguments and timing are checked as
 * closely as the values. Every test creates its own macros, with no parent, on the stack.
 */
#include "VtMacro.h"
#include "VtMacroline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

class TestVtMacro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settersSignalOnlyRealChanges_data();
    void settersSignalOnlyRealChanges();
    void delayIsComparedFuzzily_data();
    void delayIsComparedFuzzily();
    void lineAccessOutOfRange();
    void foreignLineIsIgnored();
    void insertAtFrontShiftsLines();
    void removeSignalsBeforeDeleting();
    void addWithValuesFillsLineBeforeSignal();
    void fromJsonWithoutFlagsTurnsThemOff();
    void fromJsonKeepsExistingLines();
    void emptyLineObjectChangesNothing();
    void lineFromJsonAppliesOnlyPresentKeys();
    void toJsonOfNewMacro();
    void jsonRoundTrip();
};

namespace {
// Applies a value to one property of a macro or a line and returns the spy on its signal.
struct Property
{
    // With second false it sets the value that a new object already holds, with second true a
    // different one.
    std::function<void(VtMacro *, VtMacroline *, bool second)> set;
    // The object that emits the signal: the macro for its own properties, the line for the others.
    std::function<QObject *(VtMacro *, VtMacroline *)> sender;
    const char *signal;
};
} // namespace

void TestVtMacro::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, which needs these pointer types registered.
    // initTestCase runs once before the other tests.
    qRegisterMetaType<VtMacro *>();
    qRegisterMetaType<VtMacroline *>();
}

void TestVtMacro::settersSignalOnlyRealChanges_data()
{
    QTest::addColumn<QString>("property");
    // Each name must also be a key of the table in the test itself. An unknown one would give a
    // Property with empty functions, and calling those throws.
    for (const char *name : {"name", "cli", "timing", "selected", "text", "info", "disabled"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestVtMacro::settersSignalOnlyRealChanges()
{
    QFETCH(QString, property);
    VtMacro macro(nullptr);
    VtMacroline *line = macro.addMacroline();

    // first: the value the object already holds; second: a new one
    QMap<QString, Property> table;
    table["name"] = {[](VtMacro *m, VtMacroline *, bool s) { m->setName(s ? "X" : ""); },
                     [](VtMacro *m, VtMacroline *) { return m; }, SIGNAL(nameChanged(QString))};
    // A new macro has cli and timing on, so the value is inverted here: false for second sets
    // true, which is no change, and true sets false.
    table["cli"] = {[](VtMacro *m, VtMacroline *, bool s) { m->setCli(!s); },
                    [](VtMacro *m, VtMacroline *) { return m; }, SIGNAL(cliChanged(bool))};
    table["timing"] = {[](VtMacro *m, VtMacroline *, bool s) { m->setTiming(!s); },
                       [](VtMacro *m, VtMacroline *) { return m; }, SIGNAL(timingChanged(bool))};
    table["selected"] = {[](VtMacro *m, VtMacroline *, bool s) { m->setSelected(s); },
                         [](VtMacro *m, VtMacroline *) { return m; },
                         SIGNAL(selectedChanged(bool))};
    table["text"] = {[](VtMacro *, VtMacroline *l, bool s) { l->setText(s ? "Go" : ""); },
                     [](VtMacro *, VtMacroline *l) { return l; }, SIGNAL(textChanged(QString))};
    table["info"] = {[](VtMacro *, VtMacroline *l, bool s) { l->setInfo(s ? "note" : ""); },
                     [](VtMacro *, VtMacroline *l) { return l; }, SIGNAL(infoChanged(QString))};
    table["disabled"] = {[](VtMacro *, VtMacroline *l, bool s) { l->setDisabled(s); },
                         [](VtMacro *, VtMacroline *l) { return l; },
                         SIGNAL(disabledChanged(bool))};

    const Property p = table.value(property);
    // The spy uses the string form of the signal, because the signals in the table have different
    // argument types. It is attached after the line was added, so nothing from its creation is
    // counted.
    QSignalSpy spy(p.sender(&macro, line), p.signal);
    p.set(&macro, line, false);
    QCOMPARE(spy.count(), 0);
    p.set(&macro, line, true);
    QCOMPARE(spy.count(), 1);
    // The new value is now the held one, so setting it a second time must stay silent.
    p.set(&macro, line, true);
    QCOMPARE(spy.count(), 1);
}

// The rows follow the rule of qFuzzyCompare, where two numbers are equal if their difference times
// 1e12 is at most the smaller magnitude. For 1.0 a distance of 1e-13 gives 0.1 and counts as
// equal, while 1e-9 gives 1000 and counts as a change.
void TestVtMacro::delayIsComparedFuzzily_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("next");
    QTest::addColumn<bool>("emits");
    QTest::newRow("0.1 on 0.1") << 0.1 << 0.1 << false;
    QTest::newRow("0.2 on 0.1") << 0.1 << 0.2 << true;
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, and this must not look like an
    // edit.
    QTest::newRow("0.1+0.2 on 0.3") << 0.3 << (0.1 + 0.2) << false;
    QTest::newRow("1e-13 apart") << 1.0 << 1.0 + 1e-13 << false;
    QTest::newRow("1e-9 apart") << 1.0 << 1.0 + 1e-9 << true;
    QTest::newRow("0 on 0") << 0.0 << 0.0 << false;
    // Against zero the smaller magnitude is 0, so even the tiniest other value is a change.
    QTest::newRow("tiny on 0") << 0.0 << 1e-300 << true;
    QTest::newRow("-1 on 1") << 1.0 << -1.0 << true;
}

void TestVtMacro::delayIsComparedFuzzily()
{
    QFETCH(double, start);
    QFETCH(double, next);
    QFETCH(bool, emits);
    VtMacro macro(nullptr);
    VtMacroline *line = macro.addMacroline();
    // Set before the spy exists, so this change is not counted.
    line->setDelay(start);
    QSignalSpy spy(line, &VtMacroline::delayChanged);
    line->setDelay(next);
    QCOMPARE(spy.count(), emits ? 1 : 0);
    if (emits)
    {
        QCOMPARE(spy.at(0).at(0).toDouble(), next);
        QCOMPARE(line->delay(), next);
    }
    else
    {
        QCOMPARE(line->delay(), start);
    }
}

void TestVtMacro::lineAccessOutOfRange()
{
    VtMacro macro(nullptr);
    QVERIFY(!macro.macroline(0));
    VtMacroline *a = macro.addMacroline();
    VtMacroline *b = macro.addMacroline();
    QCOMPARE(macro.macroline(0), a);
    QCOMPARE(macro.macroline(1), b);
    // Both sides of the valid range 0 to 1 give null, so callers can test the result and need not
    // check the index first.
    QVERIFY(!macro.macroline(-1));
    QVERIFY(!macro.macroline(2));
    QCOMPARE(macro.indexOf(b), 1);
    QCOMPARE(macro.indexOf(nullptr), -1);
}

void TestVtMacro::foreignLineIsIgnored()
{
    VtMacro macro(nullptr);
    VtMacro other(nullptr);
    macro.addMacroline();
    VtMacroline *foreign = other.addMacroline();
    // Shows that the refused removal did not delete the line, which still belongs to the other
    // macro.
    QPointer<VtMacroline> guard(foreign);
    QSignalSpy removed(&macro, &VtMacro::macrolineRemoved);

    QCOMPARE(macro.indexOf(foreign), -1);
    // Neither a line of another macro nor null may emit macrolineRemoved or change a list.
    macro.removeMacroline(foreign);
    macro.removeMacroline(nullptr);
    QCOMPARE(removed.count(), 0);
    QVERIFY(!guard.isNull());
    QCOMPARE(macro.macrolines().size(), 1);
    QCOMPARE(other.macrolines().size(), 1);
}

void TestVtMacro::insertAtFrontShiftsLines()
{
    VtMacro macro(nullptr);
    VtMacroline *first = macro.addMacroline("A", "", 0, false);
    macro.addMacroline("B", "", 0, false);
    macro.addMacroline("C", "", 0, false);
    QSignalSpy added(&macro, &VtMacro::macrolineAdded);

    VtMacroline *line = macro.insertMacroline(0);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).value<VtMacroline *>(), line);
    // The second argument is the index at which the new line now stands. The former first line has
    // moved to 1.
    QCOMPARE(added.at(0).at(1).toInt(), 0);
    QCOMPARE(macro.indexOf(first), 1);
    QCOMPARE(line->text(), QString());
    // The line knows its macro and is also its QObject child, so it is destroyed together with the
    // macro.
    QCOMPARE(line->macro(), &macro);
    QCOMPARE(line->parent(), &macro);

    // The macro holds four lines here, so 4 is the index just past the last one and the insert
    // appends.
    VtMacroline *last = macro.insertMacroline(4);
    QCOMPARE(added.at(1).at(1).toInt(), 4);
    QCOMPARE(macro.macroline(4), last);
}

void TestVtMacro::removeSignalsBeforeDeleting()
{
    VtMacro macro(nullptr);
    macro.addMacroline("A", "", 0, false);
    VtMacroline *middle = macro.addMacroline("B", "", 0, false);
    VtMacroline *last = macro.addMacroline("C", "", 0, false);
    QPointer<VtMacroline> guard(middle);

    QString textAtSignal;
    int indexAtSignal = -1;
    // The lambda runs inside removeMacroline, because the connection is direct. It may read the
    // line's text since the object is still alive then, and the index is the one the line had
    // before its removal.
    connect(&macro, &VtMacro::macrolineRemoved, this, [&](VtMacroline *line, int index) {
        textAtSignal = line->text();
        indexAtSignal = index;
    });
    macro.removeMacroline(middle);
    QCOMPARE(textAtSignal, QString("B"));
    QCOMPARE(indexAtSignal, 1);
    // The line is gone as soon as the call returns, without an event loop. A receiver must not
    // keep the pointer after the signal.
    QVERIFY(guard.isNull());
    // The line behind the removed one has moved up from 2 to 1.
    QCOMPARE(macro.indexOf(last), 1);
}

void TestVtMacro::addWithValuesFillsLineBeforeSignal()
{
    VtMacro macro(nullptr);
    QJsonObject seen;
    // Takes a copy of the line at the moment of the signal. If the values were filled in after it,
    // the copy would show an empty line.
    connect(&macro, &VtMacro::macrolineAdded, this,
            [&](VtMacroline *line, int) { seen = line->toJson(); });
    macro.addMacroline("Go Executor 1", "start", 2.5, true);
    QCOMPARE(seen.value("text").toString(), QString("Go Executor 1"));
    QCOMPARE(seen.value("info").toString(), QString("start"));
    QCOMPARE(seen.value("delay").toDouble(), 2.5);
    QCOMPARE(seen.value("disabled").toBool(), true);

    // The overload that takes JSON keeps the same order: the values are in place when the signal
    // arrives. The integer -1 reads back as the double -1.0.
    macro.addMacroline(QJsonObject{{"text", "Off"}, {"delay", -1}});
    QCOMPARE(seen.value("text").toString(), QString("Off"));
    QCOMPARE(seen.value("delay").toDouble(), -1.0);
    QCOMPARE(macro.macrolines().size(), 2);
}

void TestVtMacro::fromJsonWithoutFlagsTurnsThemOff()
{
    VtMacro macro(nullptr);
    QStringList order;
    // The three receivers write to one list, so the order between different signals can be checked
    // and not just their number.
    connect(&macro, &VtMacro::nameChanged, this, [&](QString n) { order << "name:" + n; });
    connect(&macro, &VtMacro::cliChanged, this, [&](bool v) { order << QString("cli:%1").arg(v); });
    connect(&macro, &VtMacro::timingChanged, this,
            [&](bool v) { order << QString("timing:%1").arg(v); });
    QSignalSpy added(&macro, &VtMacro::macrolineAdded);

    macro.fromJson(QJsonDocument::fromJson(R"({"name":"A","macroLines":[]})").object());
    // Both flags start as true, so a missing key counts as false and is signalled as a change. The
    // name comes first, then cli, then timing.
    QCOMPARE(order, (QStringList{"name:A", "cli:0", "timing:0"}));
    QCOMPARE(added.count(), 0);
    QCOMPARE(macro.cli(), false);
    QCOMPARE(macro.timing(), false);

    // a non-string name reads as empty
    macro.fromJson(QJsonDocument::fromJson(R"({"name":5,"cli":true,"timming":true})").object());
    // The number 5 is not converted to text. The name falls from "A" to empty, while the flags are
    // read from the keys "cli" and "timming".
    QCOMPARE(macro.name(), QString());
    QCOMPARE(macro.cli(), true);
    QCOMPARE(macro.timing(), true);
}

void TestVtMacro::fromJsonKeepsExistingLines()
{
    VtMacro macro(nullptr);
    macro.addMacroline("old", "", 0, false);
    QSignalSpy added(&macro, &VtMacro::macrolineAdded);
    // fromJson adds the lines of the object behind those already present. The old line stays at 0
    // and the two new ones are signalled with 1 and 2, so loading into a used macro does not
    // replace its lines.
    macro.fromJson(
        QJsonDocument::fromJson(R"({"macroLines":[{"text":"a"},{"text":"b","delay":1}]})")
            .object());
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(0).at(1).toInt(), 1);
    QCOMPARE(added.at(1).at(1).toInt(), 2);
    QCOMPARE(macro.macroline(0)->text(), QString("old"));
    QCOMPARE(macro.macroline(2)->text(), QString("b"));
    QCOMPARE(macro.macroline(2)->delay(), 1.0);
}

void TestVtMacro::emptyLineObjectChangesNothing()
{
    VtMacro macro(nullptr);
    VtMacroline *line = macro.addMacroline();
    QSignalSpy text(line, &VtMacroline::textChanged);
    QSignalSpy info(line, &VtMacroline::infoChanged);
    QSignalSpy delay(line, &VtMacroline::delayChanged);
    QSignalSpy disabled(line, &VtMacroline::disabledChanged);
    // For a line an absent key means no change, unlike the flags of a macro, which an absent key
    // turns off.
    line->fromJson(QJsonObject());
    QCOMPARE(text.count() + info.count() + delay.count() + disabled.count(), 0);
    // The output holds all four keys even when their values are the defaults.
    QCOMPARE(line->toJson(),
             (QJsonObject{{"text", ""}, {"info", ""}, {"delay", 0.0}, {"disabled", false}}));
}

void TestVtMacro::lineFromJsonAppliesOnlyPresentKeys()
{
    VtMacro macro(nullptr);
    VtMacroline *line = macro.addMacroline("keep", "note", 3, true);
    QSignalSpy delay(line, &VtMacroline::delayChanged);

    // The key is present but its value is not a number, so it reads as 0.0. That is a change from
    // 3 and gives one signal, while the three absent keys leave their values alone.
    line->fromJson(QJsonObject{{"delay", "soon"}});
    QCOMPARE(delay.count(), 1);
    QCOMPARE(line->delay(), 0.0);
    QCOMPARE(line->text(), QString("keep"));
    QCOMPARE(line->info(), QString("note"));
    QCOMPARE(line->disabled(), true);

    // The text "yes" is not a JSON boolean and reads as false, which turns the flag off.
    line->fromJson(QJsonObject{{"disabled", "yes"}, {"info", "other"}});
    QCOMPARE(line->disabled(), false);
    QCOMPARE(line->info(), QString("other"));
}

void TestVtMacro::toJsonOfNewMacro()
{
    VtMacro macro(nullptr);
    const QJsonObject json = macro.toJson();
    // The key is spelled "timming" in both directions. toJson and fromJson have to agree on it, or
    // the flag would be lost when a macro is loaded.
    QCOMPARE(json,
             (QJsonObject{
                 {"cli", true}, {"macroLines", QJsonArray()}, {"name", ""}, {"timming", true}}));
    // keys are written sorted
    QCOMPARE(QJsonDocument(json).toJson(QJsonDocument::Compact),
             QByteArray(R"({"cli":true,"macroLines":[],"name":"","timming":true})"));
}

void TestVtMacro::jsonRoundTrip()
{
    VtMacro macro(nullptr);
    // Characters that are special in markup have to come through JSON unchanged.
    macro.setName("Show & <Go>");
    macro.setTiming(false);
    macro.setSelected(true);
    macro.addMacroline("Fixture 1 At 100", "front", 1.25, false);
    macro.addMacroline("Go", "", -1, true);

    VtMacro copy(nullptr);
    copy.fromJson(macro.toJson());
    // Comparing the JSON of both macros covers the name, the two flags and every value of every
    // line at once. cli is still true here and has to be written, since an absent flag would read
    // as false.
    QCOMPARE(copy.toJson(), macro.toJson());
    QCOMPARE(copy.selected(), false); // the tick is not stored
    QCOMPARE(copy.macroline(1)->disabled(), true);
    QCOMPARE(copy.macroline(0)->delay(), 1.25);
}

// The model needs no widgets, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestVtMacro)
#include "test_VtMacro.moc"

/*
 * Exercises the macro store: its list, selection and active macro in memory, and the JSON file it
 * loads from and saves to. A fresh TestEnv surrounds each test, and a store file a test prepares
 * has to exist before the manager is constructed, because loading happens there. Tests that need a
 * timed save send the timer event by hand, while one waits for the real timer. The executable also
 * serves as its own child process: main() looks for a mode argument first, so a test can kill or
 * quit a real process and then inspect the file it left.
 */
#include "FileSizeLimitedChild.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtMacro.h"
#include "VtMacroManager.h"
#include "VtMacroline.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace {
// The tests that prepare a store write the same place as "home/VantrelAssist/assistMacro.json"
// relative to the environment, so the two spellings have to change together.
QString storePath(const TestEnv &env)
{
    return env.home() + "/VantrelAssist/assistMacro.json";
}

// A file that cannot be opened and an empty file both give an empty array. A caller that has to
// tell them apart must check for existence itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One tick of the store's timer, without waiting three seconds.
void tick(VtMacroManager &manager)
{
    // sendEvent() delivers synchronously, so the handler has finished when tick() returns. The id
    // 0 belongs to no running timer, which means the manager's handler must not depend on the id.
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&manager, &event);
}

// The pointer a spy recorded, also when the object is gone by now.
const void *recorded(const QVariant &value)
{
    // Copies the address out of the variant's own storage and never follows it, so a deleted macro
    // can still be compared. The variant must hold a pointer, otherwise the cast reads unrelated
    // bytes.
    return *static_cast<const void *const *>(value.constData());
}

// Keeps the list order and gives an unnamed macro an empty entry, so a comparison checks count,
// order and names at once.
QStringList names(const QList<VtMacro *> &macros)
{
    QStringList result;
    for (const VtMacro *macro : macros)
        result << macro->name();
    return result;
}
} // namespace

class TestVtMacroManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartWritesEmptyStoreOnFirstTick();
    void selectionKeepsTickOrder();
    void removingActiveMacroClearsItFirst();
    void removingMiddleMacroReportsItsPosition();
    void removeSelectedMacros();
    void addMacroWithValues();
    void loadsStoreFile();
    void savesAndReloads();
    void failedStoreWriteIsToldOncePerRun();
    void readCommands_data();
    void readCommands();
    void readCommandsWithoutFile();
    void unreadableStoreIsKeptAside_data();
    void unreadableStoreIsKeptAside();
    void readableStoreIsNotKeptAside();
    void killedSaveLeavesParseableFile();
    void changeBeforeQuitIsSaved();

private:
    // Owned here: created in init(), deleted and nulled in cleanup(). The managers are locals of
    // the test functions, so they are gone before their environment is.
    TestEnv *mEnv = nullptr;
};

void TestVtMacroManager::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant and needs these pointer types known to the
    // meta type system.
    qRegisterMetaType<VtMacro *>();
    qRegisterMetaType<VtMacroline *>();
}

void TestVtMacroManager::init()
{
    // A new environment per test keeps the store file of one test from being loaded by the next.
    mEnv = new TestEnv();
    QVERIFY(mEnv->isValid());
}

void TestVtMacroManager::cleanup()
{
    delete mEnv;
    mEnv = nullptr;
}

void TestVtMacroManager::firstStartWritesEmptyStoreOnFirstTick()
{
    // The clock starts before the manager does, so the measured time cannot come out shorter than
    // the timer's own wait.
    QElapsedTimer clock;
    clock.start();
    VtMacroManager manager;
    QCOMPARE(manager.filePath(), storePath(*mEnv));
    QVERIFY(QDir(mEnv->home() + "/VantrelAssist").exists());
    QVERIFY(manager.macros().isEmpty());
    // Construction creates the folder but not the file; the file has to come from the timer.
    QVERIFY(!QFile::exists(manager.filePath()));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(manager.filePath()), 6000);
    // The lower limit shows that the write waited for the timer. It stays below three seconds to
    // leave room for timer inaccuracy, and the 6000 ms above leaves room for a slow machine.
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
    const QJsonDocument document = QJsonDocument::fromJson(readAll(manager.filePath()));
    // Compares parsed objects, so formatting does not matter, but the "macros" key must be there
    // even with no macros.
    QCOMPARE(document.object(), (QJsonObject{{"macros", QJsonArray()}}));
}

void TestVtMacroManager::selectionKeepsTickOrder()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    VtMacro *b = manager.addMacro("B", true, true);
    VtMacro *c = manager.addMacro("C", true, true);

    // C is picked before A so that selection order {c, a} differs from list order {a, c}; picking
    // them in list order would prove nothing.
    manager.selectMacro(c);
    manager.selectMacro(a);
    QCOMPARE(manager.selectedMacros(), (QList<VtMacro *>{c, a}));
    QVERIFY(c->selected() && a->selected() && !b->selected());

    QSignalSpy selectedA(a, &VtMacro::selectedChanged);
    QSignalSpy selectedB(b, &VtMacro::selectedChanged);
    // Selecting a selected macro and unselecting an unselected one must change nothing: no signal,
    // no duplicate entry and no move to the end.
    manager.selectMacro(a);
    manager.unselectMacro(b);
    QCOMPARE(selectedA.count(), 0);
    QCOMPARE(selectedB.count(), 0);
    QCOMPARE(manager.selectedMacros(), (QList<VtMacro *>{c, a}));

    // Selecting all rebuilds the selection in list order: {c, a} becomes {a, b, c}, not {c, a, b}.
    manager.selectAll(true);
    QCOMPARE(manager.selectedMacros(), (QList<VtMacro *>{a, b, c}));

    manager.unselectMacro(b);
    QCOMPARE(manager.selectedMacros(), (QList<VtMacro *>{a, c}));
    QVERIFY(!b->selected());

    manager.selectAll(false);
    QVERIFY(manager.selectedMacros().isEmpty());
    QVERIFY(!a->selected() && !b->selected() && !c->selected());
}

void TestVtMacroManager::removingActiveMacroClearsItFirst()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro();
    VtMacro *b = manager.addMacro();
    manager.selectMacro(b);
    // The spy is attached before the macro is set twice, so a count of 1 shows that setting the
    // same active macro again is silent.
    QSignalSpy activeSpy(&manager, &VtMacroManager::activeMacroChanged);
    manager.setActiveMacro(b);
    manager.setActiveMacro(b);
    QCOMPARE(activeSpy.count(), 1);
    QCOMPARE(manager.activeMacro(), b);

    // All three handlers append to one list, which makes the order between signals of different
    // objects checkable.
    QStringList order;
    connect(b, &VtMacro::selectedChanged, this,
            [&](bool on) { order << QString("selected:%1").arg(on); });
    connect(&manager, &VtMacroManager::activeMacroChanged, this,
            [&](VtMacro *m) { order << (m ? "active" : "active:null"); });
    connect(&manager, &VtMacroManager::macroRemoved, this, [&](VtMacro *m, int index) {
        order << QString("removed:%1:%2").arg(m == b).arg(index);
    });
    // A QPointer turns null when its object is destroyed. No event loop runs before the check
    // below, so the macro must be deleted inside removeMacro() and not later.
    QPointer<VtMacro> guard(b);
    manager.removeMacro(b);
    // Selection and active macro are given up before the removal is announced, so a listener to
    // macroRemoved no longer finds the macro in either role. The final 1 is the position b had in
    // the list {a, b}.
    QCOMPARE(order, (QStringList{"selected:0", "active:null", "removed:1:1"}));
    QVERIFY(guard.isNull());
    QVERIFY(!manager.activeMacro());
    QVERIFY(manager.selectedMacros().isEmpty());
    QCOMPARE(manager.macros(), QList<VtMacro *>{a});

    // removing the inactive macro leaves the active one alone
    manager.setActiveMacro(a);
    VtMacro *c = manager.addMacro();
    // Setting a as active was recorded too, so the spy is emptied to count only what removing c
    // causes.
    activeSpy.clear();
    manager.removeMacro(c);
    QCOMPARE(activeSpy.count(), 0);
    QCOMPARE(manager.activeMacro(), a);
}

void TestVtMacroManager::removingMiddleMacroReportsItsPosition()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    VtMacro *b = manager.addMacro("B", true, true);
    VtMacro *c = manager.addMacro("C", true, true);
    QSignalSpy removed(&manager, &VtMacroManager::macroRemoved);

    manager.removeMacro(b);
    QCOMPARE(removed.count(), 1);
    // The macro is already deleted here, so only its address is compared.
    QCOMPARE(recorded(removed.at(0).at(0)), static_cast<const void *>(b));
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    // The list closes the gap: C moves from position 2 to 1, while A stays at 0.
    QCOMPARE(manager.indexOf(c), 1);
    QCOMPARE(manager.indexOf(a), 0);

    // a macro of another store is not touched
    VtMacroManager other;
    // Both a macro owned by another manager and a null pointer must be ignored: the spy still
    // holds the one removal of B, and the other store keeps its macro.
    VtMacro *foreign = other.addMacro();
    manager.removeMacro(foreign);
    manager.removeMacro(nullptr);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(other.macros().size(), 1);
}

void TestVtMacroManager::removeSelectedMacros()
{
    VtMacroManager manager;
    VtMacro *a = manager.addMacro("A", true, true);
    VtMacro *b = manager.addMacro("B", true, true);
    VtMacro *c = manager.addMacro("C", true, true);
    QSignalSpy removed(&manager, &VtMacroManager::macroRemoved);

    // With nothing selected the call must leave the list alone and emit nothing.
    manager.removeSelectedMacros();
    QCOMPARE(removed.count(), 0);
    QCOMPARE(manager.macros().size(), 3);

    manager.selectMacro(c);
    manager.selectMacro(a);
    manager.removeSelectedMacros();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(1).toInt(), 0); // list order: A first
    // C began at position 2, but A has left by then, so it is reported at 1. The index is the
    // position at the moment of each removal, which lets a view drop its rows one by one.
    QCOMPARE(removed.at(1).at(1).toInt(), 1);
    QCOMPARE(manager.macros(), QList<VtMacro *>{b});
    QVERIFY(manager.selectedMacros().isEmpty());
}

void TestVtMacroManager::addMacroWithValues()
{
    VtMacroManager manager;
    QSignalSpy added(&manager, &VtMacroManager::macroAdded);
    VtMacro *plain = manager.addMacro();
    VtMacro *named = manager.addMacro("Cue", false, true);
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).value<VtMacro *>(), named);
    QCOMPARE(plain->name(), QString());
    // Called without arguments, addMacro() switches cli and timing on. A store file that leaves
    // the flags out is read differently, see loadsStoreFile().
    QVERIFY(plain->cli() && plain->timing() && !plain->selected());
    QVERIFY(!named->cli() && named->timing());
    QCOMPARE(named->manager(), &manager);
    QCOMPARE(named->parent(), &manager);
    // Adding a macro neither activates nor selects it.
    QVERIFY(!manager.activeMacro());
    QVERIFY(manager.selectedMacros().isEmpty());
}

void TestVtMacroManager::loadsStoreFile()
{
    // "Old" leaves out both flags, which must then read as false. The key "timming" is the
    // spelling used in the file; a different spelling here would no longer set timing().
    mEnv->writeFile("home/VantrelAssist/assistMacro.json", R"({"macros":[
        {"name":"Old","macroLines":[{"text":"Go","delay":2},{"text":"Off","disabled":true}]},
        {"name":"New","cli":true,"timming":true,"macroLines":[]}
    ]})");
    VtMacroManager manager;
    const QList<VtMacro *> macros = manager.macros();
    QCOMPARE(names(macros), (QStringList{"Old", "New"}));
    QVERIFY(!macros.at(0)->cli() && !macros.at(0)->timing());
    QVERIFY(macros.at(1)->cli() && macros.at(1)->timing());
    QCOMPARE(macros.at(0)->macrolines().size(), 2);
    QCOMPARE(macros.at(0)->macroline(0)->delay(), 2.0);
    QCOMPARE(macros.at(0)->macroline(1)->disabled(), true);
    // Loaded macros belong to the manager in the same way as those made by addMacro().
    QCOMPARE(macros.at(0)->parent(), &manager);
}

void TestVtMacroManager::savesAndReloads()
{
    {
        // The inner block destroys the first manager before the second one loads, so the values
        // checked below can only have come through the file.
        VtMacroManager manager;
        VtMacro *macro = manager.addMacro("Wash", true, false);
        macro->addMacroline("Fixture 1 At 50", "half", 0.5, false);
        manager.addMacro();
        manager.selectMacro(macro);
        tick(manager);
    }
    const QByteArray text = readAll(storePath(*mEnv));
    // The store is written as indented JSON, with four spaces before the top-level key.
    QVERIFY(text.contains("\n    \"macros\": ["));
    // Selection is not part of the store. The search covers the whole file, so no name or text in
    // this test may contain that word.
    QVERIFY(!text.contains("selected"));

    VtMacroManager manager;
    // The macro without a name must survive the round trip as an empty name and not be dropped.
    QCOMPARE(names(manager.macros()), (QStringList{"Wash", ""}));
    VtMacro *macro = manager.macros().at(0);
    QVERIFY(macro->cli() && !macro->timing() && !macro->selected());
    QCOMPARE(macro->macroline(0)->text(), QString("Fixture 1 At 50"));
    QCOMPARE(macro->macroline(0)->info(), QString("half"));
    QCOMPARE(macro->macroline(0)->delay(), 0.5);
    QVERIFY(manager.selectedMacros().isEmpty());
}

void TestVtMacroManager::failedStoreWriteIsToldOncePerRun()
{
    // This content is readable, so the manager loads it normally. It also serves as the reference
    // for checking that a failed save leaves the previous file untouched.
    const QByteArray old = "{\"macros\": [{\"name\": \"kept\"}]}";
    mEnv->writeFile("home/VantrelAssist/assistMacro.json", old);
    MessageCatcher catcher;
    VtMacroManager manager;
    QByteArray result;
    QVERIFY(runWithFileSizeLimit(
        2048,
        [&] {
            // Collects one character per step: + or - for the result of save(), a digit for the
            // messages so far, = when the file still equals the old content. The whole run reads
            // -1=+-2, followed by a space and the last message.
            QByteArray steps;
            VtMacro *big = manager.addMacro("big", true, true);
            // The line texts and remarks alone come to more than 2300 bytes, over the limit of
            // 2048, so this save must fail.
            for (int j = 0; j < 100; ++j)
                big->addMacroline(QString("Fixture %1 At 50").arg(j), "a remark", 0, false);
            steps += manager.save(manager.filePath()) ? '+' : '-';
            tick(manager); // the timer's write fails as well: no second message
            steps += QByteArray::number(catcher.count());
            steps += readAll(storePath(*mEnv)) == old ? '=' : '!';
            // Without the big macro the store fits again. The successful save ends the run of
            // failures, so the next failure is reported anew.
            manager.removeMacro(big);
            steps += manager.save(manager.filePath()) ? '+' : '-';
            // One text of 3000 characters exceeds the limit by itself.
            manager.addMacro("again", true, true)->addMacroline(QString(3000, 'x'), "", 0, false);
            steps += manager.save(manager.filePath()) ? '+' : '-';
            steps += QByteArray::number(catcher.count()) + ' ';
            return steps + catcher.last().text.toUtf8();
        },
        &result));
    // fail, one message, old file whole; a good write; the next failure is told again
    QVERIFY2(result.startsWith("-1=+-2 宏保存失败: "), result.constData());
    // The message has to carry the system's reason for the failure, not just say that saving
    // failed.
    QVERIFY2(result.contains("too large"), result.constData());
    QCOMPARE(catcher.count(), 0); // the parent process saw nothing
}

void TestVtMacroManager::readCommands_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // empty: the key is absent
    // The byte order mark must not become part of the first key. The remark is everything after
    // the first comma, with CSV quotes and trailing commas kept as they are.
    QTest::newRow("first line after BOM") << "$[Dollar]"
                                          << "\"美元 \"\"$\"\"\",,";
    QTest::newRow("trailing fields stay") << "ClearAll"
                                          << "清空编程。,,";
    QTest::newRow("later duplicate wins") << "Fader"
                                          << "second,,";
    QTest::newRow("unquoted comma in remark") << "OnOffTime"
                                              << "开 On 或关 Off, 依照推子。,";
    // Leading and trailing white space goes and inner runs shrink to one space, in both parts: "
    // at \t sign   ,," becomes "at sign ,,".
    QTest::newRow("white space simplified") << "At @"
                                            << "at sign ,,";
    QTest::newRow("quoted keyword keeps quotes") << "\"Quotation marks \"\"\"\"\""
                                                 << "引号,,";
    // A keyword followed by a comma and nothing else is a valid entry with an empty remark, unlike
    // the two rows below, whose lines give no entry.
    QTest::newRow("empty remark") << "Bare"
                                  << "";
    QTest::newRow("comma first is skipped") << ""
                                            << "";
    QTest::newRow("no comma is skipped") << "NoComma"
                                         << "";
}

void TestVtMacroManager::readCommands()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The input is one file shared by all rows, so a new line here also changes the expected size
    // below. The dollar sign ends the last hex escape; a hex digit in its place would be read as
    // part of it.
    const QByteArray csv = "\xEF\xBB\xBF$[Dollar] ,\"美元 \"\"$\"\"\",,\r\n"
                           "Fader,first,,\r\n"
                           "ClearAll,清空编程。,,\r\n"
                           ",comma first,,\r\n"
                           "NoComma\r\n"
                           "\r\n"
                           "OnOffTime,开 On 或关 Off, 依照推子。,\r\n"
                           "  At   @ ,  at \t sign   ,,\r\n"
                           "\"Quotation marks \"\"\"\"\",引号,,\r\n"
                           "Bare,\r\n"
                           "Fader,second,,\r\n";
    const QString path = mEnv->writeFile("commands.csv", csv);
    const QMap<QString, QString> commands = VtMacroManager::readCommands(path);
    // Eleven lines give seven entries: the blank line, the one starting with a comma and the one
    // without a comma are skipped, and the two Fader lines share a key.
    QCOMPARE(commands.size(), 7);
    if (key == "NoComma" || key.isEmpty())
        QVERIFY(!commands.contains(key));
    else
        QCOMPARE(commands.value(key, "<absent>"), value);
}

void TestVtMacroManager::readCommandsWithoutFile()
{
    // A file that does not exist gives an empty map.
    QVERIFY(VtMacroManager::readCommands(mEnv->path("missing.csv")).isEmpty());
}

void TestVtMacroManager::unreadableStoreIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    // Resembles a file whose writing was cut off in the middle.
    QTest::newRow("not json") << QByteArray("{\"macros\": [ {\"name\": \"cut");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("array root") << QByteArray("[{\"name\":\"A\"}]");
    QTest::newRow("no macros key") << QByteArray("{\"macro\": []}");
    QTest::newRow("macros not an array") << QByteArray("{\"macros\": {\"name\":\"A\"}}");
    // The length is given because the first byte is zero; without it the array would end there and
    // repeat the empty file case.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5);
}

void TestVtMacroManager::unreadableStoreIsKeptAside()
{
    QFETCH(QByteArray, content);
    const QString path = mEnv->writeFile("home/VantrelAssist/assistMacro.json", content);
    VtMacroManager manager;
    QVERIFY(manager.macros().isEmpty());
    manager.addMacro("fresh", true, true);
    tick(manager);
    // The second tick must not put another file aside, since the store written by the first one is
    // readable.
    tick(manager);

    const QStringList aside = QDir(mEnv->home() + "/VantrelAssist")
                                  .entryList({"assistMacro.json.unreadable-*"}, QDir::Files);
    // Only the prefix of the name is fixed here. The copy must hold the original bytes, while the
    // usual path gets a valid store with the new macro.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(mEnv->home() + "/VantrelAssist/" + aside.first()), content);
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    QCOMPARE(root.value("macros").toArray().size(), 1);
    QCOMPARE(root.value("macros").toArray().at(0).toObject().value("name").toString(),
             QString("fresh"));
}

void TestVtMacroManager::readableStoreIsNotKeptAside()
{
    mEnv->writeFile("home/VantrelAssist/assistMacro.json", "{\"macros\": []}");
    VtMacroManager manager;
    tick(manager);
    // The complete listing is compared, so a leftover file under another name fails the test as
    // well.
    QCOMPARE(QDir(mEnv->home() + "/VantrelAssist").entryList(QDir::Files),
             QStringList{"assistMacro.json"});
}

void TestVtMacroManager::killedSaveLeavesParseableFile()
{
    auto *random = QRandomGenerator::global();
    for (int round = 0; round < 15; ++round)
    {
        // Without this, a good file from the previous round could hide a child that wrote nothing.
        QFile::remove(storePath(*mEnv));
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--save-loop"});
        // Only stderr is passed on; stdout must stay readable, because the wait below depends on
        // it.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000)); // the first save is done
        // A random pause of 1 to 119 ms lets the kill land at different points of a save.
        QTest::qSleep(random->bounded(1, 120));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        const QByteArray text = readAll(storePath(*mEnv));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(QString("round %1: %2 (%3 bytes)")
                                .arg(round)
                                .arg(error.errorString())
                                .arg(text.size())));
        // The child sets up 40 macros before its first save and then only changes texts. Whichever
        // save was the last to complete, the file must hold all 40.
        QCOMPARE(document.object().value("macros").toArray().size(), 40);
    }
}

void TestVtMacroManager::changeBeforeQuitIsSaved()
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--change-then-quit"});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    // The child needs roughly 300 ms, so ten seconds only run out if it hangs.
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    const QJsonObject root = QJsonDocument::fromJson(readAll(storePath(*mEnv))).object();
    const QJsonArray macros = root.value("macros").toArray();
    QCOMPARE(macros.size(), 1);
    // The rename comes 200 ms after the start and the quit 100 ms later, well before a
    // three-second tick, so saving must also happen on the way out.
    QCOMPARE(macros.at(0).toObject().value("name").toString(), QString("late change"));
}

namespace {
// Child: saves a growing store without pause until it is killed.
int runSaveLoop(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VtMacroManager manager;
    for (int i = 0; i < 40; ++i)
    {
        // 40 macros of 100 lines make 4000 lines per save, which gives the kill a longer write to
        // hit.
        VtMacro *macro = manager.addMacro(QString("Macro %1").arg(i), true, true);
        for (int j = 0; j < 100; ++j)
            macro->addMacroline(QString("Fixture %1 At %2").arg(i).arg(j), "a remark", j, false);
    }
    manager.save(manager.filePath());
    fputs("saved\n", stdout);
    // Output to a pipe is buffered and the loop below never ends, so without the flush the parent
    // would wait in vain.
    fflush(stdout);
    for (int n = 0;; ++n)
    {
        // Changes a different macro on each pass, going round all 40, so that consecutive saves
        // differ in content.
        manager.macros().at(n % 40)->macroline(0)->setText(QString("pass %1").arg(n));
        manager.save(manager.filePath());
    }
}

// Child: saves once, renames a macro 100 ms before quitting and leaves through exec().
int runChangeThenQuit(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VtMacroManager manager;
    VtMacro *macro = manager.addMacro("early", true, true);
    manager.save(manager.filePath());
    // The captured macro belongs to the manager, which lives until after exec() has returned, so
    // the pointer is valid when the timer fires.
    QTimer::singleShot(200, [macro] {
        macro->setName("late change");
        QTimer::singleShot(100, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    return app.exec();
}
} // namespace

int main(int argc, char **argv)
{
    // The child modes are handled before QTest sees the arguments, as it would reject them as
    // unknown options.
    if (argc > 1 && qstrcmp(argv[1], "--save-loop") == 0)
        return runSaveLoop(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--change-then-quit") == 0)
        return runChangeThenQuit(argc, argv);
    QCoreApplication app(argc, argv);
    TestVtMacroManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_VtMacroManager.moc"

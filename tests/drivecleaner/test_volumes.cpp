// The scan over a removable drive, first as a folder with the test attribute
// store, then over real volumes of the file systems that this machine can
// mount. Every row prints where it ran.
#include "COKDlg.h"
#include "FatAttributes.h"
#include "FolderVirusScan.h"
#include "PostScanRepairs.h"
#include "RecordingScanView.h"
#include "ScanFixture.h"
#include "ScanState.h"
#include "TestVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <atomic>

namespace {

const quint32 kHiddenSystem = DosAttributes::Hidden | DosAttributes::System;

enum Case
{
    ShortcutVirus,
    FolderProgram,
    UsersShortcuts,
    ReadOnly,
    WritesIgnored,
    NoAttributes,
    RemovedMidWalk,
    Autorun
};

const char *caseName(Case c)
{
    switch (c)
    {
    case ShortcutVirus:
        return "shortcut virus";
    case FolderProgram:
        return "folder program";
    case UsersShortcuts:
        return "user's shortcuts";
    case ReadOnly:
        return "read-only";
    case WritesIgnored:
        return "attribute writes ignored";
    case NoAttributes:
        return "no attributes";
    case RemovedMidWalk:
        return "removed mid-walk";
    case Autorun:
        return "NTFS autorun";
    }
    return "";
}

// Whether the driver keeps DOS attributes (exfat-fuse has none to offer).
bool offersAttributes(TestVolume::Kind kind)
{
    return kind != TestVolume::ExfatFuse;
}

QString resultText()
{
    return COKDlg::ResultText(ScanState::instance());
}

const QString kNotChecked = QStringLiteral("扫描完成，1个磁盘无法读取文件属性");

} // namespace

Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(TestVolume::Kind)

class TestVolumes : public QObject
{
    Q_OBJECT

private slots:
    void scanOfARemovableDrive_data();
    void scanOfARemovableDrive();
};

void TestVolumes::scanOfARemovableDrive_data()
{
    QTest::addColumn<TestVolume::Kind>("kind");
    QTest::addColumn<Case>("scenario");
    for (TestVolume::Kind kind :
         {TestVolume::Folder, TestVolume::Ntfs3g, TestVolume::ExfatFuse, TestVolume::Vfat})
    {
        for (Case c : {ShortcutVirus, FolderProgram, UsersShortcuts, ReadOnly, WritesIgnored,
                       NoAttributes, RemovedMidWalk, Autorun})
        {
            // The store alone can accept writes it does not keep, or keep no bits.
            if ((c == WritesIgnored || c == NoAttributes) && kind != TestVolume::Folder)
                continue;
            const QString tag =
                QStringLiteral("%1 @ %2").arg(caseName(c), TestVolume::kindName(kind));
            QTest::newRow(qPrintable(tag)) << kind << c;
        }
    }
}

void TestVolumes::scanOfARemovableDrive()
{
    QFETCH(TestVolume::Kind, kind);
    QFETCH(Case, scenario);
    ScanFixture f;
    TestVolume volume(kind);
    QString why;
    if (!volume.mount(f.env.path("e"), &why))
    {
        qInfo("%s: not run on %s: %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
              qPrintable(why));
        QSKIP(qPrintable(TestVolume::kindName(kind) + ": " + why));
    }
    qInfo("%s: runs on %s at %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
          qPrintable(volume.root()));
    FatAttributes volumeAttributes;
    DosAttributes *store = kind == TestVolume::Folder
                               ? static_cast<DosAttributes *>(&f.attributeStore)
                               : &volumeAttributes;
    f.drives.setAttributes(store);
    QVERIFY(f.drives.map('E', volume.root(), VirtualDrives::Removable));
    const QString root = QFileInfo(volume.root()).canonicalFilePath();
    auto local = [&](const QString &relative) { return root + "/" + relative; };
    auto makeFile = [&](const QString &relative, const QByteArray &content) {
        QDir().mkpath(QFileInfo(local(relative)).absolutePath());
        QFile out(local(relative));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(content), qint64(content.size()));
    };
    auto makeFolder = [&](const QString &relative, quint32 attributes) {
        QVERIFY(QDir().mkpath(local(relative)));
        if (kind == TestVolume::Folder)
            f.attributeStore.set(local(relative), attributes);
        else if (attributes && offersAttributes(kind))
            QVERIFY(store->write(local(relative), attributes));
    };
    auto hiddenSystem = [&](const QString &relative) {
        quint32 bits = 0;
        return store->read(local(relative), &bits) && (bits & kHiddenSystem) == kHiddenSystem;
    };
    auto exists = [&](const QString &relative) { return QFileInfo::exists(local(relative)); };
    const bool offered = offersAttributes(kind);

    if (scenario == Autorun)
    {
        makeFile("autorun.inf", "[autorun]\nopen=x.exe\n");
        QVERIFY(DeleteAutorunFiles());
        QVERIFY(!exists("autorun.inf"));
        return;
    }

    RecordingScanView view("E:\\");
    switch (scenario)
    {
    case ShortcutVirus:
    case ReadOnly:
    case WritesIgnored:
    case NoAttributes:
        makeFolder("Photos", kHiddenSystem);
        makeFile("Photos/pic.jpg", "the user's picture");
        makeFile("Photos.lnk", "a shortcut to the virus");
        makeFolder("我的文档", kHiddenSystem);
        makeFile("我的文档.lnk", "a shortcut to the virus");
        break;
    case FolderProgram:
        makeFolder("Work", kHiddenSystem);
        makeFile("Work.exe", ScanFixture::peImage());
        f.icons.set(local("Work.exe"), FakeShellIcons::icon(0x00C0FFEE));
        break;
    case UsersShortcuts:
        makeFolder("Photos", 0);
        makeFile("Photos.lnk", "the user's shortcut");
        makeFile("Report.lnk", "the user's shortcut");
        break;
    case RemovedMidWalk: {
        for (int i = 0; i < 5000; ++i)
            makeFile(QStringLiteral("z/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x");
        makeFolder("a/Photos", kHiddenSystem);
        makeFile("a/Photos.lnk", "a shortcut to the virus");
        // The stick is pulled out half-way through the big folder.
        auto seen = std::make_shared<std::atomic<int>>(0);
        view.onPath([&, seen](const QString &) {
            if (++*seen != 2500)
                return;
            if (kind == TestVolume::Folder)
                QDir().rename(volume.root(), volume.root() + "-gone");
            else
                volume.detach();
        });
        break;
    }
    case Autorun:
        break;
    }
    if (scenario == ReadOnly)
    {
        if (!volume.makeReadOnly(&why))
            QSKIP(qPrintable(why));
        f.attributeStore.setMode(MemoryDosAttributes::RefusesWrites);
    }
    if (scenario == WritesIgnored)
        f.attributeStore.setMode(MemoryDosAttributes::IgnoresWrites);
    if (scenario == NoAttributes)
        f.attributeStore.setMode(MemoryDosAttributes::Unreadable);

    QVERIFY(StartScan("E:\\", &view));
    JoinScanThread();
    const QString result = resultText();
    qInfo("%s @ %s: %s", caseName(scenario), qPrintable(TestVolume::kindName(kind)),
          qPrintable(result));
    QVERIFY(!view.statusLines().isEmpty());
    const QString status = view.statusLines().last();

    switch (scenario)
    {
    case ShortcutVirus:
        if (!offered)
            break;
        QVERIFY(!exists("Photos.lnk"));
        QVERIFY(!exists("我的文档.lnk"));
        QVERIFY(!hiddenSystem("Photos") && exists("Photos"));
        QVERIFY(!hiddenSystem("我的文档") && exists("我的文档"));
        QVERIFY(exists("Photos/pic.jpg"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除2病毒，修复2个文件夹"));
        QCOMPARE(status, QStringLiteral("已扫描5个文件，查杀2个病毒，修复2个文件夹。"));
        break;
    case FolderProgram:
        if (!offered)
            break;
        QVERIFY(!exists("Work.exe"));
        QVERIFY(!hiddenSystem("Work") && exists("Work"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除1病毒，修复1个文件夹"));
        break;
    case UsersShortcuts:
        QVERIFY(exists("Photos.lnk") && exists("Report.lnk") && exists("Photos"));
        if (offered)
            QCOMPARE(result, QStringLiteral("扫描完成，未发现病毒"));
        break;
    case ReadOnly:
        QVERIFY(exists("Photos.lnk") && exists("我的文档.lnk"));
        QVERIFY(f.logLines().isEmpty());
        QVERIFY2(!result.contains(QStringLiteral("未发现病毒")), qPrintable(result));
        QVERIFY2(!status.contains(QStringLiteral("未发现")), qPrintable(status));
        QVERIFY2(!result.contains(QStringLiteral("修复")) ||
                     result.contains(QStringLiteral("未能修复")),
                 qPrintable(result));
        if (!offered)
            break;
        QVERIFY(hiddenSystem("Photos") && hiddenSystem("我的文档"));
        QCOMPARE(result, QStringLiteral("扫描完成，2个病毒未能清除，2个文件夹未能修复"));
        QCOMPARE(status, QStringLiteral("已扫描5个文件，2个病毒未能清除，2个文件夹未能修复。"));
        break;
    case WritesIgnored:
        QVERIFY(!exists("Photos.lnk") && !exists("我的文档.lnk"));
        QVERIFY(hiddenSystem("Photos") && hiddenSystem("我的文档"));
        QCOMPARE(result, QStringLiteral("扫描完成。清除2病毒，2个文件夹未能修复"));
        break;
    case NoAttributes:
        QVERIFY(exists("Photos.lnk") && exists("我的文档.lnk"));
        QCOMPARE(result, kNotChecked);
        break;
    case RemovedMidWalk:
        QCOMPARE(ScanState::instance().lost.load(), 1);
        if (offered)
            QCOMPARE(result, QStringLiteral("扫描未完成，磁盘已移除或无法读取"));
        QVERIFY2(result.startsWith(QStringLiteral("扫描未完成，磁盘已移除或无法读取")),
                 qPrintable(result));
        QVERIFY2(status.contains(QStringLiteral("扫描未完成")), qPrintable(status));
        break;
    case Autorun:
        break;
    }
    if (!offered && scenario != RemovedMidWalk)
    {
        // A volume without attributes is never reported clean or cleaned.
        QCOMPARE(result, kNotChecked);
        QVERIFY(exists("Photos.lnk") || exists("Work.exe"));
    }
    QCOMPARE(ScanState::instance().running.load(), 0);
}

QTEST_GUILESS_MAIN(TestVolumes)
#include "test_volumes.moc"

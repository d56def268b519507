#include "DecodeOperator.h"
#include "MessageCatcher.h"
#include "RegistryStore.h"
#include "ShellLauncher.h"
#include "SystemSettingsWidget.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies");
const QString kValue = QStringLiteral("WriteProtect");
} // namespace

class TestSystemSettingsWidget : public QObject
{
    Q_OBJECT

private slots:
    void boxMirrorsPolicy_data();
    void boxMirrorsPolicy();
    void toggleAsksFirstThenWrites();
    void failedWriteRevertsTheBox_data();
    void failedWriteRevertsTheBox();
    void storedValueFollowsTheBox();
    void cleanerStartedFromProgramFolder();
};

void TestSystemSettingsWidget::boxMirrorsPolicy_data()
{
    QTest::addColumn<int>("value"); // -1: absent
    QTest::addColumn<bool>("checked");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("absent") << -1 << false;
}

void TestSystemSettingsWidget::boxMirrorsPolicy()
{
    QFETCH(int, value);
    QFETCH(bool, checked);
    TestEnv env;
    MessageCatcher catcher;
    RegistryStore machine(RegistryStore::Machine);
    if (value >= 0)
        QVERIFY(machine.writeDword(kKey, kValue, quint32(value)));
    const QByteArray before = [&]() {
        QFile f(machine.filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    SystemSettingsWidget w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("checkBox_doNotCopyToTheUDisk"));
    QVERIFY(box);
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(box->text(), QStringLiteral("禁止拷贝文件到U盘"));
    // Building the page writes nothing and asks nothing.
    QCOMPARE(catcher.count(), 0);
    QFile f(machine.filePath());
    QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);
}

void TestSystemSettingsWidget::toggleAsksFirstThenWrites()
{
    TestEnv env;
    MessageCatcher catcher;
    SystemSettingsWidget w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("checkBox_doNotCopyToTheUDisk"));
    // The policy is read while the box is being answered: it must not be written yet.
    int valueDuringMessage = -2;
    QString title;
    QString text;
    VtMessageBox::setResponder([&](const VtMessageBox::Request &r) {
        quint32 v = 0;
        valueDuringMessage =
            RegistryStore(RegistryStore::Machine).readDword(kKey, kValue, v) ? int(v) : -1;
        title = r.title;
        text = r.text;
        return QMessageBox::Ok;
    });
    box->click();
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(text, QStringLiteral("重新插入U盘后生效"));
    QCOMPARE(valueDuringMessage, -1);
    quint32 v = 0;
    QVERIFY(RegistryStore(RegistryStore::Machine).readDword(kKey, kValue, v));
    QCOMPARE(v, 1u);
    QVERIFY(box->isChecked());

    box->click();
    QCOMPARE(valueDuringMessage, 1);
    QVERIFY(RegistryStore(RegistryStore::Machine).readDword(kKey, kValue, v));
    QCOMPARE(v, 0u);
    QVERIFY(!box->isChecked());
    VtMessageBox::setResponder({});
}

void TestSystemSettingsWidget::failedWriteRevertsTheBox_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::newRow("folder is a file") << QStringLiteral("locked/registry.ini");
    QTest::newRow("file is a folder") << QStringLiteral("registry.ini");
}

void TestSystemSettingsWidget::failedWriteRevertsTheBox()
{
    QFETCH(QString, blocked);
    TestEnv env;
    MessageCatcher catcher;
    // A machine store that cannot be written, as without administrator rights
    // (the tests run as root, so file modes alone would not stop the write).
    if (blocked.contains(QLatin1Char('/')))
        env.writeFile(QStringLiteral("locked"), "not a folder");
    else
        QVERIFY(QDir().mkpath(env.path(blocked)));
    env.setEnv("VT_MACHINE_REGISTRY", QFile::encodeName(env.path(blocked)));
    QVERIFY(!RegistryStore(RegistryStore::Machine).writeDword(kKey, kValue, 1));

    SystemSettingsWidget w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("checkBox_doNotCopyToTheUDisk"));
    QVERIFY(!box->isChecked());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy states(box, &QCheckBox::stateChanged);
    // Ticked with the mouse, as a user does. Every tick fails the same way: the same two boxes, and
    // the box unticked again.
    for (int tick = 1; tick <= 3; ++tick)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QVERIFY2(!box->isChecked(), qPrintable(QString::number(tick)));
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QCOMPARE(catcher.count(), 2 * tick);
        QCOMPARE(catcher.messages().at(2 * tick - 2).text, QStringLiteral("重新插入U盘后生效"));
        QCOMPARE(catcher.messages().at(2 * tick - 2).buttonTexts.value(QMessageBox::Ok),
                 QStringLiteral("确定"));
        QCOMPARE(catcher.messages().at(2 * tick - 1).text,
                 QStringLiteral("设置失败，请以管理员身份运行本软件"));
        // The user's tick is announced, the return to the stored state is not.
        QCOMPARE(states.count(), tick);
    }
}

void TestSystemSettingsWidget::storedValueFollowsTheBox()
{
    TestEnv env;
    MessageCatcher catcher;
    RegistryStore machine(RegistryStore::Machine);
    SystemSettingsWidget w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("checkBox_doNotCopyToTheUDisk"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (bool checked : {true, false, true, true, false})
    {
        if (box->isChecked() != checked)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QCOMPARE(box->isChecked(), checked);
        quint32 v = 7;
        QVERIFY(machine.readDword(kKey, kValue, v));
        QCOMPARE(v, checked ? 1u : 0u);
        QCOMPARE(DecodeOperator::isUDiskWritable(), !checked);
    }
    // Only the reminder, never the failure.
    for (const auto &m : catcher.messages())
        QCOMPARE(m.text, QStringLiteral("重新插入U盘后生效"));
}

void TestSystemSettingsWidget::cleanerStartedFromProgramFolder()
{
    TestEnv env;
    MessageCatcher catcher;
    ShellLauncher::setLaunchEnabled(false);
    ShellLauncher::clearLaunches();
    SystemSettingsWidget w;
    auto *button = w.findChild<QPushButton *>(QStringLiteral("pushButton_folderAntivirusTools"));
    QCOMPARE(button->text(), QStringLiteral("文件夹EXE病毒查杀修复工具"));
    button->click();
    const QList<ShellLauncher::Launch> launches = ShellLauncher::launches();
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches.first().verb, QStringLiteral("open"));
    QCOMPARE(launches.first().file,
             QCoreApplication::applicationDirPath() + QStringLiteral("/virscan/Trakwash"));
    QCOMPARE(SystemSettingsWidget::cleanerPath(), launches.first().file);
    ShellLauncher::setLaunchEnabled(true);
}

QTEST_MAIN(TestSystemSettingsWidget)
#include "test_SystemSettingsWidget.moc"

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
    void failedWriteRevertsTheBox();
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

void TestSystemSettingsWidget::failedWriteRevertsTheBox()
{
    TestEnv env;
    MessageCatcher catcher;
    // A machine store that cannot be written (as without administrator rights):
    // its folder is a plain file.
    const QString blocker = env.writeFile(QStringLiteral("locked"), "not a folder");
    env.setEnv("VT_MACHINE_REGISTRY", QFile::encodeName(blocker + QStringLiteral("/registry.ini")));
    QVERIFY(!RegistryStore(RegistryStore::Machine).writeDword(kKey, kValue, 1));

    SystemSettingsWidget w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("checkBox_doNotCopyToTheUDisk"));
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(!box->isChecked());
    QCOMPARE(catcher.count(), 2);
    QCOMPARE(catcher.messages().at(0).text, QStringLiteral("重新插入U盘后生效"));
    QCOMPARE(catcher.messages().at(0).buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
    QCOMPARE(catcher.messages().at(1).text, QStringLiteral("设置失败，请以管理员身份运行本软件"));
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

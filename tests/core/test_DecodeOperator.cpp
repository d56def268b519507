#include "DecodeOperator.h"
#include "DataProtection.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSize>
#include <QtTest>

#include <memory>

class TestDecodeOperator : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;

    QSettings store() const
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "MirovexV",
                         "MirovexvAssist");
    }
    void seed(const QString &key, const QVariant &value)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "MirovexV", "MirovexvAssist");
        s.setValue(key, value);
        s.sync();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->isValid());
    }
    void cleanup() { env.reset(); }

    void cleanStoreHoldsExactlyTheDefaults()
    {
        DecodeOperator op;
        QCOMPARE(QCoreApplication::organizationName(), QString("MirovexV"));
        QCOMPARE(QCoreApplication::applicationName(), QString("MirovexvAssist"));
        QSettings *s = op.settings();
        QStringList keys = s->allKeys();
        keys.sort();
        QCOMPARE(keys, QStringList({"audioTranscoderCodeRate", "decodeMaxSize", "skinQssFilePath",
                                    "transcoderPath", "useDecoeMaxSize", "videoTranscoderModeNew",
                                    "videoTranscoderQuality"}));
        QCOMPARE(s->value("transcoderPath").toString(), QDir::homePath() + "/Vantrel转码");
        QVERIFY(QDir::homePath().startsWith(env->root()));
        QCOMPARE(s->value("videoTranscoderModeNew").toInt(), 0);
        QCOMPARE(s->value("videoTranscoderQuality").toInt(), 1);
        QCOMPARE(s->value("audioTranscoderCodeRate").toInt(), 1);
        QCOMPARE(s->value("useDecoeMaxSize").toBool(), false);
        QCOMPARE(s->value("decodeMaxSize").toSize(), QSize(1920, 1080));
        QCOMPARE(s->value("skinQssFilePath").toString(),
                 QCoreApplication::applicationDirPath() + "/vantrelPCTool.qss");
        QCOMPARE(op.language(), 0);
        QVERIFY(op.isChinese());
        QVERIFY(!op.isLogin());
        QVERIFY(!op.loginState());
        QVERIFY(op.userId().isEmpty() && op.token().isEmpty());
    }

    void existingValuesAreKept()
    {
        seed("transcoderPath", "/data/out");
        seed("videoTranscoderModeNew", 4);
        seed("decodeMaxSize", QSize(640, 480));
        seed("skinQssFilePath", "");
        seed("useDecoeMaxSize", "");
        seed("Loginstate", true);
        DecodeOperator op;
        QSettings *s = op.settings();
        QCOMPARE(s->value("transcoderPath").toString(), QString("/data/out"));
        QCOMPARE(s->value("videoTranscoderModeNew").toInt(), 4);
        QCOMPARE(s->value("decodeMaxSize").toSize(), QSize(640, 480));
        // Present but empty: only "absent" triggers the skin default.
        QCOMPARE(s->value("skinQssFilePath").toString(), QString());
        // Empty counts as absent for the transcode defaults.
        QCOMPARE(s->value("useDecoeMaxSize").toBool(), false);
        QVERIFY(!s->value("useDecoeMaxSize").toString().isEmpty());
        QVERIFY(op.loginState());
        QVERIFY(!op.isLogin());
    }

    void languageFromStore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("folder");
        QTest::newRow("en") << "en" << 1 << "/VantrelTranscoded";
        QTest::newRow("EN is not en") << "EN" << 0 << "/Vantrel转码";
        QTest::newRow("cn") << "cn" << 0 << "/Vantrel转码";
        QTest::newRow("empty") << "" << 0 << "/Vantrel转码";
    }
    void languageFromStore()
    {
        QFETCH(QString, stored);
        QFETCH(int, language);
        QFETCH(QString, folder);
        seed("Language", stored);
        DecodeOperator op;
        QCOMPARE(op.language(), language);
        QCOMPARE(op.isChinese(), language == 0);
        QCOMPARE(op.settings()->value("transcoderPath").toString(), QDir::homePath() + folder);
        QCOMPARE(op.settings()->value("Language").toString(), stored);
    }

    void setLanguageWritesOnlyChanges()
    {
        DecodeOperator op;
        QVERIFY(op.setLanguage(0));
        QVERIFY(!op.settings()->contains("Language"));
        QVERIFY(op.setLanguage(1));
        QCOMPARE(op.settings()->value("Language").toString(), QString("en"));
        QVERIFY(op.setLanguage(7));
        QCOMPARE(op.settings()->value("Language").toString(), QString(""));
        QCOMPARE(DecodeOperator::languageCode(0), QString("cn"));
        QCOMPARE(DecodeOperator::languageCode(1), QString("en"));
        QCOMPARE(DecodeOperator::languageCode(-1), QString());
    }

    // The switch quits the program at once: the file must hold the value before
    // any event loop turn or destructor would write it.
    void languageIsOnDiskAtOnce()
    {
        DecodeOperator op;
        const QString path = op.settings()->fileName();
        QVERIFY(op.setLanguage(1));
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QVERIFY2(f.readAll().contains("Language=en"), qPrintable(path));
        f.close();
        QVERIFY(op.setLanguage(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Language=cn"));
    }

    void loginStateSignalOrder()
    {
        DecodeOperator op;
        op.setToken("7", "tok");
        QStringList order;
        connect(&op, &DecodeOperator::sigTokenChanged, this,
                [&](QString u, QString t) { order << QString("token(%1,%2)").arg(u, t); });
        connect(&op, &DecodeOperator::sigIsLogin, this,
                [&](bool b) { order << QString("login(%1)").arg(b); });

        op.setLoginState(true);
        QCOMPARE(order, QStringList({"login(1)"}));
        QVERIFY(op.isLogin());
        QCOMPARE(op.userId(), QString("7"));
        QCOMPARE(store().value("Loginstate").toBool(), true);

        order.clear();
        op.setLoginState(false);
        QCOMPARE(order, QStringList({"token(,)", "login(0)"}));
        QVERIFY(!op.isLogin());
        QVERIFY(op.userId().isEmpty() && op.token().isEmpty());
        QCOMPARE(store().value("Loginstate").toBool(), false);

        // Emitted even when the state does not change.
        order.clear();
        op.setLoginState(false);
        QCOMPARE(order, QStringList({"token(,)", "login(0)"}));
    }

    void loginAccountRoundTrip_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << "13800000000"
                               << "Secret#123";
        QTest::newRow("chinese") << "a@b.cn"
                                 << "密码测试ü";
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("empty password") << "a@b.cn"
                                        << "";
        QTest::newRow("empty account") << ""
                                       << "pw";
    }
    void loginAccountRoundTrip()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        {
            DecodeOperator op;
            op.setLoginAccount(account, password);
        }
        const QString stored = store().value("LoginAccount").toString();
        QVERIFY(stored.startsWith(account + "||"));
        if (!password.isEmpty())
        {
            QVERIFY(!stored.contains(password));
            const QByteArray b64 = stored.mid(account.size() + 2).toLatin1();
            QVERIFY(!QByteArray::fromBase64(b64).contains(password.toUtf8()));
        }
        else
        {
            QCOMPARE(stored, account + "||");
        }

        DecodeOperator op;
        QString a = "untouched", p = "untouched";
        QVERIFY(op.savedLoginAccount(a, p));
        QCOMPARE(a, account);
        QCOMPARE(p, password);
    }

    void unreadableLoginAccount_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no separator") << "13800000000";
        QTest::newRow("three parts") << "a||b||c";
        QTest::newRow("not base64") << "a||@@@!!";
        QTest::newRow("base64 of garbage")
            << QString("a||") +
                   QString::fromLatin1(QByteArray("garbage bytes here, long enough").toBase64());
    }
    void unreadableLoginAccount()
    {
        QFETCH(QString, stored);
        seed("LoginAccount", stored);
        DecodeOperator op;
        QString a = "keep", p = "keep";
        QVERIFY(!op.savedLoginAccount(a, p));
        QCOMPARE(a, QString("keep"));
        QCOMPARE(p, QString("keep"));
    }

    void absentLoginAccountIsFalse()
    {
        DecodeOperator op;
        QString a, p;
        QVERIFY(!op.savedLoginAccount(a, p));
    }

    void damagedAndForeignBlobsReadAsNoAccount()
    {
        DecodeOperator op;
        op.setLoginAccount("a@b.cn", "pw-123456");
        QString stored = op.settings()->value("LoginAccount").toString();

        // One flipped bit in the sealed password.
        QByteArray blob = QByteArray::fromBase64(stored.mid(8).toLatin1());
        blob[blob.size() / 2] = char(blob[blob.size() / 2] ^ 0x01);
        op.settings()->setValue("LoginAccount", "a@b.cn||" + QString::fromLatin1(blob.toBase64()));
        QString a, p;
        QVERIFY(!op.savedLoginAccount(a, p));

        // A blob sealed under another user's key.
        op.settings()->setValue("LoginAccount", stored);
        QVERIFY(op.savedLoginAccount(a, p));
        QVERIFY(QFile::remove(DataProtection::keyFilePath()));
        QVERIFY(!DataProtection::protect("x").isEmpty()); // a new key is made
        QVERIFY(!op.savedLoginAccount(a, p));
    }

    void accountInfos()
    {
        DecodeOperator op;
        QVERIFY(op.accountInfos().isEmpty());
        op.addAccountInfo("138", "张三");
        op.addAccountInfo("a@b", "B");
        op.addAccountInfo("138", "other name");
        const QJsonArray infos = op.accountInfos();
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos[0].toObject()["number"].toString(), QString("138"));
        QCOMPARE(infos[0].toObject()["name"].toString(), QString("张三"));
        QCOMPARE(infos[1].toObject()["number"].toString(), QString("a@b"));

        QVERIFY(op.accountInfo().isEmpty());
        op.setAccountInfo(QJsonObject{{"userName", "U"}, {"company", "C"}});
        QCOMPARE(op.accountInfo()["company"].toString(), QString("C"));
        // Stored as indented JSON text.
        QVERIFY(op.settings()->value("Accounter").toString().contains('\n'));
        op.settings()->setValue("Accounter", "{not json");
        QVERIFY(op.accountInfo().isEmpty());
        op.settings()->setValue("AccInfos", "{\"an\":\"object\"}");
        QVERIFY(op.accountInfos().isEmpty());
    }

    void consoleUserAddedTwiceKeepsFirstPassword()
    {
        DecodeOperator op;
        op.addMaUser("admin", "first");
        op.addMaUser("guest", "");
        op.addMaUser("admin", "second");
        const QJsonArray users = op.maUsers();
        QCOMPARE(users.size(), 2);
        QCOMPARE(users[0].toObject()["maUser"].toString(), QString("admin"));
        QCOMPARE(op.maPassword(users[0].toObject()), QString("first"));
        QCOMPARE(op.maPassword(users[1].toObject()), QString(""));
        // Never stored readable, not even XOR-decoded.
        const QByteArray raw = op.settings()->value("MAUsers").toByteArray();
        QVERIFY(!raw.contains("first"));
        QByteArray sealed =
            QByteArray::fromBase64(users[0].toObject()["maPass"].toString().toLatin1());
        for (char &c : sealed)
            c = char(c ^ 'k');
        QVERIFY(!sealed.contains("first"));
    }

    void consolePasswordKeyIsASetting()
    {
        DecodeOperator op;
        op.addMaUser("u1", "pw");
        op.settings()->setValue("MAPassXorKey", "Z");
        // A changed key no longer opens the old entry correctly, and the new
        // entries round-trip under it.
        QVERIFY(op.maPassword(op.maUsers()[0].toObject()) != QString("pw"));
        op.addMaUser("u2", "pw2");
        QCOMPARE(op.maPassword(op.maUsers()[1].toObject()), QString("pw2"));
    }

    void skinPath()
    {
        DecodeOperator op;
        QSignalSpy spy(&op, &DecodeOperator::skinChangedSingal);
        const QString appDir = QCoreApplication::applicationDirPath();

        // Default file does not exist beside the test: read resets it.
        QCOMPARE(op.skinQssFilePath(), QString());
        QCOMPARE(op.settings()->value("skinQssFilePath").toString(), QString());

        op.setSkinQssFilePath("/elsewhere/dark.qss");
        op.setSkinQssFilePath(appDir + "/dark.qss"); // the same stored path
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), appDir + "/dark.qss");
        QCOMPARE(op.settings()->value("skinQssFilePath").toString(), appDir + "/dark.qss");

        op.setSkinQssFilePath("");
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QString());
    }

    void skinPathOfExistingFile()
    {
        DecodeOperator op;
        const QString file = QCoreApplication::applicationDirPath() + "/vt-test-skin.qss";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        op.setSkinQssFilePath(file);
        QCOMPARE(op.skinQssFilePath(), file);
        QFile::remove(file);
        QCOMPARE(op.skinQssFilePath(), QString());
        QCOMPARE(op.settings()->value("skinQssFilePath").toString(), QString());
    }

    void devParas()
    {
        DecodeOperator op;
        QCOMPARE(op.devParas1(), QString());
        op.setDevParas1("500*500");
        op.setDevParas2("大发送卡(230w)");
        DecodeOperator again;
        QCOMPARE(again.devParas1(), QString("500*500"));
        QCOMPARE(again.devParas2(), QString("大发送卡(230w)"));
    }

    void usbPolicy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("writable");
        QTest::newRow("value 1")
            << QByteArray(
                   "[SYSTEM]\nCurrentControlSet\\Control\\StorageDevicePolicies\\WriteProtect=1\n")
            << false;
        QTest::newRow("value 0")
            << QByteArray(
                   "[SYSTEM]\nCurrentControlSet\\Control\\StorageDevicePolicies\\WriteProtect=0\n")
            << true;
        QTest::newRow("value 2")
            << QByteArray(
                   "[SYSTEM]\nCurrentControlSet\\Control\\StorageDevicePolicies\\WriteProtect=2\n")
            << true;
        QTest::newRow("other value only")
            << QByteArray("[SYSTEM]\nCurrentControlSet\\Control\\StorageDevicePolicies\\Other=1\n")
            << true;
        QTest::newRow("not a number")
            << QByteArray("[SYSTEM]"
                          "\nCurrentControlSet\\Control\\StorageDevicePolicies\\WriteProtect=yes\n")
            << true;
        QTest::newRow("missing file") << QByteArray() << true;
    }
    void usbPolicy()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, writable);
        if (!file.isNull())
            env->writeFile("machine/registry.ini", file);
        QCOMPARE(DecodeOperator::isUDiskWritable(), writable);
    }

    void usbPolicyWrites()
    {
        QVERIFY(DecodeOperator::isUDiskWritable());
        DecodeOperator::setUDiskWritable(false);
        QVERIFY(QFile::exists(env->machineRegistry()));
        QVERIFY(!DecodeOperator::isUDiskWritable());
        DecodeOperator::setUDiskWritable(true);
        QVERIFY(DecodeOperator::isUDiskWritable());
        QSettings ini(env->machineRegistry(), QSettings::IniFormat);
        QCOMPARE(ini.value("SYSTEM/CurrentControlSet/Control/StorageDevicePolicies/WriteProtect")
                     .toInt(),
                 0);
    }

    void usbPolicyUnwritableFolderIsSilent()
    {
        // The policy file's folder cannot be made (its parent is a file), even as root.
        const QString blocker = env->writeFile("blocker", "x");
        env->setEnv("VT_MACHINE_REGISTRY", QFile::encodeName(blocker + "/sub/registry.ini"));
        DecodeOperator::setUDiskWritable(false);
        QVERIFY(DecodeOperator::isUDiskWritable());
        QVERIFY(!QFile::exists(blocker + "/sub"));
    }
};

QTEST_MAIN(TestDecodeOperator)
#include "test_DecodeOperator.moc"

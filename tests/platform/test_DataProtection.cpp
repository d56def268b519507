/*
 * Checks that DataProtection::protect and unprotect are inverse for the same user and that
 * unprotect returns no value for altered or foreign data. Each test creates a TestEnv first, which
 * gives it a config folder of its own. The key file lives below that folder, so a new environment
 * acts as another user.
 */
#include "DataProtection.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

class TestDataProtection : public QObject
{
    Q_OBJECT

private slots:
    void roundTripAndKeyFile()
    {
        TestEnv env;
        const QByteArray secret = QString("密码 secret").toUtf8();
        const QByteArray blob = DataProtection::protect(secret);
        QVERIFY(!blob.isEmpty());
        QVERIFY(!blob.contains(secret));
        // With value_or a refused blob shows up as a readable mismatch instead of an exception.
        QCOMPARE(DataProtection::unprotect(blob).value_or("fail"), secret);
        // Same input, different blobs (random nonce).
        QVERIFY(DataProtection::protect(secret) != blob);

        const QString key = DataProtection::keyFilePath();
        QVERIFY(key.startsWith(env.configDir()));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(key).constData(), &st), 0);
        // Only the permission bits are compared. The key file is for its owner alone, and so is
        // its folder, checked below.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(key).absolutePath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    void emptyInput()
    {
        TestEnv env;
        QVERIFY(DataProtection::protect(QByteArray()).isEmpty());
        // Empty data is a valid result here and not a failure: the optional holds a value, and
        // that value is empty.
        auto r = DataProtection::unprotect(QByteArray());
        QVERIFY(r.has_value());
        QVERIFY(r->isEmpty());
    }

    void tamperedTruncatedAndForeign()
    {
        TestEnv env;
        const QByteArray blob = DataProtection::protect("payload");
        for (int i = 0; i < blob.size(); ++i)
        {
            QByteArray bad = blob;
            // One bit is flipped in a fresh copy at each position in turn, so no byte of the blob
            // may go unchecked by unprotect. On failure the position is printed.
            bad[i] = char(bad[i] ^ 0x40);
            QVERIFY2(!DataProtection::unprotect(bad).has_value(), qPrintable(QString::number(i)));
        }
        QVERIFY(!DataProtection::unprotect(blob.left(blob.size() - 1)).has_value());
        QVERIFY(!DataProtection::unprotect("short").has_value());

        // Another user (another config folder, another key).
        TestEnv other;
        QVERIFY(!DataProtection::unprotect(blob).has_value());
        QVERIFY(!QFile::exists(DataProtection::keyFilePath())); // reading makes no key
    }
};

QTEST_GUILESS_MAIN(TestDataProtection)
#include "test_DataProtection.moc"

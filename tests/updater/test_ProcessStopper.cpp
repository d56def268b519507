#include "ProcessStopper.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestProcessStopper : public QObject
{
    Q_OBJECT

private slots:
    void stopsOnlyTheProgramOfThatFolder();
};

void TestProcessStopper::stopsOnlyTheProgramOfThatFolder()
{
    TestEnv env;
    const QString installed = env.path("install/VantrelAssist");
    const QString elsewhere = env.path("elsewhere/VantrelAssist");
    const QString lookalike = env.path("install/VantrelAssist2");
    for (const QString &copy : {installed, elsewhere, lookalike})
    {
        QVERIFY(QFile::copy(VT_FAKE_MAIN, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcess main, decoy, similar;
    main.start(installed, {});
    decoy.start(elsewhere, {});
    similar.start(lookalike, {});
    QVERIFY(main.waitForStarted() && decoy.waitForStarted() && similar.waitForStarted());

    ProcessStopper stopper;
    stopper.setWaitMs(3000);
    QCOMPARE(stopper.stopProgram(installed), 1);
    QVERIFY(main.waitForFinished(3000));
    QCOMPARE(main.exitStatus(), QProcess::CrashExit);
    QVERIFY(!decoy.waitForFinished(300));
    QCOMPARE(decoy.state(), QProcess::Running);
    QCOMPARE(similar.state(), QProcess::Running);

    // Nothing runs from that file any more: a second stop finds nothing.
    QCOMPARE(stopper.stopProgram(installed), 0);
    QCOMPARE(stopper.stopProgram(env.path("install/missing")), 0);

    decoy.kill();
    similar.kill();
    decoy.waitForFinished();
    similar.waitForFinished();
}

QTEST_GUILESS_MAIN(TestProcessStopper)
#include "test_ProcessStopper.moc"

/*
 * Checks what ends exec() of a VtEventLoop: a Login answer passed to OnErrorcode, or the time
 * given to startTimer(), which leaves errorCode() at -1.
 */
#include "VtEventLoop.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestVtEventLoop : public QObject
{
    Q_OBJECT

private slots:
    void otherOperatorsAreIgnored()
    {
        VtEventLoop loop;
        QTimer::singleShot(20, &loop, [&] { loop.OnErrorcode(VerificationCode, 10, {}); });
        loop.startTimer(300);
        QElapsedTimer t;
        t.start();
        loop.exec();
        // Ending on the answer at 20 ms would fail here; 250 leaves some slack below the 300 ms
        // timeout.
        QVERIFY(t.elapsed() >= 250);
        QCOMPARE(loop.errorCode(), -1);
    }

    void loginAnswerEndsTheWait()
    {
        VtEventLoop loop;
        QTimer::singleShot(20, &loop, [&] { loop.OnErrorcode(Login, 20, QVariant()); });
        loop.startTimer(3000);
        QElapsedTimer t;
        t.start();
        loop.exec();
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(loop.errorCode(), 20);
    }

    void noAnswerEndsWithMinusOne()
    {
        VtEventLoop loop;
        loop.startTimer(100);
        loop.exec();
        QCOMPARE(loop.errorCode(), -1);
    }
};

QTEST_GUILESS_MAIN(TestVtEventLoop)
#include "test_VtEventLoop.moc"

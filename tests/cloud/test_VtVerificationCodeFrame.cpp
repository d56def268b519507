/*
 * Checks the verification code frame and the line edit with a picture. The frame's random numbers
 * come through setRandomSource, which takes a seeding function and a drawing function, so a test
 * can script each draw and predict the letters and colours.
 */
#include "VtPicLineEdit.h"
#include "VtVerificationCodeFrame.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <random>

class TestVtVerificationCodeFrame : public QObject
{
    Q_OBJECT

private slots:
    // The sources capture locals of a test by reference, so they are removed before the next test
    // runs.
    void cleanup() { VtVerificationCodeFrame::setRandomSource({}, {}); }

    void codesAreFourLetters()
    {
        VtVerificationCodeFrame f;
        QCOMPARE(f.size(), QSize(90, 30));
        const QRegularExpression letters("^[A-Za-z]{4}$");
        for (int i = 0; i < 200; ++i)
        {
            f.refresh();
            QVERIFY2(letters.match(f.code()).hasMatch(), qPrintable(f.code()));
            for (int c = 0; c < 4; ++c)
                QVERIFY(f.colors()[c] >= 2 && f.colors()[c] <= 17);
        }
    }

    void drawOrderAndArithmetic()
    {
        // A scripted generator shows the order of the draws: colours first,
        // then per letter a case draw (odd: lower) and a letter draw.
        QList<int> script = {3, 4, 5, 6, /* colours */ 1, 0, 2, 27, 3, 25, 0, 13};
        // Colour draws 3, 4, 5, 6 give 5, 6, 7, 8, an offset of 2. The pair (1, 0) gives "a"; (2,
        // 27) gives "B", as 27 wraps round 26 letters to 1; (3, 25) gives "z" and (0, 13) gives
        // "N". A used-up script yields 0, since takeFirst needs a non-empty list.
        VtVerificationCodeFrame::setRandomSource(
            [](uint) {}, [&script] { return script.isEmpty() ? 0 : script.takeFirst(); });
        VtVerificationCodeFrame f;
        QCOMPARE(f.code(), QString("aBzN"));
        QCOMPARE(QList<int>({f.colors()[0], f.colors()[1], f.colors()[2], f.colors()[3]}),
                 QList<int>({5, 6, 7, 8}));
    }

    void seedComesFromTheClocksSecondAndMillisecond()
    {
        std::minstd_rand engine;
        QList<uint> seeds;
        VtVerificationCodeFrame::setRandomSource(
            [&](uint s) {
                seeds << s;
                engine.seed(777); // every frame sees the same seed
            },
            [&] { return int(engine() & 0x7fffffff); });
        VtVerificationCodeFrame a;
        VtVerificationCodeFrame b;
        QCOMPARE(a.code(), b.code());
        // Two frames, two seeds: construction seeds once.
        QCOMPARE(seeds.size(), 2);
        // The largest value is 59 * 1000 + 999 = 59999.
        for (uint s : seeds)
            QVERIFY(s < 60000); // minutes do not enter the seed
        a.refresh();            // no reseed: a new code from the running generator
        QCOMPARE(seeds.size(), 2);
    }

    void whiteLettersStayInTheCode()
    {
        QList<int> script = {1, 1, 1, 1, 0, 0, 0, 1, 0, 2, 0, 3};
        // A colour draw of 1 gives 3, the value of Qt::white, so the letters are white on white
        // yet must still be in code().
        VtVerificationCodeFrame::setRandomSource(
            [](uint) {}, [&script] { return script.isEmpty() ? 0 : script.takeFirst(); });
        VtVerificationCodeFrame f;
        QCOMPARE(f.colors()[0], int(Qt::white));
        QCOMPARE(f.code(), QString("ABCD"));
        const QImage img = f.grab().toImage();
        QCOMPARE(img.size(), QSize(90, 30));
        QCOMPARE(QColor(img.pixel(0, 29)), QColor(Qt::white));
    }

    void pictureLineEdit()
    {
        VtPicLineEdit left;
        left.setPicPosition(0, 25);
        // The picture does not exist, yet the margin and the label's maximum size must still be
        // set.
        left.setPicture(":/no/such.png", QSize(24, 24));
        QCOMPARE(left.textMargins(), QMargins(25, 0, 0, 0));
        QVERIFY(left.pictureLabel()->parent() == &left);
        QCOMPARE(left.pictureLabel()->maximumSize(), QSize(24, 24));
        VtPicLineEdit right;
        right.setPicPosition(1, 30);
        QCOMPARE(right.textMargins(), QMargins(0, 0, 30, 0));
        right.setPicText("@");
        QCOMPARE(right.pictureLabel()->text(), QString("@"));
    }
};

QTEST_MAIN(TestVtVerificationCodeFrame)
#include "test_VtVerificationCodeFrame.moc"

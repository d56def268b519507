/*
 * Plays generated media files through the shared play engine and checks what comes out: pictures
 * sent as signals, or a message on standard output when a file can't be played. A play runs on
 * after the call that starts it, so both tests start it and then poll with a timeout. The capture
 * object points descriptor 1 at a file while it lives, which lets a test read printed messages
 * back. Files are written below one test environment, made before the first test and deleted after
 * the last.
 */
#include "MediaFixtures.h"
#include "MediaInspector.h"
#include "PlayEngine.h"
#include "TestEnv.h"

#include <QFile>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Sends what the process writes to its standard output into a file for a while.
class StdoutCapture
{
public:
    // Flushing first sends text already buffered to the old target, and the duplicate of
    // descriptor 1 is kept so that the destructor can put it back.
    explicit StdoutCapture(const QString &file) : m_file(file)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        // Once dup2 has run, descriptor 1 keeps the file open by itself, so the extra descriptor
        // can be closed.
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~StdoutCapture()
    {
        // Flush before switching back, or text still in the buffer would go to the restored output
        // and miss the file.
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
    }
    // Opens the file anew on each call, so a polling caller sees it grow. Text still held in a
    // stdio buffer isn't there yet.
    QByteArray text() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_file;
    int m_saved = -1;
};

class TestPlayEngine : public QObject
{
    Q_OBJECT

private:
    TestEnv *m_env = nullptr;
    IPlayEngine *engine() { return PlayEngine::instance(); }

private Q_SLOTS:
    void initTestCase() { m_env = new TestEnv; }
    void cleanupTestCase() { delete m_env; }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("audio only") << "audio" << QByteArray("Didn't find a video stream.\n");
        QTest::newRow("empty path") << "empty" << QByteArray("Couldn't open input stream.\n");
        QTest::newRow("missing file") << "missing" << QByteArray("Couldn't open input stream.\n");
        QTest::newRow("garbage") << "garbage" << QByteArray("Couldn't open input stream.\n");
    }
    void failuresAreReported()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, message);
        // The kind "empty" matches none of the branches below and leaves the path empty.
        QString path;
        if (kind == QLatin1String("audio"))
        {
            path = m_env->path(QStringLiteral("tone.mp3"));
            QVERIFY(MediaFixtures::writeAudio(path));
        }
        else if (kind == QLatin1String("missing"))
        {
            path = m_env->path(QStringLiteral("nothing.mp4"));
        }
        else if (kind == QLatin1String("garbage"))
        {
            path = m_env->path(QStringLiteral("garbage.mp4"));
            QVERIFY(MediaFixtures::writeDamaged(path));
        }
        QSignalSpy pictures(engine(), &IPlayEngine::playPictureChanged);
        QString untouched = QStringLiteral("same");
        // Setting a path succeeds for every row, even an empty or missing one, and leaves the
        // error text alone. The failure shows once the play runs.
        QVERIFY(engine()->setFilePath(path, untouched));
        QCOMPARE(untouched, QStringLiteral("same"));
        // Must be in place before play(), or the message could be printed before the redirection.
        StdoutCapture capture(m_env->path(QStringLiteral("out-%1.txt").arg(kind)));
        engine()->play();
        QTRY_VERIFY_WITH_TIMEOUT(capture.text().contains(message), 5000);
        // The play has ended: a stop sent now is handled after it.
        QCOMPARE(pictures.count(), 0);
    }

    void picturesStayIntact()
    {
        MediaFixtures::Video params;
        params.width = 64;
        params.height = 32;
        params.frames = 8;
        params.cycleColours = true;
        const QString path = m_env->path(QStringLiteral("cycle.mkv"));
        QVERIFY(MediaFixtures::writeVideo(path, params));
        // Declared before the receiver, so it outlives it: the receiver's destruction cuts the
        // connection before the list goes.
        QList<QImage> received;
        QObject receiver;
        // A queued connection runs the lambda in the thread of the receiver, which is the test's
        // own, so the list needs no lock. It fills while the wait below runs the event loop.
        connect(
            engine(), &IPlayEngine::playPictureChanged, &receiver,
            [&](const QImage &img) { received << img; }, Qt::QueuedConnection);
        QString error;
        engine()->setFilePath(path, error);
        engine()->play();
        // Neither pause nor stop changes a running play.
        engine()->pause();
        engine()->stop();
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 8, 10000);
        for (int n = 0; n < received.size(); ++n)
        {
            const QImage &img = received[n];
            QCOMPARE(img.size(), QSize(64, 32));
            QCOMPARE(img.format(), QImage::Format_RGB32);
            for (int q = 0; q < 4; ++q)
            {
                // The centres of the four quadrants, each 32 x 16: (16,8), (48,8), (16,24) and
                // (48,24).
                const QPoint at(q % 2 ? 48 : 16, q / 2 ? 24 : 8);
                // Colours move on by one quadrant per picture: quadrant 3 of picture 1 has colour
                // (3 + 1) % 4 = 0. Checking after all eight have come also shows that a later
                // picture didn't overwrite the pixels of an earlier one.
                QVERIFY2(MediaInspector::near(img.pixelColor(at),
                                              MediaFixtures::quadrantColor((q + n) % 4)),
                         qPrintable(QStringLiteral("picture %1 quadrant %2").arg(n).arg(q)));
            }
        }
    }
};

QTEST_MAIN(TestPlayEngine)
#include "test_PlayEngine.moc"

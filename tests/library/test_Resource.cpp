/*
 * Checks a single library entry and the helpers around it: how a path gets its media type, how
 * videos and pictures are probed for size and thumbnail, and how an entry is read from a record,
 * renamed and flagged as deleted. The two probes are shared instances that keep the result of
 * their last run, so the tests call the decode method first and read the resolution and thumbnail
 * afterwards. Changes to an entry are followed in three places: the SQL that was run, the signals
 * of the global hub and a fresh lookup through the manager. The library fixture and manager last
 * for the whole run, while the database is replaced before each test.
 */
#include "GlobalSignalManager.h"
#include "ICommon.h"
#include "MediaInspector.h"
#include "LibraryFixture.h"
#include "MediaFixtures.h"
#include "Resource.h"
#include "ResourceDecodeMedia.h"
#include "ResourceDecodePicture.h"
#include "ResourceManager.h"
#include "SqlRecorder.h"
#include "ThumbnailLoader.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class TestResource : public QObject
{
    Q_OBJECT

private:
    LibraryFixture *m_lib = nullptr;
    ResourceManager *m_manager = nullptr;
    // Goes up with each init(), so that the databases are named R1, R2 and so on and no test sees
    // the rows of another.
    int m_dbNo = 0;

    // Returns the path even if writing fails. The failure is logged as a warning, and the caller
    // notices it when its probe of the file fails.
    QString video(const QString &name, int width, int height, int frames = 3)
    {
        MediaFixtures::Video params;
        params.width = width;
        params.height = height;
        params.frames = frames;
        const QString path = m_lib->media(name);
        QString error;
        if (!MediaFixtures::writeVideo(path, params, &error))
            qWarning() << error;
        return path;
    }
    // Builds the expected placeholder with a width of 400 and smooth scaling. The tests compare it
    // pixel for pixel with the probe's thumbnail, so a change of width or scaling on one side
    // alone breaks them.
    static QImage invalidThumbnail()
    {
        return QPixmap(QStringLiteral(":/image/image/invalid.png"))
            .scaledToWidth(400, Qt::SmoothTransformation)
            .toImage();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib = new LibraryFixture;
        m_manager = new ResourceManager;
    }
    void cleanupTestCase()
    {
        delete m_manager;
        delete m_lib;
    }
    // Qt Test runs this before each test function and each data row, so every row starts with an
    // empty table.
    void init()
    {
        QVERIFY(m_lib->reopen(QStringLiteral("R%1").arg(++m_dbNo)));
        QString error;
        QVERIFY2(m_manager->createTable(error), qPrintable(error));
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("MP4") << "clip.MP4" << int(Video);
        QTest::newRow("mp4") << "clip.mp4" << int(Video);
        QTest::newRow("Mp4") << "clip.Mp4" << int(Video);
        // MIDI files count as video here, not as audio.
        QTest::newRow("mid") << "song.mid" << int(Video);
        QTest::newRow("MID") << "song.MID" << int(Video);
        QTest::newRow("webm") << "a.webm" << int(Video);
        QTest::newRow("JPEG") << "a.JPEG" << int(Picture);
        QTest::newRow("tga") << "a.tga" << int(Picture);
        QTest::newRow("flac") << "a.flac" << int(Audio);
        QTest::newRow("pptx") << "a.pptx" << int(Ppt);
        QTest::newRow("pdf") << "a.pdf" << int(Pdf);
        QTest::newRow("csv") << "sheet.csv" << int(Excel);
        QTest::newRow("docx") << "a.docx" << int(Word);
        // The last suffix decides: "gz" isn't a known type, and the "tar" before it doesn't
        // matter.
        QTest::newRow("tar.gz") << "archive.tar.gz" << int(Unknown);
        QTest::newRow("no suffix") << "README" << int(Unknown);
        QTest::newRow("txt") << "notes.txt" << int(Unknown);
    }
    void mediaTypes()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        // Nothing exists at this path, so the type has to come from the name alone. The rows with
        // MP4, mp4 and Mp4 show that case is ignored.
        QCOMPARE(int(mediaTypeOfPath(QStringLiteral("/nowhere/") + name)), type);
        // A folder is a folder whatever its name.
        const QString dir = m_lib->media(QStringLiteral("dirs/") + name);
        QDir().mkpath(dir);
        QCOMPARE(int(mediaTypeOfPath(dir)), int(Directory));
    }

    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("thumb");
        // The long side becomes 400 and the short side is scaled, then rounded up to a multiple of
        // 16: 1080 * 400 / 1920 = 225, which becomes 240.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(400, 240);
        QTest::newRow("1080x1920") << QSize(1080, 1920) << QSize(240, 400);
        // 480 * 400 / 640 = 300, and the next multiple of 16 is 304.
        QTest::newRow("640x480") << QSize(640, 480) << QSize(400, 304);
        QTest::newRow("square") << QSize(64, 64) << QSize(400, 400);
        // Scaling gives 0.2 here. Rounding up keeps the short side at 16, so an extreme shape
        // still has a thumbnail that can be drawn.
        QTest::newRow("very flat") << QSize(4000, 2) << QSize(400, 16);
        QTest::newRow("very tall") << QSize(2, 4000) << QSize(16, 400);
        // With a side of zero there is no ratio to scale by. The result is the invalid QSize(),
        // which is -1 x -1 and not equal to QSize(0, 0).
        QTest::newRow("zero height") << QSize(64, 0) << QSize();
        QTest::newRow("zero") << QSize(0, 0) << QSize();
    }
    void thumbnailSizes()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, thumb);
        QCOMPARE(ResourceDecodeMedia::thumbnailSize(stored), thumb);
    }

    void videoProbe_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("thumb");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(400, 240);
        QTest::newRow("640x480") << QSize(640, 480) << QSize(400, 304);
        QTest::newRow("flat") << QSize(1600, 2) << QSize(400, 16);
    }
    void videoProbe()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, thumb);
        const QString path =
            video(QStringLiteral("v%1x%2.mp4").arg(stored.width()).arg(stored.height()),
                  stored.width(), stored.height());
        ResourceDecodeMedia *probe = ResourceDecodeMedia::instance();
        // The decode call returns 1 for success and -1 for failure, and the getters below then
        // give the values of this run.
        QCOMPARE(probe->DecodeVideoInfo(path.toUtf8().constData()), 1);
        QCOMPARE(probe->resolution(), stored);
        QCOMPARE(probe->thumbnail().size(), thumb);
        // The flat video has quadrants one pixel high, which blend when scaled to 16 rows, so
        // colours are compared for the taller videos alone.
        if (stored.height() > 100)
        {
            const QImage image = probe->thumbnail().toImage();
            // A quarter of the way in is the middle of the first quadrant, and three quarters in
            // is the middle of the last. For a 400 x 304 thumbnail these are (100, 76) and (300,
            // 228).
            QVERIFY(MediaInspector::near(image.pixelColor(thumb.width() / 4, thumb.height() / 4),
                                         MediaFixtures::quadrantColor(0)));
            QVERIFY(MediaInspector::near(
                image.pixelColor(3 * thumb.width() / 4, 3 * thumb.height() / 4),
                MediaFixtures::quadrantColor(3)));
        }
    }

    void rotatedVideoKeepsStoredSize()
    {
        MediaFixtures::Video params;
        params.width = 128;
        params.height = 64;
        // The rotation is metadata of the file. The probe reports the size as stored, 128 x 64,
        // and doesn't swap the sides.
        params.rotation = 90;
        const QString path = m_lib->media(QStringLiteral("rotated.mp4"));
        QVERIFY(MediaFixtures::writeVideo(path, params));
        ResourceDecodeMedia *probe = ResourceDecodeMedia::instance();
        QCOMPARE(probe->DecodeVideoInfo(path.toUtf8().constData()), 1);
        QCOMPARE(probe->resolution(), QSize(128, 64));
        // The thumbnail follows the stored shape too: 64 * 400 / 128 = 200, rounded up to 208.
        QCOMPARE(probe->thumbnail().size(), QSize(400, 208));
    }

    void videoProbeFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("resolution");
        QTest::newRow("garbage") << "garbage" << QSize(0, 0);
        QTest::newRow("missing file") << "missing" << QSize(0, 0);
        QTest::newRow("audio only") << "audio" << QSize(0, 0);
        QTest::newRow("zero-size stream") << "zero" << QSize(0, 0);
        // The stream states its size though it holds no pictures, so the resolution is known even
        // as the probe fails. In the other rows it has to read 0 x 0, which also shows that
        // nothing is left from an earlier probe of the shared instance.
        QTest::newRow("stream without pictures") << "nopictures" << QSize(32, 16);
    }
    void videoProbeFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, resolution);
        QString path;
        if (kind == QLatin1String("garbage"))
        {
            path = m_lib->media(QStringLiteral("bad.mp4"));
            QVERIFY(MediaFixtures::writeDamaged(path));
        }
        else if (kind == QLatin1String("missing"))
        {
            path = m_lib->media(QStringLiteral("nothing.mp4"));
        }
        else if (kind == QLatin1String("audio"))
        {
            path = m_lib->media(QStringLiteral("tone.m4a"));
            QVERIFY(MediaFixtures::writeAudio(path));
        }
        else if (kind == QLatin1String("zero"))
        {
            path = m_lib->media(QStringLiteral("zero.avi"));
            QVERIFY(MediaFixtures::writeEmptyVideoStream(path, 0, 0));
        }
        else
        {
            // Reached by the "nopictures" row, the one kind without a branch of its own.
            path = m_lib->media(QStringLiteral("empty.avi"));
            QVERIFY(MediaFixtures::writeEmptyVideoStream(path, 32, 16));
        }
        ResourceDecodeMedia *probe = ResourceDecodeMedia::instance();
        QCOMPARE(probe->DecodeVideoInfo(path.toUtf8().constData()), -1);
        QCOMPARE(probe->resolution(), resolution);
        // A failed probe still supplies a thumbnail, the placeholder, so callers have something to
        // show.
        QCOMPARE(probe->thumbnail().toImage(), invalidThumbnail());
    }

    void frameEntropy()
    {
        // A null image has no pixels to count. The result -1 can't be mistaken for an entropy,
        // which is zero or more.
        QCOMPARE(ResourceDecodeMedia::frameEntropy(QImage()), -1.0);
        QImage image(40, 20, QImage::Format_RGB888);
        image.fill(Qt::red);
        // With a single colour nothing is uncertain, so the entropy is exactly 0.
        QCOMPARE(ResourceDecodeMedia::frameEntropy(image), 0.0);
        // Turns the left half black: 400 of the 800 pixels.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixelColor(x, y, Qt::black);
        // Two equally frequent values give -(0.5 * log2(0.5)) * 2 = 1 bit. The tolerance allows
        // for floating-point rounding.
        QVERIFY(qAbs(ResourceDecodeMedia::frameEntropy(image) - 1.0) < 1e-9);
    }

    void pictureProbe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("png") << "p.png" << QSize(80, 60) << true;
        QTest::newRow("jpg") << "p.jpg" << QSize(64, 128) << false;
        // Wider than the 16000 that boundedReadSize() allows. The reported resolution must still
        // be the full 17000 x 400, not the size it was read at.
        QTest::newRow("wider than the bound") << "wide.png" << QSize(17000, 400) << false;
    }
    void pictureProbe()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const QString path = m_lib->media(name);
        QString error;
        QVERIFY2(MediaFixtures::writeImage(path, size.width(), size.height(), alpha, &error),
                 qPrintable(error));
        ResourceDecodePicture *probe = ResourceDecodePicture::instance();
        QCOMPARE(probe->DecodePictureInfo(path.toUtf8().constData()), 1);
        QCOMPARE(probe->resolution(), size);
        // Pictures are scaled to a width of 400 whatever their shape, and small ones are enlarged:
        // the 80 pixels of p.png become 400 as well.
        QCOMPARE(probe->thumbnail().width(), 400);
        const QImage thumb = probe->thumbnail().toImage();
        QVERIFY(MediaInspector::near(thumb.pixelColor(thumb.width() / 4, thumb.height() / 4),
                                     MediaFixtures::quadrantColor(0)));
    }

    void pictureProbeFallsBack()
    {
        const QString path = m_lib->media(QStringLiteral("broken.png"));
        QVERIFY(MediaFixtures::writeDamaged(path));
        ResourceDecodePicture *probe = ResourceDecodePicture::instance();
        // Unlike the video probe, this one returns 1 for a damaged file too. Callers can tell from
        // the 0 x 0 resolution that it couldn't be read.
        QCOMPARE(probe->DecodePictureInfo(path.toUtf8().constData()), 1);
        QCOMPARE(probe->resolution(), QSize(0, 0));
        QCOMPARE(probe->thumbnail().toImage(), invalidThumbnail());
        // The longer side is cut to 16000 and the other follows in proportion, with the fraction
        // dropped: 20000 * 16000 / 30000 = 10666.67 gives 10666.
        QCOMPARE(ResourceDecodePicture::boundedReadSize(QSize(30000, 20000)), QSize(16000, 10666));
        QCOMPARE(ResourceDecodePicture::boundedReadSize(QSize(20000, 30000)), QSize(10666, 16000));
        // A side of exactly 16000 is still within the bound, so the size is returned as it is.
        QCOMPARE(ResourceDecodePicture::boundedReadSize(QSize(16000, 9)), QSize(16000, 9));
    }

    void recordsAndFlags()
    {
        Resource empty;
        // A record without a resourceId is ignored as a whole: even the name it does hold isn't
        // taken over.
        empty.fromRecord({{QStringLiteral("resourceName"), QStringLiteral("x")}});
        QVERIFY(empty.resourceId().isEmpty());
        QVERIFY(empty.name().isEmpty());
        QCOMPARE(empty.mediaType(), int(Unknown));

        const QString path =
            m_lib->env().writeFile(QStringLiteral("media/doc.pdf"), "%PDF-1.4 hello");
        Resource made(path);
        QCOMPARE(made.name(), QStringLiteral("doc.pdf"));
        QCOMPARE(made.mediaType(), int(Pdf));
        // An entry built straight from a path isn't available, though its file exists and it isn't
        // marked as deleted.
        QVERIFY(!made.isAvailable());
        // A UUID in text form has 36 characters, and the braces around it make 38.
        QCOMPARE(made.resourceId().size(), 38);
        QVERIFY(made.resourceId().startsWith(QLatin1Char('{')));
        QCOMPARE(made.resourceId(), made.resourceId().toLower());
        QString code;
        ICommon::getFileFeatureCode(path, code);
        QCOMPARE(made.featureCode(), code);
        QCOMPARE(made.suffix(), QStringLiteral("pdf"));

        // Only the text "1" means deleted. Both "0" and a null string read as not deleted.
        for (const QString &text : {QStringLiteral("1"), QStringLiteral("0"), QString()})
        {
            SqlValueMap row = made.toRecord();
            row.insert(QStringLiteral("isDelete"), text);
            Resource r;
            r.fromRecord(row);
            QCOMPARE(r.isDeleted(), text == QLatin1String("1"));
        }
        SqlValueMap row = made.toRecord();
        // Records from a table without this column must load as well, and then count as not
        // deleted.
        row.remove(QStringLiteral("isDelete"));
        row.insert(QStringLiteral("resourceAddDate"), QStringLiteral("2021-03-04T05:06:07.089"));
        Resource r;
        r.fromRecord(row);
        QVERIFY(!r.isDeleted());
        // The fraction .089 is 89 milliseconds, so the date must be parsed with its milliseconds.
        QCOMPARE(r.addDate(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89)));
        // The length of the text written above: "%PDF-1.4" has 8 characters, the blank 1 and
        // "hello" 5.
        QCOMPARE(r.fileSize(), qint64(14));
    }

    void setNameAndSetDeleted()
    {
        const QString path = m_lib->env().writeFile(QStringLiteral("media/clip.pdf"), "pdf");
        QString error;
        IResourcePtrList added = m_manager->addResources({path}, error);
        QCOMPARE(added.size(), 1);
        IResourcePtr res = added.first();
        IGlobalSignalManager *hub = GlobalSignalManager::instance();
        QSignalSpy renamed(hub, &IGlobalSignalManager::resourceNameChanged);
        QSignalSpy deleted(hub, &IGlobalSignalManager::resourceDeleteStateChanged);
        // Created after the file was added, so that its inserts aren't among the recorded
        // statements.
        SqlRecorder rec;

        // Setting the name it already has does nothing: no statement is run and no signal sent.
        res->setName(QStringLiteral("clip.pdf"));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(renamed.count(), 0);
        // The quote and the percent sign would matter inside SQL text. They reach the database as
        // bound values, so the statements below hold question marks instead.
        res->setName(QStringLiteral("Opening's 50%"));
        // The name and its sort key, in one transaction.
        QCOMPARE(rec.texts(),
                 (QStringList{QStringLiteral(
                                  "update resourceMananger set resourceName=? where resourceId=?"),
                              QStringLiteral("insert or replace into resourceNameKey(resourceId, "
                                             "resourceName, nameKey) values(?,?,?)")}));
        QCOMPARE(renamed.count(), 1);
        const IResourcePtr copy = renamed.at(0).at(0).value<IResourcePtr>();
        // The signal carries an object of its own with the new name, so a receiver doesn't share
        // state with the entry that was changed.
        QVERIFY(copy.data() != res.data());
        QCOMPARE(copy->name(), QStringLiteral("Opening's 50%"));
        QCOMPARE(copy->resourceId(), res->resourceId());
        QCOMPARE(m_manager->resourceByPath(path)->name(), QStringLiteral("Opening's 50%"));

        rec.clear();
        res->setDeleted(true);
        // The second call finds the flag already set, so there is one statement and one signal for
        // both calls.
        res->setDeleted(true);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(deleted.count(), 1);
        QVERIFY(deleted.at(0).at(0).value<IResourcePtr>()->isDeleted());
        QCOMPARE(deleted.at(0).at(1).toBool(), true);
        QVERIFY(m_manager->resourceByPath(path)->isDeleted());
        QVERIFY(!res->isAvailable());
    }

    void failedUpdateChangesNothing()
    {
        const QString path = m_lib->env().writeFile(QStringLiteral("media/gone.pdf"), "pdf");
        Resource r(path);
        // With the default connection closed, the updates below can't succeed. The entry must then
        // keep its old name and flag, because memory and database would otherwise differ, and no
        // signal may announce a change. The next init() opens another database.
        QSqlDatabase::database().close();
        QSignalSpy renamed(GlobalSignalManager::instance(),
                           &IGlobalSignalManager::resourceNameChanged);
        r.setName(QStringLiteral("other"));
        r.setDeleted(true);
        QCOMPARE(r.name(), QStringLiteral("gone.pdf"));
        QVERIFY(!r.isDeleted());
        QCOMPARE(renamed.count(), 0);
    }

    // A library from before has thumbnails under other names: tiles make them again,
    // off the caller's thread.
    void missingThumbnailsAreMadeAgain()
    {
        const QString folder = m_lib->thumbnailFolder();
        const QString audio = m_lib->env().writeFile(QStringLiteral("again/a.mp3"), "mp3");
        const QString picture = m_lib->media(QStringLiteral("again/p.png"));
        QDir().mkpath(QFileInfo(picture).absolutePath());
        QVERIFY(MediaFixtures::writeImage(picture, 800, 400, false));
        const QString audioThumb = Resource::thumbnailPathFor(folder, audio);
        const QString pictureThumb = Resource::thumbnailPathFor(folder, picture);
        // The thumbnails must be absent before the requests, so that finding them later proves the
        // loader wrote them.
        QFile::remove(audioThumb);
        QFile::remove(pictureThumb);

        ThumbnailLoader *loader = ThumbnailLoader::instance();
        QSignalSpy loaded(loader, &ThumbnailLoader::loaded);
        loader->request(QStringLiteral("{a}"), audioThumb, audio, Audio);
        loader->request(QStringLiteral("{p}"), pictureThumb, picture, Picture);
        QCOMPARE(loaded.count(), 0); // read and made elsewhere, told later
        QTRY_COMPARE(loaded.count(), 2);
        // Keyed by the id given in the request, since the two results may arrive in either order.
        QMap<QString, QSize> sizes;
        for (const QList<QVariant> &args : loaded)
            sizes.insert(args.at(0).toString(), args.at(1).value<QImage>().size());
        QCOMPARE(sizes.value(QStringLiteral("{a}")), QSize(108, 108));
        // 800 x 400 is halved to 400 x 200. Picture thumbnails aren't rounded to multiples of 16
        // as those of videos are, or the height would be 208.
        QCOMPARE(sizes.value(QStringLiteral("{p}")), QSize(400, 200));
        QVERIFY(QFile::exists(audioThumb));
        QVERIFY(QFile::exists(pictureThumb));
        // Read again from the file it made.
        QCOMPARE(ThumbnailLoader::load(pictureThumb, picture, Picture).size(), QSize(400, 200));
    }

    void thumbnailPaths()
    {
        const QString folder = m_lib->thumbnailFolder();
        // Each pair is one that a simpler naming scheme would merge. The first two differ in
        // suffix alone, the next two in the part between the dots, and the last two would both
        // become _a_b_c.mp4 if slashes were turned into underscores.
        const QString a = Resource::thumbnailPathFor(folder, QStringLiteral("/show/clip.mp4"));
        const QString b = Resource::thumbnailPathFor(folder, QStringLiteral("/show/clip.png"));
        const QString c = Resource::thumbnailPathFor(folder, QStringLiteral("/show/my.a.mp4"));
        const QString d = Resource::thumbnailPathFor(folder, QStringLiteral("/show/my.b.mp4"));
        const QString e = Resource::thumbnailPathFor(folder, QStringLiteral("/a_b/c.mp4"));
        const QString f = Resource::thumbnailPathFor(folder, QStringLiteral("/a/b_c.mp4"));
        const QStringList all{a, b, c, d, e, f};
        // A set drops duplicates, so a size of six means that no two paths share a thumbnail.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 6);
        for (const QString &p : all)
        {
            QCOMPARE(QFileInfo(p).absolutePath(), folder);
            QVERIFY(p.endsWith(QStringLiteral("thumbnail.png")));
            // A digest of the full path: the same short length for every path.
            QCOMPARE(QFileInfo(p).fileName().size(), 40 + int(strlen("thumbnail.png")));
        }
        // A name built from the path itself would pass 300 characters, more than common file
        // systems allow for one name. The digest keeps it at 40 + 13 = 53.
        const QString deep =
            QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/clip.mp4");
        QVERIFY(QFileInfo(Resource::thumbnailPathFor(folder, deep)).fileName().toUtf8().size() <=
                80);
        // The path is normalised before the name is made, so two spellings of one file share a
        // thumbnail.
        QCOMPARE(Resource::thumbnailPathFor(folder, QStringLiteral("/show//clip.mp4")), a);
        // Without a thumbnail folder there is no place for the file, and the empty result tells
        // the caller so.
        QVERIFY(Resource::thumbnailPathFor(QString(), QStringLiteral("/show/clip.mp4")).isEmpty());
    }
};

QTEST_MAIN(TestResource)
#include "test_Resource.moc"

// The clients of the maker's web services against slow, huge and hostile
// answers. The answers come from a FakeHttpServer in a child process, so that
// this process's memory is the clients' alone.
#include "AdvertisementWidget.h"
#include "AdvertisingThread.h"
#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MediaFixtures.h"
#include "TestEnv.h"
#include "UnansweredHosts.h"
#include "VtExternalOpen.h"
#include "VtMediaServer.h"
#include "VtRegisterLoginManager.h"
#include "VtRequestWorker.h"
#include "VtServiceConfig.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include <malloc.h>
#include <zlib.h>

namespace {

// Given to VtServiceConfig::setBlockingWaitMs once, before the first row runs.
const int kWaitMs = 1000;
const qint64 kMiB = 1024 * 1024;

QByteArray smallPicture()
{
    return MediaFixtures::pngBytes(8, 6, Qt::blue);
}

// Writes one PNG chunk: length, type, data, checksum. The length is big-endian and counts the data
// alone, so a 13-byte IHDR starts with 00 00 00 0D, while the CRC covers type and data together.
void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const quint32 n = quint32(data.size());
    const char length[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    const char c[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    png.append(c, 4);
}

// Feeds one piece of input to a stream that stays open between calls; the caller starts and ends
// it. A full 64 KiB buffer means deflate may hold more output, so the loop goes on until some room
// is left.
QByteArray deflateStep(z_stream &z, QByteArray &in, int flush)
{
    QByteArray out;
    char buf[1 << 16];
    z.next_in = reinterpret_cast<Bytef *>(in.data());
    z.avail_in = uInt(in.size());
    do
    {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        deflate(&z, flush);
        out.append(buf, int(sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
    return out;
}

// A black RGB picture of side × side pixels. Every row is the same, so after
// a full flush each row compresses to the same bytes: one row is compressed
// and repeated, and the checksum of the whole is combined from the row's.
QByteArray hugePicture(int side = 20000)
{
    // One filter byte (0, no filter) and three bytes per pixel. For side 20000 a row is 60001
    // bytes, and the whole picture unpacks to about 1.2 GB from a small file.
    QByteArray row(1 + side * 3, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    // The first piece also carries the zlib header and the last one the end of the stream, so only
    // the middle piece can be repeated. A full flush drops the history, which keeps later pieces
    // from referring back to earlier ones.
    const QByteArray first = deflateStep(z, row, Z_FULL_FLUSH);
    const QByteArray middle = deflateStep(z, row, Z_FULL_FLUSH);
    QByteArray last = deflateStep(z, row, Z_FINISH);
    deflateEnd(&z);
    uLong piece = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(row.data()),
                          uInt(row.size()));
    z_off_t pieceLength = row.size();
    uLong whole = adler32(0, nullptr, 0);
    // Builds the checksum of all rows by doubling: piece stands for 1, 2, 4 and so on rows, and is
    // added to whole where n has that bit set. For 5 rows, binary 101, whole takes 1 row and then
    // 4. The order of the pieces does not matter because the rows are equal.
    for (int n = side; n; n >>= 1)
    {
        if (n & 1)
            whole = adler32_combine(whole, piece, pieceLength);
        piece = adler32_combine(piece, piece, pieceLength);
        pieceLength *= 2;
    }
    // zlib ended the stream with the Adler-32 of just the three rows it saw. Those four bytes are
    // replaced by the value for the full height, high byte first, or a decoder would find a wrong
    // checksum.
    for (int i = 0; i < 4; ++i)
        last[last.size() - 4 + i] = char(whole >> (24 - 8 * i));
    QByteArray idat = first;
    // The first and last rows are separate, leaving side - 2 middles, 19998 for the default; side
    // must be at least 2.
    idat.reserve(first.size() + middle.size() * (side - 2) + last.size());
    for (int i = 0; i < side - 2; ++i)
        idat += middle;
    idat += last;

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    // Width goes in bytes 0 to 3 and height in bytes 4 to 7, big-endian: 20000 becomes 00 00 4E
    // 20. The three bytes after depth and colour type stay 0.
    for (int i = 0; i < 4; ++i)
    {
        header[i] = char(quint32(side) >> (24 - 8 * i));
        header[4 + i] = char(quint32(side) >> (24 - 8 * i));
    }
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// A valid JSON document of about `bytes` bytes: `key` holds many entries.
QByteArray hugeList(const QByteArray &head, const QByteArray &key, const QByteArray &entry,
                    qint64 bytes)
{
    // head is pasted in as it stands, so it must be empty or end with a comma. The last entry is
    // added after the loop without a comma, which keeps the JSON valid and takes the size slightly
    // past the limit.
    QByteArray out = "{" + head + "\"" + key + "\":[";
    out.reserve(int(bytes + entry.size() + 16));
    while (out.size() < bytes)
        out += entry + ",";
    out += entry + "]}";
    return out;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject starEntry(const QString &picture)
{
    return QJsonObject{{"picture", picture}, {"name", "S"},   {"profession", "P"},
                       {"address", "A"},     {"number", "1"}, {"description", "D"}};
}

QJsonObject personEntry(const QString &picture, const QString &language)
{
    return QJsonObject{{"name", "C"},       {"profession", "P"},    {"email", "c@example.com"},
                       {"telephone", "+1"}, {"wechat", "w"},        {"whatsapp", "+1"},
                       {"country", "X"},    {"language", language}, {"picture", picture}};
}

// One position with one advert. isEnglish is false to match the setEnglish(false) call in
// answers().
QByteArray advertList(const QString &version, const QString &picture, const QString &link)
{
    const QJsonObject advert{{"filePath", picture}, {"url", link}, {"isEnglish", false}};
    const QJsonObject position{{"sequence", 0}, {"advertisingList", QJsonArray{advert}}};
    return json(QJsonObject{{"version", version},
                            {"refreshInterval", 100},
                            {"advertisingPosList", QJsonArray{position}}});
}

// What the server answers in one case: bodies by method and path.
struct Scenario
{
    // serve() turns these two maps into routes, and answers() reads the get map to work out which
    // list files may change.
    QMap<QString, QByteArray> get;
    QMap<QString, QByteArray> post;
    bool silent = false;
    QString link; // the advert's link
};

// Builds the case from its name alone. The child calls it to serve and the parent calls it to know
// what was served, so the result must depend on nothing but the name. A name that matches no case
// gets the ordinary small answers.
Scenario scenario(const QString &name)
{
    Scenario s;
    QString starPicture = "s.png";
    QString personPicture = "c.png";
    QString advertPicture = "ad.png";
    s.link = "https://example.com/ad";
    // The prefix is 14 characters long, so "picture named a.exe" gives "a.exe" for the star,
    // contact and advert pictures alike.
    if (name.startsWith("picture named "))
        starPicture = personPicture = advertPicture = name.mid(14);
    if (name.startsWith("link "))
        s.link = name.mid(5);
    s.silent = name == "silent server";

    s.get["/VtAssistUpdate/Version.txt"] = R"({"Version":"4.9.0"})";
    // The lists carry version 2, or 3 when huge, above the version 1 that seedProgramFiles()
    // leaves on disk.
    s.get["/ad/players/Stars.txt"] =
        json(QJsonObject{{"version", "2"}, {"starts", QJsonArray{starEntry(starPicture)}}});
    s.get["/ad/CustomerService/CustomerService.txt"] =
        json(QJsonObject{{"version", "2"},
                         {"person", QJsonArray{personEntry(personPicture, "cn"),
                                               personEntry(personPicture, "en")}}});
    s.get["/advert/advertisingSettings.json"] = advertList("2", advertPicture, s.link);
    // Star and contact pictures are answered to POST, advert pictures to GET.
    s.post["/ad/players/" + starPicture] = smallPicture();
    s.post["/ad/CustomerService/" + personPicture] = smallPicture();
    s.get["/advert/" + advertPicture] = smallPicture();

    const qint64 huge = 20 * kMiB;
    if (name == "20 MiB star list")
        s.get["/ad/players/Stars.txt"] =
            hugeList("\"version\":\"3\",", "starts", json(starEntry("s.png")), huge);
    if (name == "20 MiB contact list")
        s.get["/ad/CustomerService/CustomerService.txt"] =
            hugeList("\"version\":\"3\",", "person", json(personEntry("c.png", "cn")), huge);
    if (name == "20 MiB version list")
        s.get["/VtAssistUpdate/Version.txt"] =
            hugeList("\"Version\":\"9.9.9\",", "files", R"({"Dir":"/","fileName":"x"})", huge);
    if (name == "20 MiB advert list")
        s.get["/advert/advertisingSettings.json"] = hugeList(
            "\"version\":\"3\",\"refreshInterval\":100,", "advertisingPosList",
            R"({"sequence":0,"advertisingList":[{"filePath":"ad.png","url":"https://example.com/x"}]})",
            huge);
    // The same bytes go to all three picture routes, so each client that fetches a picture meets
    // the huge one.
    if (name == "20000 x 20000 picture")
    {
        const QByteArray big = hugePicture();
        s.post["/ad/players/" + starPicture] = big;
        s.post["/ad/CustomerService/" + personPicture] = big;
        s.get["/advert/" + advertPicture] = big;
    }
    return s;
}

// The child: serves one scenario until it is ended.
int serve(const QString &name)
{
    const Scenario s = scenario(name);
    FakeHttpServer server;
    FakeHttpServer::Reply silent;
    // Ten minutes, far longer than the longest wait in answers(), which is 20 seconds; the parent
    // kills the child well before.
    silent.delayMs = 600000;
    if (s.silent)
        server.route("*", "/*", silent);
    for (auto it = s.get.constBegin(); it != s.get.constEnd(); ++it)
        server.route("GET", it.key(), FakeHttpServer::Reply{200, it.value()});
    for (auto it = s.post.constBegin(); it != s.post.constEnd(); ++it)
        server.route("POST", it.key(), FakeHttpServer::Reply{200, it.value(), "image/png"});
    // The parent waits for this line, so it is printed once the routes are set. Output to a pipe
    // is buffered, and without the flush the line would not arrive while exec() runs.
    std::printf("port:%d\n", server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Reads one number from the process status. The field includes its colon: "VmRSS:" on a line such
// as "VmRSS:   5120 kB" gives 5120. A missing file or field gives -1.
qint64 statusKiB(const char *field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak resident size starts again from the current one.
bool resetPeak()
{
    // On Linux, writing 5 here resets VmHWM to the current VmRSS. The byte is flushed at the
    // latest when f closes on return, before the caller reads its starting value. False sends
    // answers() back to the sampled peak alone.
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Maps full path to SHA-1 for all files below the folder, hidden ones included. A file that cannot
// be opened is left out, so it would later count as gone. A missing folder gives an empty map.
QMap<QString, QByteArray> hashFiles(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

// Stands in for the desktop's page opener.
class PageOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Must stay a slot with this name and argument: setUrlHandler finds it by the text "open". The
    // opener set in initTestCase() calls it directly as well.
    void open(const QUrl &url) { opened << url; }
};

// Counts the calling thread only, so the probe must be started and ticked on the GUI thread.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Measures how late a short timer fires: the longest the GUI thread was held.
// Work shows as the thread's own processor time between two ticks (a machine
// busy with other processes does not add to it); a wait without work shows
// only on the clock, which gets a looser bound.
class LatenessProbe : public QObject
{
    Q_OBJECT

public:
    LatenessProbe()
    {
        // A coarse timer may shift its ticks to save wakeups, which would blur the lateness being
        // measured.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // restart() returns the time since the last tick, so a tick 250 ms after the previous
            // one counts as 240 ms late.
            m_worst = qMax(m_worst, m_clock.restart() - m_timer.interval());
            const qint64 cpu = threadCpuMs();
            m_worstCpu = qMax(m_worstCpu, cpu - m_lastCpu);
            m_lastCpu = cpu;
            // Sees memory at the ticks only; a peak that comes and goes between two ticks shows in
            // VmHWM instead.
            m_peakKiB = qMax(m_peakKiB, statusKiB("VmRSS:"));
        });
    }
    // The baselines are taken before the timer starts, so the first tick measures from here and
    // not from an earlier run.
    void start()
    {
        m_worst = m_worstCpu = 0;
        m_peakKiB = statusKiB("VmRSS:");
        m_lastCpu = threadCpuMs();
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 worstMs() const { return m_worst; }
    qint64 worstCpuMs() const { return m_worstCpu; }
    qint64 sampledPeakKiB() const { return m_peakKiB; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_worst = 0;
    qint64 m_worstCpu = 0;
    qint64 m_lastCpu = 0;
    qint64 m_peakKiB = 0;
};

class TestHostileAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    PageOpener opener;
    // Used for both setting and unsetting the handlers. Schemes that must be refused are listed
    // too, so that an attempt to open one is recorded instead of reaching the desktop.
    const QStringList schemes{"http", "https", "file", "smb", "javascript"};

    // Has no slash at the end, unlike cacheFolder(), to which file names are joined directly.
    QString advertCache() const { return env->home() + "/VantrelTemp/Advertisingtmp"; }

    // A failed check here leaves only this helper; the caller runs on, with the test already
    // marked as failed. The folder must exist, as QFile does not create it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }

    // The program's files as a user has them before the answer arrives.
    void seedProgramFiles()
    {
        // Wiping both folders first keeps downloads of one row from counting as existing files in
        // the next.
        QDir(VtRegisterLoginManager::cacheFolder()).removeRecursively();
        QDir(advertCache()).removeRecursively();
        QDir().mkpath(VtRegisterLoginManager::cacheFolder() + "CustomerService");
        QDir().mkpath(advertCache());
        VtRegisterLoginManager usage;
        usage.setTranscodeUsage(QJsonObject{{"TransFileNum", 7}, {"HAP", 2}});
        usage.setLedCalcUsage(QJsonObject{{"P2.84", 3}});
        const QString cache = VtRegisterLoginManager::cacheFolder();
        write(cache + "Stars.txt", json(QJsonObject{{"version", "1"}, {"starts", QJsonArray()}}));
        write(cache + "CustomerService/CustomerService.txt",
              json(QJsonObject{{"version", "1"}, {"person", QJsonArray()}}));
        write(advertCache() + "/advertisingSettings.json",
              advertList("1", "old.png", "https://example.com/old"));
    }

private slots:
    void initTestCase()
    {
        // The environment comes first, so that the paths and objects used afterwards are made
        // inside it.
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        // Guards the user's own files: seedProgramFiles() deletes this folder with all its
        // contents. When a check fails in initTestCase(), Qt Test runs none of the test functions.
        QVERIFY(VtRegisterLoginManager::cacheFolder().startsWith(env->configDir()));
        VtServiceConfig::setBlockingWaitMs(kWaitMs);
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &opener, "open");
        // The banner opens through the checked open; the stand-in records.
        VtExternalOpen::setOpener([this](const QString &target) {
            opener.open(QUrl(target));
            return true;
        });
    }
    void cleanupTestCase()
    {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        // The opener captures this test object, so it is removed before the object goes away.
        VtExternalOpen::setOpener({});
        env.reset();
    }

    void answers_data()
    {
        // The name is the whole input of a row: scenario() compares it letter by letter or cuts
        // off its prefix, so a changed spelling here must be changed there too. Stars.txt and
        // CustomerService.txt are also names of the program's own lists, which a picture must not
        // replace.
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"20 MiB star list", "20 MiB contact list", "20 MiB version list",
              "20 MiB advert list", "20000 x 20000 picture", "picture named info.assist",
              "picture named CustomerService.txt", "picture named Stars.txt", "picture named a.exe",
              "link http://example.com/p", "link https://example.com/p", "link file:///etc/passwd",
              "link smb://example.com/share", "link javascript:alert(1)", "silent server"})
            QTest::newRow(name) << QString(name);
    }
    // Runs one case from start to end: seed the files, start the child server, hash the files, let
    // the clients load, then compare memory, delays, files and opened pages. The order matters,
    // because the hashes and the memory baseline must be taken after seeding and before the first
    // request.
    void answers()
    {
        QFETCH(QString, name);
        UnansweredHosts::clear();
        seedProgramFiles();

        QProcess child;
        // Starts this same program again; main() sees --serve and becomes the server.
        child.start(QCoreApplication::applicationFilePath(), {"--serve", name});
        QVERIFY(child.waitForStarted(5000));
        // The child builds its answers before it prints the port, and the huge ones take time,
        // hence the longer wait.
        QVERIFY(child.waitForReadyRead(20000));
        const QByteArray line = child.readLine().trimmed();
        QVERIFY2(line.startsWith("port:"), line.constData());
        const QString base = "http://127.0.0.1:" + QString::fromLatin1(line.mid(5));
        VtServiceConfig::setUpdateServerUrl(base);
        VtServiceConfig::setAccountServiceUrl(base);
        VtServiceConfig::setTokenServiceUrl(base);

        // What a legitimate download may write over the program's lists.
        QMap<QString, QByteArray> served;
        {
            // The parent builds the answers too, but inside a block that ends before the memory
            // baseline is taken. The advert list is expected on disk with one newline added to the
            // answer, the other two lists byte for byte.
            const Scenario s = scenario(name);
            const QString cache = VtRegisterLoginManager::cacheFolder();
            served[cache + "Stars.txt"] = sha1(s.get.value("/ad/players/Stars.txt"));
            served[cache + "CustomerService/CustomerService.txt"] =
                sha1(s.get.value("/ad/CustomerService/CustomerService.txt"));
            served[advertCache() + "/advertisingSettings.json"] =
                sha1(s.get.value("/advert/advertisingSettings.json") + "\n");
        }
        QMap<QString, QByteArray> before = hashFiles(VtRegisterLoginManager::cacheFolder());
        const QMap<QString, QByteArray> adverts = hashFiles(advertCache());
        for (auto it = adverts.constBegin(); it != adverts.constEnd(); ++it)
            before.insert(it.key(), it.value());
        opener.opened.clear();

        // Jobs left in the pool by an earlier row would otherwise add their memory and files to
        // this one.
        QThreadPool::globalInstance()->waitForDone();
        // Freed memory goes back to the system, so that reusing it shows as growth.
        malloc_trim(0);
        const bool peakReset = resetPeak();
        const qint64 startKiB = statusKiB("VmRSS:");
        LatenessProbe probe;
        probe.start();

        VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
        manager->checkForUpdate();
        manager->loadStarList();
        // The requests finish in the event loop, which this macro keeps running; that also lets
        // the probe tick.
        QTRY_VERIFY_WITH_TIMEOUT(manager->worker()->pendingRequests() == 0, 15000);
        {
            // host owns the panel and deletes it at the end of the block, so both waits stand
            // inside: the panel must outlive its requests and pool jobs.
            QWidget host;
            host.resize(700, 600);
            auto *panel = new VtMediaServer(&host);
            Q_UNUSED(panel);
            QTRY_VERIFY_WITH_TIMEOUT(manager->worker()->pendingRequests() == 0, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0,
                                     15000);
        }

        // The loader belongs to the shared DecodeOperator and is reused by each row, so its
        // language, address and folder are set again before the configuration is loaded.
        AdvertisingThread *loader = DecodeOperator::instance()->advertisingThread();
        loader->setEnglish(false);
        loader->setRemoteUrl(base + "/advert");
        loader->setLocalConfigPath(advertCache());
        loader->loadConfiguration();
        {
            AdvertisementWidget banner;
            banner.resize(620, 280);
            banner.show();
            // Queued, so that the banner is updated on its own GUI thread even when the signal
            // comes from another one.
            connect(loader, &AdvertisingThread::haveUpdataSignal, &banner,
                    &AdvertisementWidget::showAdvertisement, Qt::QueuedConnection);
            QSignalSpy done(loader, &AdvertisingThread::endUpdataAdvertising);
            // A failing QTRY_VERIFY returns from the function at once, and the destructor still
            // stops the loader. stop is declared after banner and done, so it is destroyed before
            // them and the thread ends while both still exist.
            struct Stop
            {
                AdvertisingThread *loader;
                ~Stop() { loader->stopThread(); }
            } stop{loader};
            loader->startThread();
            QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), 20000);
            // The first advert follows at once (none when every advert was refused).
            QTest::qWait(200);
            QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(300, 140));
        }
        probe.stop();
        // VmHWM catches short peaks but counts only if the reset worked; otherwise it could hold
        // the peak of an earlier row.
        const qint64 peakKiB =
            qMax(probe.sampledPeakKiB(), peakReset ? statusKiB("VmHWM:") : qint64(0));
        child.kill();
        child.waitForFinished(5000);

        // Printed before the checks, because a failing check ends the function. The limit of 64
        // MiB is 65536 KiB: growth of 65535 KiB passes and 65536 fails.
        qInfo("%s: memory grew by %lld KiB, GUI thread held at most %lld ms (%lld ms of work)",
              qPrintable(name), peakKiB - startKiB, probe.worstMs(), probe.worstCpuMs());
        // Memory: the answers never cost their own size.
        QVERIFY2((peakKiB - startKiB) * 1024 < 64 * kMiB,
                 qPrintable(QString("grew by %1 KiB").arg(peakKiB - startKiB)));

        // The GUI thread was never held.
        QVERIFY2(probe.worstCpuMs() <= 200,
                 qPrintable(QString("held by %1 ms of work").arg(probe.worstCpuMs())));
        // The figure is lateness beyond the 10 ms interval, so a gap of up to 1010 ms between
        // ticks passes.
        QVERIFY2(probe.worstMs() <= 1000, qPrintable(QString("held %1 ms").arg(probe.worstMs())));

        // No program file changed, except a list replaced by its own download;
        // new files are pictures in the pictures' own folders.
        QMap<QString, QByteArray> after = hashFiles(VtRegisterLoginManager::cacheFolder());
        const QMap<QString, QByteArray> advertsAfter = hashFiles(advertCache());
        for (auto it = advertsAfter.constBegin(); it != advertsAfter.constEnd(); ++it)
            after.insert(it.key(), it.value());
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        {
            QVERIFY2(after.contains(it.key()), qPrintable("gone: " + it.key()));
            // For a path that is not in served, value() gives an empty array, which no 20-byte
            // SHA-1 equals, so such a file must keep its old hash.
            const QByteArray now = after.value(it.key());
            QVERIFY2(now == it.value() || now == served.value(it.key()),
                     qPrintable("changed: " + it.key()));
        }
        // The slash at the end keeps a sibling folder whose name merely begins the same way from
        // matching.
        const QStringList pictureFolders{VtRegisterLoginManager::starPictureFolder(),
                                         VtRegisterLoginManager::servicePictureFolder(),
                                         advertCache() + "/"};
        const QStringList suffixes{"png", "jpg", "jpeg", "bmp", "gif", "webp"};
        for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        {
            if (before.contains(it.key()))
                continue;
            bool inFolder = false;
            for (const QString &folder : pictureFolders)
                inFolder = inFolder || it.key().startsWith(folder);
            // Both conditions must hold: a.exe in a picture folder fails on its suffix, and a .png
            // elsewhere fails on its folder.
            QVERIFY2(inFolder && suffixes.contains(QFileInfo(it.key()).suffix().toLower()),
                     qPrintable("new file: " + it.key()));
        }

        // Only web pages are opened.
        for (const QUrl &url : opener.opened)
            QVERIFY2(url.scheme() == "http" || url.scheme() == "https",
                     qPrintable("opened " + url.toString()));
        // Builds the whole scenario again, which is no matter for the memory figures, as they were
        // read above.
        const QString scheme = QUrl(scenario(name).link).scheme();
        // For web links the click must have opened exactly this one page. Other links are covered
        // by the loop above, which accepts no scheme but http and https.
        if (name.startsWith("link ") && (scheme == "http" || scheme == "https"))
            QCOMPARE(opener.opened, QList<QUrl>{QUrl(scenario(name).link)});
    }
};

// Written out instead of QTEST_MAIN because the program has two roles. The --serve case is handled
// before Qt Test sees the arguments, and the child needs no GUI application.
int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--serve") == 0)
    {
        QCoreApplication app(argc, argv);
        return serve(QString::fromUtf8(argv[2]));
    }
    QApplication app(argc, argv);
    TestHostileAnswers test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hostileAnswers.moc"

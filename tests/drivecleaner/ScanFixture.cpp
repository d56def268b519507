#include "ScanFixture.h"

#include "FolderVirusScan.h"
#include "ScanState.h"
#include "ScanSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

ScanFixture::ScanFixture()
{
    drives.setAttributes(&attributeStore);
    ScanSystem system;
    system.drives = &drives;
    system.processes = &processes;
    system.icons = &icons;
    system.commonDataFolder = env.path("common");
    ScanSystem::install(system);
    ScanState::instance().resetForTests();
}

ScanFixture::~ScanFixture()
{
    JoinScanThread();
    ScanSystem::install(ScanSystem());
}

void ScanFixture::mapDrive(QChar letter, VirtualDrives::DriveType type)
{
    const QString root = env.root() + "/drive_" + letter;
    QDir().mkpath(root);
    drives.map(letter, root, type);
}

QString ScanFixture::local(const QString &drivePath) const
{
    const QString root = env.root() + "/drive_" + drivePath.at(0);
    QString rest = drivePath.mid(2);
    rest.replace('\\', '/');
    return QFileInfo(root).canonicalFilePath() + rest;
}

QString ScanFixture::file(const QString &drivePath, const QByteArray &content)
{
    const QString path = local(drivePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(content);
    return path;
}

QString ScanFixture::folder(const QString &drivePath, quint32 attributes)
{
    const QString path = local(drivePath);
    QDir().mkpath(path);
    attributeStore.set(path, attributes);
    return path;
}

void ScanFixture::setAttributes(const QString &drivePath, quint32 attributes)
{
    attributeStore.set(local(drivePath), attributes);
}

quint32 ScanFixture::attributes(const QString &drivePath) const
{
    return attributeStore.get(local(drivePath));
}

bool ScanFixture::exists(const QString &drivePath) const
{
    return QFileInfo::exists(local(drivePath));
}

void ScanFixture::disguisedProgram(const QString &drivePath, quint32 pixel)
{
    icons.set(file(drivePath, peImage()), FakeShellIcons::icon(pixel));
}

QString ScanFixture::logPath() const
{
    return env.root() + "/common/PellmorTools/Trakwash.log";
}

QStringList ScanFixture::logLines() const
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray ScanFixture::peImage()
{
    QByteArray image(64, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[60] = 64;
    image += QByteArray("PE\0\0", 4);
    image += QByteArray(20, '\0');
    image += QByteArray(200, 'x');
    return image;
}

FakeShellIcons::Entry ScanFixture::iconWithSignature(quint32 signature)
{
    // The last four pixel bytes are chosen so that the CRC comes out as wanted.
    FakeShellIcons::Entry entry = FakeShellIcons::icon(0x00808080);
    QByteArray &pixels = entry.bitmap.pixels;
    quint32 table[256];
    quint32 reverse[256];
    for (quint32 i = 0; i < 256; ++i)
    {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
        reverse[c >> 24] = (c << 8) ^ i;
    }
    const int at = pixels.size() - 4;
    quint32 forward = 0xFFFFFFFFu;
    for (int i = 0; i < at; ++i)
        forward = (forward >> 8) ^ table[(forward ^ quint8(pixels[i])) & 0xFF];
    for (int i = 0; i < 4; ++i)
        pixels[at + i] = char((forward >> (8 * i)) & 0xFF);
    quint32 backward = signature ^ 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i)
        backward = (backward << 8) ^ reverse[backward >> 24] ^ quint8(pixels[at + i]);
    for (int i = 0; i < 4; ++i)
        pixels[at + i] = char((backward >> (8 * i)) & 0xFF);
    return entry;
}

bool ScanFixture::endsOnItsOwn(const std::function<void()> &work, const QList<QByteArray> &pipes,
                               int ms)
{
    std::atomic<bool> done{false};
    std::thread worker([&]() {
        work();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool onItsOwn = done;
    while (!done)
    {
        for (const QByteArray &pipe : pipes)
        {
            const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    return onItsOwn;
}

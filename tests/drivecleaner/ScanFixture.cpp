#include "ScanFixture.h"

#include "FolderVirusScan.h"
#include "ScanState.h"
#include "ScanSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

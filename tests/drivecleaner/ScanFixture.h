#pragma once

#include "FakeDriveProcesses.h"
#include "FakeShellIcons.h"
#include "MemoryDosAttributes.h"
#include "TestEnv.h"
#include "VirtualDrives.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Drives mapped to folders of a TestEnv, with the attribute, icon and process
// doubles installed as the scan engine's system; the scan state starts clean.
class ScanFixture
{
public:
    ScanFixture();
    ~ScanFixture();

    // Maps a letter to <root>/drive_<letter>.
    void mapDrive(QChar letter, VirtualDrives::DriveType type = VirtualDrives::Fixed);
    QString local(const QString &drivePath) const;
    // Creates a file (parents as folders) and returns its local path.
    QString file(const QString &drivePath, const QByteArray &content = "data");
    QString folder(const QString &drivePath, quint32 attributes = 0);
    void setAttributes(const QString &drivePath, quint32 attributes);
    quint32 attributes(const QString &drivePath) const;
    bool exists(const QString &drivePath) const;
    // A program with one icon and no version resource: rule A's disguise.
    void disguisedProgram(const QString &drivePath, quint32 pixel = 0x00C0FFEE);

    QStringList logLines() const;
    QString logPath() const;

    static QByteArray peImage();
    // Runs work on a thread of its own; when it has not ended after ms, the
    // named pipes are opened for writing (which lets a reader blocked in its
    // open go on) until it does. False when that was needed.
    static bool endsOnItsOwn(const std::function<void()> &work, const QList<QByteArray> &pipes,
                             int ms);
    // A 32 x 32, 32-bit icon whose IconSignature is the given value.
    static FakeShellIcons::Entry iconWithSignature(quint32 signature);

    TestEnv env;
    VirtualDrives drives;
    MemoryDosAttributes attributeStore;
    FakeShellIcons icons;
    FakeDriveProcesses processes;
};

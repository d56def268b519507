#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

class DosAttributes;

// Windows drive letters mapped to local folders, with the file calls of the
// Windows API on drive paths ("E:\Photos.exe"). A path is refused (treated as
// missing) when its letter is not mapped, when it holds "." or ".." parts, or
// when any part below the root is a symbolic link: nothing is reached outside
// a mapped root.
class VirtualDrives
{
public:
    enum DriveType
    {
        Unknown = 0,
        NoRootDir = 1,
        Removable = 2,
        Fixed = 3,
        Remote = 4,
        CdRom = 5,
        RamDisk = 6
    };

    struct FindEntry
    {
        QString name;
        quint32 attributes = 0;
        bool link = false;
    };

    VirtualDrives();
    ~VirtualDrives();

    // The attribute store of the mapped files (not owned; null: no DOS bits).
    void setAttributes(DosAttributes *attributes) { m_attributes = attributes; }
    DosAttributes *attributes() const { return m_attributes; }

    // Maps a letter to a folder; "/" is never mapped. False when refused.
    bool map(QChar letter, const QString &folder, DriveType type);
    void unmap(QChar letter);
    void clear();
    // Maps the mounted FAT, exFAT and NTFS volumes, C: onwards; returns how many.
    int mapMountedVolumes();

    // "C:\", "D:\" ... in letter order, as many as are mapped.
    QStringList logicalDriveRoots() const;
    DriveType driveType(const QString &root) const;

    // Local path of a drive path; empty when refused.
    QString toLocal(const QString &drivePath) const;
    // Drive path of a local path below a mapped root; empty when none.
    QString toDrivePath(const QString &localPath) const;

    // DosAttributes::Invalid when missing or refused.
    quint32 fileAttributes(const QString &drivePath) const;
    // True when the attribute store can read the DOS attributes of the path
    // (false on a volume that keeps none, or without a store).
    bool attributesReadable(const QString &drivePath) const;
    // True while the path's drive root is still the folder or volume that
    // was mapped (false once the stick is pulled out or its root replaced).
    bool isPresent(const QString &drivePath) const;
    bool setFileAttributes(const QString &drivePath, quint32 attributes);
    // A plain delete: folders, links and read-only files are refused. True
    // only when the file is gone afterwards.
    bool deleteFile(const QString &drivePath);
    bool moveFile(const QString &from, const QString &to);
    // The entries of a folder ("*.*"), sorted by name without regard to case.
    bool findFiles(const QString &folder, QList<FindEntry> *entries) const;
    // Up to length bytes at offset; false when the file cannot be read there.
    bool readBytes(const QString &drivePath, qint64 offset, int length, QByteArray *bytes) const;

private:
    struct Drive
    {
        QString root; // canonical local folder
        DriveType type = Unknown;
        quint64 device = 0; // of the root when it was mapped
        quint64 inode = 0;
    };
    quint32 localAttributes(const QString &localPath) const;

    QMap<QChar, Drive> m_drives;
    DosAttributes *m_attributes = nullptr;
};

#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <mutex>

class DosAttributes;

// Windows drive letters mapped to local folders, with the file calls of the
// Windows API on drive paths ("E:\Photos.exe"). A path is refused (treated as
// missing) when its letter is not mapped, when it holds "." or ".." parts,
// when any part below the root is a symbolic link, or when it leads onto
// another mounted volume: nothing is reached outside a mapped root's own file
// system.
//
// Names are the file system's bytes (FileNameBytes). The folders of the last
// path reached stay open, and every call works on the entries of such a
// folder through its descriptor, so a call costs the same at any depth and
// no path limit applies. Pipes, devices and sockets are never opened: their
// attributes are their type's alone.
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
        // Directory for a folder, else Normal (fileAttributes reads the DOS bits).
        quint32 attributes = 0;
        bool link = false;
        // A folder on which another volume is mounted: neither walked nor judged.
        bool foreign = false;
        // Its type could not be read (an I/O error): it cannot be judged.
        bool unreadable = false;
    };

    enum ListResult
    {
        Listed,
        Missing,   // no such folder (any more), or a link
        Foreign,   // on another mounted volume
        Unreadable // there, but it cannot be listed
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
    // The same for a folder; Invalid for anything else, whose DOS bits are
    // then not read at all. An entry of the folder listed last is known to be
    // no folder from that listing, without a call to the file system.
    quint32 folderAttributes(const QString &drivePath) const;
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
    ListResult listFolder(const QString &folder, QList<FindEntry> *entries) const;
    // Closes the folders kept open (at the end of a walk, so that a drive
    // that is pulled out is not held).
    void releaseFolders() const;
    // Up to length bytes at offset; false when the file cannot be read there.
    bool readBytes(const QString &drivePath, qint64 offset, int length, QByteArray *bytes) const;

private:
    struct Drive
    {
        QString root; // canonical local folder
        QByteArray rootBytes;
        DriveType type = Unknown;
        quint64 device = 0; // of the root when it was mapped
        quint64 inode = 0;
    };
    // An open folder of the chain: the root, then each folder below it.
    struct Level
    {
        QByteArray name;
        int fd = -1; // -1 while parked (too many open)
    };
    // Where a drive path leads: the open folder that holds it and its name there.
    struct Target
    {
        enum Status
        {
            Ok,
            Refused,
            MissingParent,
            ForeignParent,
            UnreadableParent
        } status = Refused;
        int dirFd = -1;
        QByteArray name; // "." for the folder itself
        QString local;
        quint64 mountKey = 0;
    };
    // The entry's O_PATH handle and what it is.
    struct Entry
    {
        int fd = -1;
        unsigned mode = 0;
        bool foreign = false;
        ~Entry();
    };

    Target resolve(const QString &drivePath, bool wholeIsFolder) const;
    bool openEntry(const Target &target, Entry *entry) const;
    quint32 attributesOf(const Target &target, const Entry &entry) const;
    int chainFd(int level) const;
    void parkLevels(int keep) const;
    void releaseLocked() const;

    QMap<QChar, Drive> m_drives;
    DosAttributes *m_attributes = nullptr;

    mutable std::recursive_mutex m_mutex;
    mutable QChar m_chainLetter;
    mutable quint64 m_chainMountKey = 0;
    mutable QList<Level> m_chain;
    // The drive path ("E:\\a\\b", "E:" for the root) and local path of the
    // deepest folder of the chain.
    mutable QString m_chainPath;
    mutable QString m_chainLocal;
    // The folder listed last (as m_chainPath) and the names of its folders.
    mutable QString m_listedPath;
    mutable QSet<QString> m_listedFolders;
};

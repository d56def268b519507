#pragma once

#include <QString>
#include <QStringList>

// A small volume for one test, mounted under a folder of the test: a plain
// folder, or a fresh image of a real file system through its driver (ntfs-3g
// and exfat-fuse through /dev/fuse, the latter on a loop device, vfat through a
// loop mount). Unmounted on
// destruction; the test must be root for every kind but the folder.
class TestVolume
{
public:
    enum Kind
    {
        Folder,
        Ntfs3g,
        ExfatFuse,
        Vfat
    };

    explicit TestVolume(Kind kind) : m_kind(kind) {}
    ~TestVolume();
    TestVolume(const TestVolume &) = delete;
    TestVolume &operator=(const TestVolume &) = delete;

    static QString kindName(Kind kind);
    // The whole attribute word that ntfs-3g offers for a path, and setting it.
    static bool ntfsWord(const QString &path, quint32 *word);
    static bool setNtfsWord(const QString &path, quint32 word);

    // Makes the volume below dir; false with the reason when this machine cannot.
    bool mount(const QString &dir, QString *why);
    // Where the volume is mounted (a folder for Folder).
    QString root() const { return m_root; }
    // Puts a read-only bind mount over the volume: every write is refused.
    bool makeReadOnly(QString *why);
    // Lazily unmounts everything, as when the drive is pulled out.
    void detach();

private:
    bool run(const QString &program, const QStringList &arguments, QString *why) const;
    void unmountAll(int flags);
    bool attachLoop(const QString &image, QString *why);

    Kind m_kind;
    QString m_root;
    QString m_loop;
    QStringList m_mounts; // innermost last
};

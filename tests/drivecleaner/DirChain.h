#pragma once

#include <QByteArray>
#include <QList>

// A folder below a root reached one name at a time, so that a tree deeper
// than the path limit can be made and looked at. Names are raw bytes; empty
// ones are passed over.
class DirChain
{
public:
    DirChain(const QByteArray &root, const QList<QByteArray> &names, bool create);
    ~DirChain();
    DirChain(const DirChain &) = delete;
    DirChain &operator=(const DirChain &) = delete;

    int fd() const { return m_fd; }
    bool exists(const QByteArray &name) const;
    bool isFifo(const QByteArray &name) const;
    bool write(const QByteArray &name, const QByteArray &content) const;
    bool fifo(const QByteArray &name) const;
    // The NTFS driver's DOS bits of an entry (folders and files only).
    bool ntfsBits(const QByteArray &name, quint32 *bits) const;
    bool setNtfsBits(const QByteArray &name, quint32 bits) const;

private:
    int m_fd = -1;
};

#include "PeIconReader.h"

#include "FileHandles.h"

#include <QHash>
#include <QList>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const qint64 kMaxImage = 64 * 1024 * 1024;
const quint32 kIcon = 3;
const quint32 kGroupIcon = 14;
const quint32 kVersion = 16;

// The resources of a PE file, read from it as they are looked at: only the
// headers, the resource directories and the leaves asked for are read, so a
// large program costs no more than a small one.
class PeResources
{
public:
    explicit PeResources(const QString &localPath)
    {
        // Only a regular file is opened, and never so that the open can block.
        m_fd = FileHandles::openForReading(localPath);
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxImage)
            return;
        m_size = st.st_size;
        m_valid = parseHeaders();
    }
    ~PeResources()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PeResources(const PeResources &) = delete;
    PeResources &operator=(const PeResources &) = delete;

    bool isValid() const { return m_valid; }

    // The leaves below one type, in directory order: (name id, data).
    QList<QPair<quint32, QByteArray>> resources(quint32 type) const
    {
        QList<QPair<quint32, QByteArray>> out;
        quint32 typeDir = 0;
        if (!m_valid || !findEntry(0, type, &typeDir))
            return out;
        for (const auto &nameEntry : entries(typeDir))
        {
            if (!(nameEntry.second & 0x80000000u))
                continue;
            const auto languages = entries(nameEntry.second & 0x7FFFFFFFu);
            if (languages.isEmpty() || (languages.first().second & 0x80000000u))
                continue;
            out.append({nameEntry.first, leaf(languages.first().second)});
        }
        return out;
    }

private:
    // length bytes at offset, through blocks read once each.
    bool bytesAt(qint64 offset, qint64 length, QByteArray *out) const
    {
        out->clear();
        if (offset < 0 || length < 0 || offset + length > m_size)
            return false;
        while (length > 0)
        {
            const qint64 block = offset / kBlock;
            auto it = m_blocks.constFind(block);
            if (it == m_blocks.constEnd())
            {
                if (m_read >= kMaxRead)
                    return false;
                QByteArray data(int(qMin<qint64>(kBlock, m_size - block * kBlock)), '\0');
                qint64 got = 0;
                while (got < data.size())
                {
                    const ssize_t n = ::pread(m_fd, data.data() + got, size_t(data.size() - got),
                                              block * kBlock + got);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        return false;
                    got += n;
                }
                m_read += got;
                it = m_blocks.insert(block, data);
            }
            const qint64 from = offset - block * kBlock;
            const qint64 take = qMin(length, qint64(it->size()) - from);
            out->append(it->constData() + from, int(take));
            offset += take;
            length -= take;
        }
        return true;
    }
    bool read16(qint64 at, quint16 *v) const
    {
        QByteArray b;
        if (!bytesAt(at, 2, &b))
            return false;
        *v = qFromLittleEndian<quint16>(b.constData());
        return true;
    }
    bool read32(qint64 at, quint32 *v) const
    {
        QByteArray b;
        if (!bytesAt(at, 4, &b))
            return false;
        *v = qFromLittleEndian<quint32>(b.constData());
        return true;
    }

    bool parseHeaders()
    {
        quint32 peOffset = 0;
        QByteArray mz;
        QByteArray pe;
        if (!bytesAt(0, 2, &mz) || mz != "MZ" || !read32(60, &peOffset))
            return false;
        if (!bytesAt(peOffset, 4, &pe) || pe != QByteArray("PE\0\0", 4))
            return false;
        quint16 sections = 0, optionalSize = 0, magic = 0;
        const qint64 coff = qint64(peOffset) + 4;
        if (!read16(coff + 2, &sections) || !read16(coff + 16, &optionalSize))
            return false;
        const qint64 optional = coff + 20;
        if (!read16(optional, &magic))
            return false;
        const qint64 directories = optional + (magic == 0x20b ? 112 : 96);
        quint32 count = 0;
        if (!read32(optional + (magic == 0x20b ? 108 : 92), &count) || count < 3)
            return false;
        quint32 resourceRva = 0;
        if (!read32(directories + 2 * 8, &resourceRva) || resourceRva == 0)
            return false;
        const qint64 table = optional + optionalSize;
        for (int i = 0; i < sections; ++i)
        {
            Section s;
            const qint64 at = table + i * 40;
            if (!read32(at + 8, &s.virtualSize) || !read32(at + 12, &s.virtualAddress) ||
                !read32(at + 16, &s.rawSize) || !read32(at + 20, &s.rawOffset))
                return false;
            m_sections.append(s);
        }
        m_resourceBase = rvaToOffset(resourceRva);
        return m_resourceBase >= 0;
    }

    qint64 rvaToOffset(quint32 rva) const
    {
        for (const Section &s : m_sections)
        {
            const quint32 span = qMax(s.virtualSize, s.rawSize);
            if (rva >= s.virtualAddress && rva < s.virtualAddress + span)
                return qint64(s.rawOffset) + (rva - s.virtualAddress);
        }
        return -1;
    }

    // (id, offset) pairs of one resource directory; named entries get id 0xFFFFFFFF.
    QList<QPair<quint32, quint32>> entries(quint32 directoryOffset) const
    {
        QList<QPair<quint32, quint32>> out;
        const qint64 at = m_resourceBase + directoryOffset;
        quint16 named = 0, ids = 0;
        if (!read16(at + 12, &named) || !read16(at + 14, &ids))
            return out;
        for (int i = 0; i < named + ids && i < 4096; ++i)
        {
            quint32 name = 0, offset = 0;
            if (!read32(at + 16 + i * 8, &name) || !read32(at + 20 + i * 8, &offset))
                break;
            out.append({(name & 0x80000000u) ? 0xFFFFFFFFu : name, offset});
        }
        return out;
    }

    bool findEntry(quint32 directoryOffset, quint32 id, quint32 *subdirectory) const
    {
        for (const auto &entry : entries(directoryOffset))
        {
            if (entry.first == id && (entry.second & 0x80000000u))
            {
                *subdirectory = entry.second & 0x7FFFFFFFu;
                return true;
            }
        }
        return false;
    }

    QByteArray leaf(quint32 dataEntryOffset) const
    {
        quint32 rva = 0, size = 0;
        const qint64 at = m_resourceBase + dataEntryOffset;
        if (!read32(at, &rva) || !read32(at + 4, &size))
            return QByteArray();
        QByteArray data;
        if (!bytesAt(rvaToOffset(rva), size, &data))
            return QByteArray();
        return data;
    }

    struct Section
    {
        quint32 virtualSize = 0, virtualAddress = 0, rawSize = 0, rawOffset = 0;
    };
    static const qint64 kBlock = 64 * 1024;
    // Bytes read at most for one file (what its resources can sensibly take).
    static const qint64 kMaxRead = 16 * 1024 * 1024;
    int m_fd = -1;
    qint64 m_size = 0;
    mutable QHash<qint64, QByteArray> m_blocks;
    mutable qint64 m_read = 0;
    QList<Section> m_sections;
    qint64 m_resourceBase = -1;
    bool m_valid = false;
};

} // namespace

quint32 PeIconReader::versionInfoSize(const QString &localPath)
{
    const auto versions = PeResources(localPath).resources(kVersion);
    return versions.isEmpty() ? 0 : quint32(versions.first().second.size());
}

int PeIconReader::iconCount(const QString &localPath)
{
    return PeResources(localPath).resources(kGroupIcon).size();
}

bool PeIconReader::firstIcon(const QString &localPath, IconBitmap *bitmap)
{
    const PeResources pe(localPath);
    const auto groups = pe.resources(kGroupIcon);
    if (groups.isEmpty())
        return false;
    const QByteArray group = groups.first().second;
    if (group.size() < 6)
        return false;
    const int count = qFromLittleEndian<quint16>(group.constData() + 4);
    int chosen = -1;
    int chosenBits = -1;
    for (int i = 0; i < count && 6 + (i + 1) * 14 <= group.size(); ++i)
    {
        const char *entry = group.constData() + 6 + i * 14;
        const int width = quint8(entry[0]);
        const int bits = qFromLittleEndian<quint16>(entry + 6);
        if (chosen < 0)
            chosen = i;
        if (width == 32 && bits > chosenBits)
        {
            chosen = i;
            chosenBits = bits;
        }
    }
    if (chosen < 0)
        return false;
    const quint16 iconId = qFromLittleEndian<quint16>(group.constData() + 6 + chosen * 14 + 12);
    QByteArray image;
    for (const auto &icon : pe.resources(kIcon))
    {
        if (icon.first == iconId)
        {
            image = icon.second;
            break;
        }
    }
    if (image.size() < 40 || image.startsWith("\x89PNG"))
        return false;

    const qint32 width = qFromLittleEndian<qint32>(image.constData() + 4);
    const qint32 doubleHeight = qFromLittleEndian<qint32>(image.constData() + 8);
    const quint16 planes = qFromLittleEndian<quint16>(image.constData() + 12);
    const quint16 bits = qFromLittleEndian<quint16>(image.constData() + 14);
    const quint32 headerSize = qFromLittleEndian<quint32>(image.constData());
    quint32 colours = qFromLittleEndian<quint32>(image.constData() + 32);
    if (width <= 0 || width > 1024 || doubleHeight <= 0 || doubleHeight > 2048 || bits == 0 ||
        bits > 32)
        return false;
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (bits > 8)
        colours = 0;
    const int height = doubleHeight / 2;
    const int stride = ((width * bits + 31) / 32) * 4;
    const qint64 start = qint64(headerSize) + qint64(colours) * 4;
    if (start + qint64(stride) * height > image.size())
        return false;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->planes = planes;
    bitmap->bitsPerPixel = bits;
    bitmap->pixels = image.mid(start, stride * height);
    return true;
}

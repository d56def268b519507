#include "PeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtEndian>

namespace {

void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

} // namespace

QByteArray PeFixture::peWithResources(const QList<Resource> &resources)
{
    QMap<quint32, QMap<quint32, QByteArray>> tree;
    for (const Resource &r : resources)
        tree[r.type][r.id] = r.data;

    int nameDirs = 0;
    for (const auto &names : tree)
        nameDirs += names.size();
    const int rootSize = 16 + 8 * tree.size();
    int offset = rootSize;
    QMap<quint32, int> typeOffsets;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
    {
        typeOffsets[it.key()] = offset;
        offset += 16 + 8 * it.value().size();
    }
    const int nameStart = offset;
    const int entryStart = nameStart + nameDirs * 24;
    const int blobStart = entryStart + nameDirs * 16;
    int blobSize = 0;
    for (const Resource &r : resources)
        blobSize += (r.data.size() + 3) & ~3;
    QByteArray section(blobStart + blobSize, '\0');
    const quint32 rva = 0x1000;

    put16(section, 14, quint16(tree.size()));
    int index = 0, nameIndex = 0, blob = blobStart;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it, ++index)
    {
        put32(section, 16 + index * 8, it.key());
        put32(section, 20 + index * 8, 0x80000000u | quint32(typeOffsets[it.key()]));
        const int typeDir = typeOffsets[it.key()];
        put16(section, typeDir + 14, quint16(it.value().size()));
        int n = 0;
        for (auto name = it.value().cbegin(); name != it.value().cend(); ++name, ++n, ++nameIndex)
        {
            const int nameDir = nameStart + nameIndex * 24;
            const int entry = entryStart + nameIndex * 16;
            put32(section, typeDir + 16 + n * 8, name.key());
            put32(section, typeDir + 20 + n * 8, 0x80000000u | quint32(nameDir));
            put16(section, nameDir + 14, 1);
            put32(section, nameDir + 16, 1033);
            put32(section, nameDir + 20, quint32(entry));
            put32(section, entry, rva + quint32(blob));
            put32(section, entry + 4, quint32(name.value().size()));
            section.replace(blob, name.value().size(), name.value());
            blob += (name.value().size() + 3) & ~3;
        }
    }

    QByteArray file(0x400, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 60, 64);
    file.replace(64, 4, QByteArray("PE\0\0", 4));
    const int coff = 68;
    put16(file, coff, 0x14c);
    put16(file, coff + 2, 1);
    put16(file, coff + 16, 224);
    const int optional = coff + 20;
    put16(file, optional, 0x10b);
    put32(file, optional + 92, 16);
    put32(file, optional + 96 + 16, rva);
    put32(file, optional + 96 + 20, quint32(section.size()));
    const int header = optional + 224;
    file.replace(header, 5, ".rsrc");
    put32(file, header + 8, quint32(section.size()));
    put32(file, header + 12, rva);
    put32(file, header + 16, quint32(section.size()));
    put32(file, header + 20, 0x400);
    return file + section;
}

QByteArray PeFixture::iconImage(int size, quint8 fill)
{
    return iconImage(size, QByteArray(size * size * 4, char(fill)));
}

QByteArray PeFixture::iconImage(int size, const QByteArray &pixels)
{
    QByteArray image(40, '\0');
    put32(image, 0, 40);
    put32(image, 4, quint32(size));
    put32(image, 8, quint32(size * 2));
    put16(image, 12, 1);
    put16(image, 14, 32);
    image += pixels;
    image += QByteArray(size * ((size + 31) / 32) * 4, '\0');
    return image;
}

QByteArray PeFixture::iconGroup(const QList<QPair<int, quint16>> &images)
{
    QByteArray group(6 + 14 * images.size(), '\0');
    put16(group, 2, 1);
    put16(group, 4, quint16(images.size()));
    for (int i = 0; i < images.size(); ++i)
    {
        group[6 + i * 14] = char(images[i].first);
        group[6 + i * 14 + 1] = char(images[i].first);
        put16(group, 6 + i * 14 + 4, 1);
        put16(group, 6 + i * 14 + 6, 32);
        put16(group, 6 + i * 14 + 12, images[i].second);
    }
    return group;
}

QByteArray PeFixture::programWithIcon(const QByteArray &pixels)
{
    return peWithResources({{3, 1, iconImage(32, pixels)}, {14, 1, iconGroup({{32, 1}})}});
}

bool PeFixture::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

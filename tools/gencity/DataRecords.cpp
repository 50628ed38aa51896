/*
 * Builds the byte bodies of DATA records, writing every 32-bit field least significant byte first.
 * The logo table writes a header, then each entry's head, size and bitmap bytes. The atlas variant
 * writes all heads with tile sizes, then one BMP with the tiles stacked vertically. The contacts
 * table writes one compressed text per entry, with the code and size combined with a per-entry
 * random key.
 */
#include "tools/gencity/DataRecords.h"

#include "base/Cp1251.h"
#include "map/PointRecordWriter.h"
#include "tools/gencity/Pictures.h"

#include <QImage>
#include <QPainter>

namespace gencity::records {

namespace {

// Byte order is fixed to little-endian whatever the host's order.
void put32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 16 bytes: eight zero bytes, the layout byte, the count, then three zero bytes. Layout 1 with
// count 5 gives 01 05 00 00 00 after the zeros.
QByteArray header(int layout, qint32 count)
{
    QByteArray out(8, '\0');
    out.append(static_cast<char>(layout));
    put32(out, static_cast<quint32>(count));
    out.append(3, '\0');
    return out;
}

// 13 bytes: code, then vertical before horizontal, then a zero byte.
void putHead(QByteArray &out, const LogoEntry &entry)
{
    put32(out, static_cast<quint32>(entry.code));
    put32(out, static_cast<quint32>(entry.vertical));
    put32(out, static_cast<quint32>(entry.horizontal));
    out.append('\0');
}

} // namespace

QByteArray logoTable(const QList<LogoEntry> &entries)
{
    QByteArray out = header(0, static_cast<qint32>(entries.size()));
    for (const LogoEntry &entry : entries) {
        putHead(out, entry);
        put32(out, static_cast<quint32>(entry.bitmap.size()));
        out.append(entry.bitmap);
    }
    return out;
}

QByteArray logoAtlasTable(const QList<LogoEntry> &entries)
{
    QList<QImage> tiles;
    // Width starts at 1 and height is raised to at least 1 below, so an empty list still yields a
    // valid 1x1 image.
    int width = 1, height = 0;
    for (const LogoEntry &entry : entries) {
        // A bitmap that fails to decode gives a null image, 0 x 0, which takes no rows in the
        // atlas.
        const QImage tile = QImage::fromData(entry.bitmap, "BMP");
        tiles.append(tile);
        width = std::max(width, tile.width());
        height += tile.height();
    }
    QImage atlas(width, std::max(1, height), QImage::Format_RGB32);
    atlas.fill(Qt::white);
    QPainter p(&atlas);
    QByteArray out = header(1, static_cast<qint32>(entries.size()));
    int y = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        putHead(out, entries[i]);
        put32(out, static_cast<quint32>(tiles[i].width()));
        put32(out, static_cast<quint32>(tiles[i].height()));
        p.drawImage(0, y, tiles[i]);
        // Tile i starts at the sum of the heights before it, so a reader recovers each tile's
        // position from the sizes in head order.
        y += tiles[i].height();
    }
    p.end();
    out.append(pictures::encodeBmp(atlas));
    return out;
}

// This header is 12 bytes with four leading zeros, unlike the 16-byte `header()`. Each key comes
// from `random`, so the bytes repeat only for the same stream state. Code 5 with key 3 is stored
// as 6.
QByteArray contactsTable(const QList<ContactEntry> &entries, CityRandom &random)
{
    QByteArray out(4, '\0');
    out.append(static_cast<char>(1));
    put32(out, static_cast<quint32>(entries.size()));
    out.append(3, '\0');
    for (const ContactEntry &entry : entries) {
        // The four fields are encoded as CP1251 and joined by byte 0x01, then deflated without a
        // zlib header.
        const QByteArray text = EncodeCp1251(entry.phone) + '\x01' + EncodeCp1251(entry.fax) + '\x01' +
                                EncodeCp1251(entry.email) + '\x01' + EncodeCp1251(entry.web);
        const QByteArray payload = PointRecordWriter::deflateWithoutHeader(text);
        const quint32 key = random.next();
        put32(out, key);
        put32(out, static_cast<quint32>(entry.code) ^ key);
        put32(out, static_cast<quint32>(payload.size()) ^ key);
        out.append(payload);
    }
    return out;
}

} // namespace gencity::records

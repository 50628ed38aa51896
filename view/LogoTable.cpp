/*
 * Turns the logo table record into entries. DecodeLogoTable reads the header, then walks the
 * entries with a running offset, checking each head and picture against the bytes that remain
 * before reading them. In layout 1 the tiles are stacked downwards by a running top, and the atlas
 * is decoded from whatever follows the last head. Whenever the data is damaged it returns at once
 * with End saying why, keeping the entries already read.
 */
#include "view/LogoTable.h"

#include <QByteArray>

#include <limits>

namespace {

constexpr qsizetype HeaderSize = 16;
constexpr qsizetype PictureHeadSize = 17;
constexpr qsizetype TileHeadSize = 21;

// Little-endian: bytes 01 00 00 00 give 1 and FF FF FF FF give -1. The caller must have checked
// that four bytes remain from at.
qint32 ReadI32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<quint32>(static_cast<quint8>(bytes[at + i])) << (8 * i);
    return static_cast<qint32>(value);
}

// Only Windows bitmaps count as pictures, whatever else the bytes might decode as.
QImage Bitmap(QByteArrayView bytes)
{
    return QImage::fromData(bytes, "BMP");
}

} // namespace

TLogoTable DecodeLogoTable(QByteArrayView record)
{
    TLogoTable table;
    // Layout stays -1 and End stays NoTable, as for an unknown layout below.
    if (record.size() < HeaderSize)
        return table;
    const int layout = static_cast<quint8>(record[8]);
    if (layout != 0 && layout != 1)
        return table;
    table.Layout = layout;
    const qint32 count = ReadI32(record, 9);
    if (count < 0) {
        table.End = TLogoTableEnd::NegativeCount;
        return table;
    }
    const qsizetype headSize = layout == 0 ? PictureHeadSize : TileHeadSize;
    qsizetype at = HeaderSize;
    qint64 tileTop = 0;
    // Entries come one by one; nothing is reserved for the count, which the record may not hold.
    for (qint32 i = 0; i < count; ++i) {
        // Written as a subtraction so that no offset sum can overflow; the whole head is checked
        // before any of its fields is read.
        if (record.size() - at < headSize) {
            table.End = TLogoTableEnd::ShortRecord;
            return table;
        }
        TLogoTableEntry entry;
        entry.Code = ReadI32(record, at);
        if (entry.Code < 0) {
            table.End = TLogoTableEnd::NegativeCode;
            return table;
        }
        entry.Location = MakePoint(ReadI32(record, at + 4), ReadI32(record, at + 8));
        if (layout == 0) {
            // Read as unsigned, so a negative stored size becomes a huge one that fails the length
            // check; the check is made in 64 bits so the comparison cannot wrap.
            const auto size = static_cast<quint32>(ReadI32(record, at + 13));
            at += headSize;
            if (static_cast<quint64>(size) > static_cast<quint64>(record.size() - at)) {
                table.End = TLogoTableEnd::ShortRecord;
                return table;
            }
            entry.Picture = Bitmap(record.sliced(at, static_cast<qsizetype>(size)));
            if (entry.Picture.isNull()) {
                table.End = TLogoTableEnd::BadPicture;
                return table;
            }
            at += static_cast<qsizetype>(size);
        } else {
            const qint32 width = ReadI32(record, at + 13);
            const qint32 height = ReadI32(record, at + 17);
            at += headSize;
            // The running top is 64-bit so the sum of heights is checked without int overflow;
            // heights 10 and then 20 give the tiles rows 0..9 and 10..29.
            if (width < 0 || height < 0 || tileTop + height > std::numeric_limits<int>::max()) {
                table.End = TLogoTableEnd::BadTile;
                return table;
            }
            const auto top = static_cast<int>(tileTop);
            entry.Tile = TPixelBox{0, top, width - 1, static_cast<int>(tileTop + height - 1)};
            tileTop += height;
        }
        table.Entries.push_back(std::move(entry));
    }
    if (layout == 1) {
        // The atlas is all the bytes after the last head; when nothing is left the image is null,
        // which also ends with BadPicture, even for a count of 0.
        table.Atlas = Bitmap(record.sliced(at));
        if (table.Atlas.isNull()) {
            table.End = TLogoTableEnd::BadPicture;
            return table;
        }
    }
    table.End = TLogoTableEnd::Complete;
    return table;
}

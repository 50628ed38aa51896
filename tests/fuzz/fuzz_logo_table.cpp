// Feeds arbitrary bytes to the logo table reader, either as a record as it stands or as logos that
// the target writes into a well-formed table itself (so that fuzzed codes, places and pictures get
// past the bitmap reader), and checks what comes out against what the bytes can hold.
//
// Input: one mode byte, then the rest. Mode bit 0 clear: the rest is a record. Bit 0 set: the rest
// is a declared count byte, a cut byte, then logos of a 4-byte code, two 4-byte coordinates, a width
// and a height byte (1 to 16 pixels) and three colour bytes; the target writes layout 0 (bit 1
// clear) or layout 1 (bit 1 set), cuts the record after 16 + cut × 5 bytes when bit 2 is set, and
// expects the logos back up to the count, the first negative code and the cut.

#include "view/LogoTable.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

qint32 ReadI32(const std::uint8_t *p)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<quint32>(p[i]) << (8 * i);
    return static_cast<qint32>(value);
}

void Put32(QByteArray &out, qint64 value)
{
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QByteArray Bmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        std::abort();
    return bytes;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void RawRecord(const std::uint8_t *data, std::size_t size)
{
    const QByteArray record(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TLogoTable table = DecodeLogoTable(record);
    if (record.size() < 16 || (record.at(8) != 0 && record.at(8) != 1)) {
        Check(table.End == TLogoTableEnd::NoTable && table.Entries.empty() && table.Layout == -1);
        return;
    }
    Check(table.Layout == record.at(8));
    const qint32 declared = ReadI32(data + 9);
    const qsizetype headSize = table.Layout == 0 ? 17 : 21;
    // Never more entries than declared or than the record's bytes could hold.
    Check(static_cast<qint64>(table.Entries.size()) <= std::max<qint64>(declared, 0));
    Check(static_cast<qsizetype>(table.Entries.size()) <= (record.size() - 16) / headSize);
    if (table.End == TLogoTableEnd::Complete)
        Check(static_cast<qint64>(table.Entries.size()) == declared);
    if (declared < 0)
        Check(table.End == TLogoTableEnd::NegativeCount);
    qint64 tileTop = 0;
    for (const TLogoTableEntry &entry : table.Entries) {
        Check(entry.Code >= 0);
        if (table.Layout == 0) {
            Check(!entry.Picture.isNull());
        } else {
            // The tiles one below the other, in head order.
            Check(entry.Picture.isNull() && entry.Tile.Left == 0 && entry.Tile.Top == tileTop);
            Check(entry.Tile.Right >= -1 && entry.Tile.Bottom >= entry.Tile.Top - 1);
            tileTop = static_cast<qint64>(entry.Tile.Bottom) + 1;
        }
    }
    Check(table.Atlas.isNull() || (table.Layout == 1 && table.End == TLogoTableEnd::Complete));
}

struct Logo
{
    qint32 code;
    qint32 vertical, horizontal;
    QImage picture;
};

void EncodedLogos(std::uint8_t mode, const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return;
    const int declared = data[0];
    const qsizetype cut = 16 + static_cast<qsizetype>(data[1]) * 5;
    data += 2;
    size -= 2;
    const int layout = (mode & 2) ? 1 : 0;

    std::vector<Logo> logos;
    while (size >= 17) {
        Logo logo{ReadI32(data), ReadI32(data + 4), ReadI32(data + 8),
                  QImage(1 + data[12] % 16, 1 + data[13] % 16, QImage::Format_RGB32)};
        logo.picture.fill(QColor(data[14], data[15], data[16]));
        logos.push_back(std::move(logo));
        data += 17;
        size -= 17;
    }

    QByteArray record(8, '\0');
    record.append(static_cast<char>(layout));
    Put32(record, declared);
    record.append(3, '\0');
    std::vector<qsizetype> ends; // where each logo's bytes end in the record
    QImage atlas(16, std::max<int>(1, 16 * static_cast<int>(logos.size())), QImage::Format_RGB32);
    atlas.fill(Qt::black);
    int atlasTop = 0;
    for (const Logo &logo : logos) {
        Put32(record, logo.code);
        Put32(record, logo.vertical);
        Put32(record, logo.horizontal);
        record.append('\0');
        if (layout == 0) {
            const QByteArray bmp = Bmp(logo.picture);
            Put32(record, bmp.size());
            record.append(bmp);
        } else {
            Put32(record, logo.picture.width());
            Put32(record, logo.picture.height());
            for (int y = 0; y < logo.picture.height(); ++y)
                for (int x = 0; x < logo.picture.width(); ++x)
                    atlas.setPixel(x, atlasTop + y, logo.picture.pixel(x, y));
            atlasTop += logo.picture.height();
        }
        ends.push_back(record.size());
    }
    if (layout == 1)
        record.append(Bmp(atlas.copy(0, 0, 16, std::max(1, atlasTop))));
    const bool cutShort = (mode & 4) && cut < record.size();
    if (cutShort)
        record.truncate(cut);

    // The logos up to the count, the first negative code and the last whole one.
    std::size_t expected = std::min<std::size_t>(logos.size(), static_cast<std::size_t>(declared));
    for (std::size_t i = 0; i < expected; ++i) {
        if (logos[i].code < 0 || ends[i] > record.size()) {
            expected = i;
            break;
        }
    }
    const TLogoTable table = DecodeLogoTable(record);
    // A count beyond the heads of an atlas table reads the atlas's bytes as heads.
    if (layout == 0 || static_cast<std::size_t>(declared) <= logos.size())
        Check(table.Entries.size() == expected);
    else
        Check(table.Entries.size() >= expected);
    Check(table.Layout == layout);
    int tileTop = 0;
    for (std::size_t i = 0; i < expected; ++i) {
        const TLogoTableEntry &entry = table.Entries[i];
        const Logo &logo = logos[i];
        Check(entry.Code == logo.code && entry.Location.X == logo.vertical &&
              entry.Location.Y == logo.horizontal);
        const QSize size = logo.picture.size();
        if (layout == 0) {
            Check(entry.Picture.convertToFormat(QImage::Format_RGB32) == logo.picture);
        } else {
            Check(entry.Tile.Top == tileTop && entry.Tile.Right == size.width() - 1 &&
                  entry.Tile.Bottom == tileTop + size.height() - 1);
            if (!cutShort && table.End == TLogoTableEnd::Complete)
                Check(table.Atlas.copy(0, tileTop, size.width(), size.height())
                          .convertToFormat(QImage::Format_RGB32) == logo.picture);
        }
        tileTop += size.height();
    }
    // A table that is whole and counts no more logos than it has, none negative, reads to its end;
    // an atlas is found only after the last head the count names.
    if (!cutShort && expected == static_cast<std::size_t>(declared) &&
        (layout == 0 || expected == logos.size()))
        Check(table.End == TLogoTableEnd::Complete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    if (mode & 1)
        EncodedLogos(mode, data + 1, size - 1);
    else
        RawRecord(data + 1, size - 1);
    return 0;
}

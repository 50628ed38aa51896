/*
 * Checks the binary records the generator writes for enterprise logos and contacts. In one layout
 * each head of the logo table carries its own bitmap; in the atlas layout the heads are followed
 * by one image with all tiles stacked. The program's decoder must read both back to the same
 * codes, places and pictures. Fields are read straight from the bytes with le32 at fixed offsets.
 * sampleLogos supplies three entries drawn from one seeded random source, so every run sees the
 * same pictures.
 */
#include "tools/gencity/CityRandom.h"
#include "tools/gencity/DataRecords.h"
#include "tools/gencity/Pictures.h"
#include "view/LogoTable.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using gencity::records::LogoEntry;

// Reads four bytes starting at at as an unsigned little-endian integer: bytes 03 00 00 00 give 3.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<quint32>(static_cast<quint8>(bytes.at(at + i))) << (8 * i);
    return v;
}

QList<LogoEntry> sampleLogos()
{
    // A fixed seed keeps the generated logo pictures the same on every run.
    gencity::CityRandom random(4);
    QList<LogoEntry> entries;
    const char *const names[] = {"Аптека «Надежда»", "ООО «Вектор-Авто»", "Кафе «Ромашка»"};
    // Codes run 7, 18, 29; the first entry gets vertical 5536007 and horizontal 6311993, so every
    // entry has its own place.
    qint32 code = 7;
    for (const char *name : names) {
        LogoEntry e;
        e.code = code;
        e.vertical = 5536000 + code;
        e.horizontal = 6312000 - code;
        e.bitmap = gencity::pictures::logo(QString::fromUtf8(name), random);
        entries.append(e);
        code += 11;
    }
    return entries;
}

TEST(GenCityRecords, LogoTableOfOwnPicturesHasHeadsFollowedByBitmaps)
{
    const QList<LogoEntry> entries = sampleLogos();
    const QByteArray table = gencity::records::logoTable(entries);
    // Heads start at offset 16; this layout has 0 at offset 8, and the le32 at 9 holds the entry
    // count, 3.
    ASSERT_GE(table.size(), 16);
    EXPECT_EQ(table.at(8), 0);
    EXPECT_EQ(le32(table, 9), 3u);
    qsizetype at = 16;
    for (const LogoEntry &e : entries) {
        EXPECT_EQ(static_cast<qint32>(le32(table, at)), e.code);
        EXPECT_EQ(static_cast<qint32>(le32(table, at + 4)), e.vertical);
        EXPECT_EQ(static_cast<qint32>(le32(table, at + 8)), e.horizontal);
        // Each head holds code, vertical and horizontal at +0, +4 and +8, the bitmap size at +13
        // and the bitmap from +17, so the next head starts 17 + size bytes later.
        const quint32 size = le32(table, at + 13);
        EXPECT_EQ(table.mid(at + 17, size), e.bitmap);
        at += 17 + size;
    }
    // The walk must end exactly at the table's end, with no bytes left over.
    EXPECT_EQ(at, table.size());
}

TEST(GenCityRecords, LogoAtlasStacksTheTilesInHeadOrder)
{
    const QList<LogoEntry> entries = sampleLogos();
    const QByteArray table = gencity::records::logoAtlasTable(entries);
    // The atlas layout has 1 at offset 8.
    EXPECT_EQ(table.at(8), 1);
    EXPECT_EQ(le32(table, 9), 3u);
    // Atlas heads are a fixed 21 bytes each, so with three entries the atlas image starts at 16 +
    // 21 × 3 = 79.
    const QImage atlas = QImage::fromData(table.mid(16 + 21 * entries.size()), "BMP");
    ASSERT_FALSE(atlas.isNull());
    int y = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const qsizetype at = 16 + 21 * i;
        EXPECT_EQ(static_cast<qint32>(le32(table, at)), entries[i].code);
        // Converting to RGB32 keeps differences in stored pixel format out of the comparison.
        const QImage tile = QImage::fromData(entries[i].bitmap, "BMP").convertToFormat(QImage::Format_RGB32);
        // Width and height sit at +13 and +17 of each 21-byte head.
        EXPECT_EQ(static_cast<int>(le32(table, at + 13)), tile.width());
        EXPECT_EQ(static_cast<int>(le32(table, at + 17)), tile.height());
        // The tile sits at column 0 below the ones before it.
        EXPECT_EQ(atlas.copy(0, y, tile.width(), tile.height()).convertToFormat(QImage::Format_RGB32), tile);
        y += tile.height();
    }
    // The atlas has no rows below the last tile.
    EXPECT_EQ(atlas.height(), y);
}

// The program reads both layouts the generator writes: the same logos, places and pictures.
TEST(GenCityRecords, TheProgramReadsBothLogoTableLayouts)
{
    const QList<LogoEntry> entries = sampleLogos();
    for (const int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        const TLogoTable table = DecodeLogoTable(layout == 0 ? gencity::records::logoTable(entries)
                                                             : gencity::records::logoAtlasTable(entries));
        // Each encoder's output must be recognised as its own layout and read to the end.
        EXPECT_EQ(table.Layout, layout);
        EXPECT_EQ(table.End, TLogoTableEnd::Complete);
        ASSERT_EQ(table.Entries.size(), static_cast<std::size_t>(entries.size()));
        int y = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            const TLogoTableEntry &read = table.Entries[static_cast<std::size_t>(i)];
            EXPECT_EQ(read.Code, entries[i].code);
            EXPECT_EQ(read.Location.X, entries[i].vertical);
            EXPECT_EQ(read.Location.Y, entries[i].horizontal);
            const QImage picture =
                QImage::fromData(entries[i].bitmap, "BMP").convertToFormat(QImage::Format_RGB32);
            // In layout 0 each entry has its own picture; in layout 1 it is cut from the shared
            // atlas at the running y offset, stacked as in the previous test.
            const QImage shown =
                layout == 0 ? read.Picture : table.Atlas.copy(0, y, picture.width(), picture.height());
            EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), picture);
            y += picture.height();
        }
    }
}

TEST(GenCityRecords, EmptyContactsTableHasAHeaderOnly)
{
    gencity::CityRandom random(1);
    const QByteArray table = gencity::records::contactsTable({}, random);
    // With no contacts the table is 12 bytes: byte 4 is 1, and the le32 at 5 is the count, 0.
    ASSERT_EQ(table.size(), 12);
    EXPECT_EQ(table.at(4), 1);
    EXPECT_EQ(le32(table, 5), 0u);
}

} // namespace

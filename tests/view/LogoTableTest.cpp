// The logo table reader over both layouts and over damaged records: what it keeps and why it stops.

#include "view/LogoTable.h"

#include "LogoTableBytes.h"

#include <QImage>

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace logotest;

// The pictures differ in size and colour, so a swapped picture or a tile cut from the wrong rows
// fails. The third entry has a negative vertical value and the largest 32-bit horizontal one, so
// coordinates keep their signed range, while a negative code stops the table.
std::vector<Logo> ThreeLogos()
{
    return {
        {7, 5536007, 6311993, Picture(QSize(48, 32), QColor(0, 0, 200))},
        {18, 5536018, 6311982, Picture(QSize(64, 40), QColor(0, 150, 0))},
        {4742, -12, 2147483647, Picture(QSize(40, 20), QColor(200, 100, 0))},
    };
}

// The head of entry i of a layout-0 table starts here.
qsizetype OwnHeadAt(const std::vector<Logo> &logos, std::size_t i)
{
    // The table header takes 16 bytes. A layout-0 head takes 17: code, vertical and horizontal at
    // four bytes each, one unread byte, and the four-byte picture size. For i = 1 the offset is 16
    // + 17 + the BMP size of the first picture.
    qsizetype at = 16;
    for (std::size_t k = 0; k < i; ++k)
        at += 17 + Bmp(logos[k].picture).size();
    return at;
}

// Overwrites four bytes in place with the low 32 bits of the value, least significant byte first,
// as Put32 writes them.
void Patch32(QByteArray &bytes, qsizetype at, qint64 value)
{
    QByteArray v;
    Put32(v, value);
    bytes.replace(at, 4, v);
}

// Layout is -1 where no table is recognised, and atlas tells whether the decoded atlas should be
// non-null.
struct DecodeCase
{
    const char *name;
    std::function<QByteArray()> record;
    int layout;
    TLogoTableEnd end;
    std::size_t entries; // the first entries of ThreeLogos() that come back
    bool atlas;
};

std::vector<DecodeCase> Cases()
{
    // The lambdas copy this vector, so each record is built when the test runs, after Cases() has
    // returned.
    const std::vector<Logo> logos = ThreeLogos();
    return {
        {"own pictures", [=] { return OwnPictures(logos); }, 0, TLogoTableEnd::Complete, 3, false},
        {"atlas", [=] { return Atlas(logos); }, 1, TLogoTableEnd::Complete, 3, true},
        {"no entries", [] { return Header(0, 0); }, 0, TLogoTableEnd::Complete, 0, false},
        {"empty atlas table", [] { return Atlas({}); }, 1, TLogoTableEnd::Complete, 0, true},
        {"empty record", [] { return QByteArray(); }, -1, TLogoTableEnd::NoTable, 0, false},
        {"header cut short", [=] { return OwnPictures(logos).left(15); }, -1, TLogoTableEnd::NoTable, 0,
         false},
        {"layout 2", [=] { return Header(2, 3) + OwnPictures(logos).mid(16); }, -1, TLogoTableEnd::NoTable, 0,
         false},
        {"negative count", [=] { return Header(0, -1) + OwnPictures(logos).mid(16); }, 0,
         TLogoTableEnd::NegativeCount, 0, false},
        {"negative count, atlas", [=] { return Header(1, -3) + Atlas(logos).mid(16); }, 1,
         TLogoTableEnd::NegativeCount, 0, false},
        {"negative code of the second entry",
         [=] {
             QByteArray r = OwnPictures(logos);
             Patch32(r, OwnHeadAt(logos, 1), -18);
             return r;
         },
         0, TLogoTableEnd::NegativeCode, 1, false},
        {"negative code of the third head, atlas",
         [=] {
             QByteArray r = Atlas(logos);
             // Atlas heads are 21 bytes each (the layout-0 fields, then the tile width and
             // height), so 16 + 2 * 21 is the code of the third head. Two entries are kept and no
             // atlas comes back.
             Patch32(r, 16 + 2 * 21, std::numeric_limits<qint32>::min());
             return r;
         },
         1, TLogoTableEnd::NegativeCode, 2, false},
        {"cut inside the second picture",
         [=] { return OwnPictures(logos).left(OwnHeadAt(logos, 1) + 17 + 40); }, 0,
         TLogoTableEnd::ShortRecord, 1, false},
        {"cut inside the third head", [=] { return OwnPictures(logos).left(OwnHeadAt(logos, 2) + 16); }, 0,
         TLogoTableEnd::ShortRecord, 2, false},
        {"more entries counted than there are", [=] { return Header(0, 5) + OwnPictures(logos).mid(16); }, 0,
         TLogoTableEnd::ShortRecord, 3, false},
        {"the largest count over three entries",
         [=] { return Header(0, std::numeric_limits<qint32>::max()) + OwnPictures(logos).mid(16); }, 0,
         TLogoTableEnd::ShortRecord, 3, false},
        {"fewer entries counted than there are", [=] { return Header(0, 2) + OwnPictures(logos).mid(16); }, 0,
         TLogoTableEnd::Complete, 2, false},
        {"picture size past the end",
         [=] {
             QByteArray r = OwnPictures(logos);
             // Offset 13 of a head is the picture size; with all bits set it asks for more bytes
             // than the record holds, which must end as ShortRecord, not BadPicture.
             Patch32(r, OwnHeadAt(logos, 1) + 13, 0xFFFFFFFF);
             return r;
         },
         0, TLogoTableEnd::ShortRecord, 1, false},
        {"a picture that is not a bitmap",
         [=] {
             QByteArray r = OwnPictures(logos);
             // The bitmap starts right after the 17-byte head, and a BMP file begins with "BM".
             const qsizetype picture = OwnHeadAt(logos, 1) + 17;
             r[picture] = 'X'; // "BM" no more
             return r;
         },
         0, TLogoTableEnd::BadPicture, 1, false},
        {"a picture of no bytes",
         [=] {
             std::vector<Logo> first = {logos[0]};
             // The count is two, and the second head is built by hand from the first 13 bytes of a
             // one-logo table and a picture size of zero. A whole third entry follows, so the
             // record does not run out at the empty picture and the stop must be BadPicture.
             QByteArray r = OwnPictures(first, 2);
             r += OwnPictures({logos[1]}).mid(16, 13); // code and coordinates of the second
             Put32(r, 0);
             return r + OwnPictures({logos[2]}).mid(16);
         },
         0, TLogoTableEnd::BadPicture, 1, false},
        {"atlas heads cut short", [=] { return Atlas(logos).left(16 + 21 + 20); }, 1,
         TLogoTableEnd::ShortRecord, 1, false},
        {"atlas that is not a bitmap", [=] { return HeadsOfAtlas(logos) + QByteArray("GIF89a"); }, 1,
         TLogoTableEnd::BadPicture, 3, false},
        {"atlas missing", [=] { return HeadsOfAtlas(logos); }, 1, TLogoTableEnd::BadPicture, 3, false},
        {"negative tile width",
         [=] {
             QByteArray r = Atlas(logos);
             // This offset is the tile width of the second head; the first entry stays.
             Patch32(r, 16 + 21 + 13, -40);
             return r;
         },
         1, TLogoTableEnd::BadTile, 1, false},
        {"tiles too high to stack",
         [=] {
             QByteArray r = Atlas(logos);
             // This offset is the second tile height; stacked under the first tile, which is 32
             // high, its bottom row would pass the largest int.
             Patch32(r, 16 + 21 + 17, std::numeric_limits<qint32>::max());
             return r;
         },
         1, TLogoTableEnd::BadTile, 1, false},
    };
}

class LogoTableDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(LogoTableDecode, KeepsTheEntriesBeforeTheDamage)
{
    const DecodeCase &c = GetParam();
    const std::vector<Logo> logos = ThreeLogos();
    const TLogoTable table = DecodeLogoTable(c.record());
    EXPECT_EQ(table.Layout, c.layout);
    EXPECT_EQ(table.End, c.end);
    // ASSERT stops the test on a wrong count, so the loop never indexes past the decoded entries.
    ASSERT_EQ(table.Entries.size(), c.entries);
    EXPECT_EQ(!table.Atlas.isNull(), c.atlas);
    int tileTop = 0;
    for (std::size_t i = 0; i < c.entries; ++i) {
        SCOPED_TRACE(i);
        const TLogoTableEntry &entry = table.Entries[i];
        EXPECT_EQ(entry.Code, logos[i].code);
        EXPECT_EQ(entry.Location.X, logos[i].vertical);
        EXPECT_EQ(entry.Location.Y, logos[i].horizontal);
        const QSize size = logos[i].picture.size();
        if (c.layout == 0) {
            // Converting to Format_RGB32, the format the pictures were drawn in, leaves only the
            // pixels to compare.
            EXPECT_EQ(entry.Picture.convertToFormat(QImage::Format_RGB32), logos[i].picture);
            EXPECT_EQ(entry.Tile, TPixelBox{});
        } else {
            EXPECT_TRUE(entry.Picture.isNull());
            // Tiles are inclusive boxes stacked from the top of the atlas: 48x32 gives {0, 0, 47,
            // 31}, then 64x40 gives {0, 32, 63, 71}, then 40x20 gives {0, 72, 39, 91}.
            EXPECT_EQ(entry.Tile, (TPixelBox{0, tileTop, size.width() - 1, tileTop + size.height() - 1}));
            if (c.atlas) {
                // Cutting each tile back out of the decoded atlas must give the original picture.
                const QImage tile = table.Atlas.copy(0, tileTop, size.width(), size.height());
                EXPECT_EQ(tile.convertToFormat(QImage::Format_RGB32), logos[i].picture);
            }
        }
        tileTop += size.height();
    }
}

// Parameter names in gtest may hold only letters, digits and underscores, so "negative count,
// atlas" becomes negative_count__atlas.
INSTANTIATE_TEST_SUITE_P(Records, LogoTableDecode, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DecodeCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace

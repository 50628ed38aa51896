/*
 * Checks the three command picture lists and the sign list from MainPictures. The normal list must
 * hold 15 distinct 21-pixel pictures that are neither empty nor filled squares. The greyed list
 * must match it pixel for pixel in shape, with grey colours, and the hot list must keep its alpha
 * but brighten somewhere. The first sign must be a red placemark whose point sits at the bottom
 * middle. OpaquePixels and Plain bring every pixmap to one ARGB32 format so that pixels can be
 * counted and compared.
 */
#include "app/MainPictures.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace mainpictures;

// Counts pixels with alpha above 128. On a 21 x 21 picture the result runs from 0 to 441, and the
// tests bound it from both sides.
int OpaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

QImage Plain(const QPixmap &pixmap)
{
    // Converting to ARGB32 makes equality and qAlpha compare like with like, whatever format the
    // pixmap holds natively.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(MainPicturesTest, FifteenDistinctCommandPicturesOf21Pixels)
{
    const forms::ImageList images = MainActionsImages();
    ASSERT_EQ(images.Count(), 15);
    EXPECT_EQ(images.Size(), QSize(21, 21));
    for (int i = 0; i < images.Count(); ++i) {
        SCOPED_TRACE(i);
        const QImage picture = Plain(images.Pixmap(i));
        EXPECT_EQ(picture.size(), QSize(21, 21));
        // More than 40 opaque pixels but fewer than all 441: a visible shape rather than a blank
        // picture or a solid block.
        EXPECT_GT(OpaquePixels(picture), 40) << "a picture that can be seen";
        EXPECT_LT(OpaquePixels(picture), 21 * 21) << "a shape, not a filled square";
        // Each pair is compared once, since j < i: 15 pictures give 105 comparisons.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(picture, Plain(images.Pixmap(j))) << "same as picture " << j;
    }
    // Indices just past either end give a null pixmap: 15 is one past the last, and -1 is before
    // the first.
    EXPECT_TRUE(images.Pixmap(15).isNull());
    EXPECT_TRUE(images.Pixmap(-1).isNull());
}

TEST(MainPicturesTest, DisabledPicturesAreGreyAndHotOnesKeepTheirShape)
{
    const forms::ImageList normal = MainActionsImages();
    const forms::ImageList greyed = MainActionsImagesNA();
    const forms::ImageList hot = MainActionsImagesA();
    ASSERT_EQ(greyed.Count(), normal.Count());
    ASSERT_EQ(hot.Count(), normal.Count());
    for (int i = 0; i < normal.Count(); ++i) {
        SCOPED_TRACE(i);
        const QImage original = Plain(normal.Pixmap(i));
        const QImage grey = Plain(greyed.Pixmap(i));
        const QImage bright = Plain(hot.Pixmap(i));
        bool brighter = false;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                const QRgb o = original.pixel(x, y);
                const QRgb g = grey.pixel(x, y);
                const QRgb h = bright.pixel(x, y);
                // Every pixel must have equal channels, transparent ones included, so the greyed
                // list carries no colour at all.
                ASSERT_TRUE(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g)) << x << "," << y;
                // The greyed picture may fade but is never more opaque than the normal one.
                ASSERT_LE(qAlpha(g), qAlpha(o));
                // Equal alpha at every pixel means the hot picture has exactly the normal shape.
                ASSERT_EQ(qAlpha(h), qAlpha(o)) << x << "," << y;
                // Brightness counts only at fully opaque pixels, measured as HSV value; one
                // brighter pixel anywhere is enough.
                if (qAlpha(o) == 255 && QColor(h).value() > QColor(o).value())
                    brighter = true;
            }
        }
        EXPECT_TRUE(brighter);
    }
}

TEST(MainPicturesTest, SignPictureIsARedPlacemarkOf19Pixels)
{
    const forms::ImageList signs = SignsImages();
    ASSERT_EQ(signs.Count(), 19);
    const QImage picture = Plain(signs.Pixmap(0));
    EXPECT_EQ(picture.size(), QSize(19, 19));
    int red = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x) {
            const QColor pixel = QColor::fromRgba(picture.pixel(x, y));
            // A pixel counts as red when it is fully opaque and its red channel exceeds green by
            // more than 60.
            red += pixel.alpha() == 255 && pixel.red() > pixel.green() + 60;
        }
    EXPECT_GT(red, 40);
    // Its point stands at the bottom middle.
    EXPECT_GT(qAlpha(picture.pixel(9, 17)), 100);
    // Column 2 of the same row is fully transparent, so the point is narrow rather than a
    // full-width base.
    EXPECT_EQ(qAlpha(picture.pixel(2, 17)), 0);
}

} // namespace

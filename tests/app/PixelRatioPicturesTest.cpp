#include "app/MainPictures.h"
#include "app/SplashArtwork.h"

#include <QImage>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ArtworkCase
{
    const char *name;
    QSize logical;
    std::function<QImage(qreal)> draw;
};

// Mean difference of the colour channels of two pictures of one size, alpha included.
double MeanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
    }
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

// At a pixel ratio of 2 (QT_SCALE_FACTOR=2) every start-up picture and command picture is drawn anew with
// twice the pixels each way: the same logical size, the same picture when brought back to that size, and
// finer than the picture of ratio 1 blown up, which is what the screen would show otherwise.
TEST(PixelRatioPictures, AreDrawnAtThePixelRatio)
{
    const ArtworkCase cases[] = {
        {"background", QSize(572, 434), [](qreal s) { return SplashBackgroundPicture(s); }},
        {"advert 0", AdvertPictureSize, [](qreal s) { return AdvertPicture(0, s); }},
        {"advert 1", AdvertPictureSize, [](qreal s) { return AdvertPicture(1, s); }},
        {"advert 2", AdvertPictureSize, [](qreal s) { return AdvertPicture(2, s); }},
        {"advert 3", AdvertPictureSize, [](qreal s) { return AdvertPicture(3, s); }},
        {"OK button", QSize(90, 24), [](qreal s) { return OkButtonPicture(s); }},
        {"select", QSize(21, 21),
         [](qreal s) { return mainpictures::DrawCommandPicture(mainpictures::PictureSelect, s); }},
        {"zoom in", QSize(21, 21),
         [](qreal s) { return mainpictures::DrawCommandPicture(mainpictures::PictureZoomIn, s); }},
        {"help", QSize(21, 21),
         [](qreal s) { return mainpictures::DrawCommandPicture(mainpictures::PictureHelp, s); }},
    };
    for (const ArtworkCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage plain = c.draw(1);
        const QImage sharp = c.draw(2);
        EXPECT_EQ(plain.size(), c.logical);
        EXPECT_EQ(plain.devicePixelRatio(), 1.0);
        ASSERT_EQ(sharp.size(), c.logical * 2);
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        EXPECT_EQ(sharp.deviceIndependentSize().toSize(), c.logical);

        QImage back = sharp.scaled(c.logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        back.setDevicePixelRatio(1);
        EXPECT_LT(MeanDifference(back, plain), 6.0) << "the same picture";
        const QImage blownUp = plain.scaled(c.logical * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QImage sharpAt1 = sharp;
        sharpAt1.setDevicePixelRatio(1);
        EXPECT_GT(MeanDifference(sharpAt1, blownUp), 0.5) << "drawn finer, not blown up";
    }
}

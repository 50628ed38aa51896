#include "render/GisRenderContext.h"

#include "CityScene.h"
#include "RenderFixture.h"
#include "render/GisProjectImage.h"

#include <QImage>

#include <array>
#include <thread>

using namespace rendertest;

namespace {

TGisViewport View(const QSize &size, const TGisPoint &centre, double scale)
{
    return ImageViewport(size, centre, scale);
}

// The town of the city scene with its own tag reader, so that its name caches start empty. Every
// name takes a millisecond to read, so two paints that want the same name meet over it.
struct Town
{
    Town()
    {
        reader.SetReadTime(std::chrono::milliseconds(1));
        AddStandardStyles(project);
        project.SetTagReader(&reader);
        project.SetBackgroundColor(Background);
        BuildCityScene(project, reader);
    }

    FixedTagReader reader;
    TGisProject project;
};

const TGisPoint Centre = MakePoint(10000, 10000);

} // namespace

TEST(GisRenderContext, StylesAndObjectPensGoIntoTheDrawingState)
{
    TGisProject project;
    TGisStyle style;
    project.InitStyle(style);
    style.Code = -3;
    style.Pen.setColor(QColor(10, 20, 30));
    project.AddStyle(style);
    style.Code = 7;
    style.Pen.setColor(QColor(40, 50, 60));
    style.Brush = QBrush(QColor(1, 2, 3), Qt::Dense4Pattern);
    project.AddStyle(style);
    TGisRenderContext context(project, nullptr, TGisViewport{}, TGisLanguage::Russian);

    context.Drawing().FontColor = QColor(0, 0, 255);
    context.ApplyStyle(2);
    EXPECT_EQ(context.Drawing().Pen.color(), QColor(40, 50, 60));
    EXPECT_EQ(context.Drawing().Brush.style(), Qt::Dense4Pattern);
    EXPECT_EQ(context.Drawing().FontColor, QColor(0, 0, 0));
    context.ApplyStyle(42); // out of range: the default style
    EXPECT_EQ(context.Drawing().Pen.color(), QColor(0, 0, 0));
    EXPECT_EQ(context.Drawing().Brush.style(), Qt::SolidPattern);

    TGisPoly object(&project);
    object.SetGpt(1);
    context.ApplyObjectPen(object);
    EXPECT_EQ(context.Drawing().Pen.color(), QColor(10, 20, 30));
    object.SetSelected(true);
    context.ApplyObjectPen(object);
    EXPECT_EQ(context.Drawing().Pen.color(), QColor(255, 0, 0));
    // A style index out of range falls back to the default style's pen.
    TGisPoly unknown(&project);
    unknown.SetGpt(99);
    context.ApplyObjectPen(unknown);
    EXPECT_EQ(context.Drawing().Pen.color(), QColor(0, 0, 0));
}

// Draw states belong to one paint: every object starts not drawn, two contexts keep their own,
// and an object made after the context began still gets a record.
TEST(GisRenderContext, DrawStatesBelongToOnePaint)
{
    TGisProject project;
    TGisPoly first(&project);
    TGisRenderContext one(project, nullptr, TGisViewport{}, TGisLanguage::Russian);
    TGisRenderContext two(project, nullptr, TGisViewport{}, TGisLanguage::Russian);
    EXPECT_EQ(one.DrawState(first), TGisDrawState::NotDrawn);
    one.SetDrawState(first, TGisDrawState::DrawnWithLabel);
    EXPECT_EQ(one.DrawState(first), TGisDrawState::DrawnWithLabel);
    EXPECT_EQ(two.DrawState(first), TGisDrawState::NotDrawn);

    TGisPoly later(&project);
    one.SetDrawState(later, TGisDrawState::DrawnNoLabel);
    EXPECT_EQ(one.DrawState(later), TGisDrawState::DrawnNoLabel);
    EXPECT_EQ(one.DrawState(first), TGisDrawState::DrawnWithLabel);

    // An object without a project is never visible: it stays not drawn.
    TGisPoly loose(nullptr);
    one.SetDrawState(loose, TGisDrawState::Drawn);
    EXPECT_EQ(one.DrawState(loose), TGisDrawState::NotDrawn);
}

// Two pictures of one project at once, in two threads, the names still unread: each equals the
// picture drawn alone, and every name is read once.
TEST(GisRenderContextThreads, TwoViewsPaintedAtOnceEqualThosePaintedAlone)
{
    const QSize size(320, 240);
    const TGisViewport near = View(size, Centre, 5000);
    const TGisViewport far = View(size, MakePoint(10050, 9900), 2000);

    Town alone;
    const QImage nearAlone = RenderProjectImage(alone.project, near, TGisLanguage::Russian);
    const QImage farAlone = RenderProjectImage(alone.project, far, TGisLanguage::Ukrainian);
    ASSERT_FALSE(nearAlone.isNull());
    ASSERT_NE(nearAlone, farAlone);

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Town together;
        QImage nearTogether;
        QImage farTogether;
        std::thread other(
            [&] { farTogether = RenderProjectImage(together.project, far, TGisLanguage::Ukrainian); });
        nearTogether = RenderProjectImage(together.project, near, TGisLanguage::Russian);
        other.join();
        EXPECT_EQ(nearTogether, nearAlone);
        EXPECT_EQ(farTogether, farAlone);
        EXPECT_EQ(together.reader.Reads(), alone.reader.Reads());
    }
}

// One frame painted in two bands by two threads at once, each band a picture over the frame's own
// rows with a viewport of its own: the frame equals the one whose bands were painted one after the
// other.
TEST(GisRenderContextThreads, TwoBandsOfOneFramePaintedAtOnce)
{
    const QSize size(320, 240);
    const TGisViewport frameView = View(size, Centre, 5000);
    constexpr int BandHeight = 120;
    std::array<TGisViewport, 2> bandViews{frameView, frameView};
    for (int band = 0; band < 2; ++band) {
        bandViews[band].SetOrigin(frameView.ScreenToMap(0, band * BandHeight));
        bandViews[band].SetSize(size.width(), BandHeight);
    }
    TGisMapPainter painter;
    // The band's rows of the frame as a picture of their own; made before any thread starts.
    const auto bandRows = [](QImage &frame, int band) {
        return QImage(frame.scanLine(band * BandHeight), frame.width(), BandHeight, frame.bytesPerLine(),
                      frame.format());
    };
    const auto paintBand = [&painter, &bandViews](const TGisProject &project, QImage &rows, int band,
                                                  TGisPaintStats &stats) {
        TGisRenderContext context(project, &rows, bandViews[band], TGisLanguage::Russian);
        painter.Paint(context);
        stats = context.Stats();
    };

    Town alone;
    QImage inTurn(size, QImage::Format_RGB32);
    std::array<QImage, 2> rowsInTurn{bandRows(inTurn, 0), bandRows(inTurn, 1)};
    std::array<TGisPaintStats, 2> statsInTurn;
    paintBand(alone.project, rowsInTurn[0], 0, statsInTurn[0]);
    paintBand(alone.project, rowsInTurn[1], 1, statsInTurn[1]);
    // Both bands hold something of the town.
    ASSERT_GT(statsInTurn[0].Drawn, 0);
    ASSERT_GT(statsInTurn[1].Drawn, 0);
    ASSERT_NE(inTurn.copy(0, 0, 320, BandHeight), inTurn.copy(0, BandHeight, 320, BandHeight));

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Town together;
        QImage atOnce(size, QImage::Format_RGB32);
        std::array<QImage, 2> rows{bandRows(atOnce, 0), bandRows(atOnce, 1)};
        std::array<TGisPaintStats, 2> stats;
        std::thread lower([&] { paintBand(together.project, rows[1], 1, stats[1]); });
        paintBand(together.project, rows[0], 0, stats[0]);
        lower.join();
        EXPECT_EQ(atOnce, inTurn);
        for (int band = 0; band < 2; ++band) {
            EXPECT_EQ(stats[band].Drawn, statsInTurn[band].Drawn);
            EXPECT_EQ(stats[band].Labels, statsInTurn[band].Labels);
        }
    }
}

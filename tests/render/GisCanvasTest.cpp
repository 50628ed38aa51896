/*
 * Tests TGisCanvas, the drawing surface a TGisRenderContext hands out. Its pen, brush, font, font
 * colour and current object are the context's drawing state, not copies. Drawing reaches the image
 * only between Begin and End, and only when no other painter holds the device. Tests draw
 * rectangles and text, then check single pixels or the box InkBounds finds around all non-white
 * pixels.
 */
#include "render/GisCanvas.h"

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "render/GisRenderContext.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TGisViewport PictureView(const QImage &image)
{
    TGisViewport viewport;
    // Only the size is set; the rest of the viewport keeps its defaults.
    viewport.SetSize(image.width(), image.height());
    return viewport;
}

// The canvas of a paint on a white 200 × 150 picture.
class GisCanvasTest : public ::testing::Test
{
protected:
    // The members are built in declaration order, so image and project exist before context takes
    // the image's address and size, and canvas binds to the context's canvas last.
    GisCanvasTest()
        : image(200, 150, QImage::Format_RGB32),
          context(project, &image, PictureView(image), TGisLanguage::Russian), canvas(context.Canvas())
    {
        image.fill(Qt::white);
        canvas.Font() = QFont(QStringLiteral("Arial"));
        canvas.SetFontHeight(16);
    }

    QRect InkBounds(const QColor &background = Qt::white) const
    {
        // Stays empty when every pixel is the background, which the tests check before reading its
        // edges.
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != background)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    QImage image;
    TGisProject project;
    TGisRenderContext context;
    TGisCanvas &canvas;
};

} // namespace

TEST_F(GisCanvasTest, StateIsTheContextsDrawingState)
{
    TGisStyle style;
    project.InitStyle(style);
    style.Pen = QPen(QColor(1, 2, 3), 4, Qt::DashLine);
    style.Brush = QBrush(QColor(5, 6, 7), Qt::NoBrush);
    // ApplyStyle puts the added style's pen and brush on the canvas; FontColor is compared by
    // address to show it refers into the context's state.
    context.ApplyStyle(project.AddStyle(style));
    EXPECT_EQ(canvas.Pen(), style.Pen);
    EXPECT_EQ(canvas.Brush(), style.Brush);
    EXPECT_EQ(canvas.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(&canvas.FontColor(), &context.Drawing().FontColor);

    TGisPoly object(&project);
    canvas.SetCurrentObject(&object);
    // SetCurrentObject writes through to the context.
    EXPECT_EQ(context.Drawing().CurrentObject, &object);
}

TEST_F(GisCanvasTest, RectanglesLeaveOutTheirRightAndBottomEdges)
{
    ASSERT_TRUE(canvas.Begin());
    canvas.Brush() = QBrush(QColor(0, 0, 255));
    // TRect{10, 20, 30, 25} fills x 10..29 and y 20..24: column 30 and row 25 stay white.
    canvas.FillRect(TRect{10, 20, 30, 25});
    canvas.Pen() = QPen(QColor(255, 0, 0), 1);
    canvas.Brush() = QBrush(QColor(0, 255, 0));
    // The one-pixel red outline covers x 50..59 and y 50..57, the inside gets the green brush, and
    // column 60 and row 58 stay white.
    canvas.Rectangle(TRect{50, 50, 60, 58});
    canvas.End();

    EXPECT_EQ(image.pixelColor(10, 20), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(29, 24), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 24), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(29, 25), QColor(Qt::white));

    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(59, 57), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(55, 54), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(60, 54), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(55, 58), QColor(Qt::white));
}

// Text positions are the top-left corner of the text cell.
TEST_F(GisCanvasTest, TextOutStartsAtTheTopLeftCorner)
{
    // A clear brush, so the text cell's background counts as no ink.
    canvas.Brush().setStyle(Qt::NoBrush);
    const QSize extent = canvas.TextExtent(QStringLiteral("Mgy"));
    ASSERT_TRUE(canvas.Begin());
    canvas.TextOut(40, 30, 0, QFont(), QStringLiteral("Mgy"));
    canvas.End();
    const QRect ink = InkBounds();
    ASSERT_FALSE(ink.isEmpty());
    // A few pixels of slack for the glyphs' side bearing and the space above the capitals.
    EXPECT_GE(ink.left(), 40);
    EXPECT_LE(ink.left(), 42);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LE(ink.top(), 34);
    EXPECT_LE(ink.bottom(), 30 + extent.height());
    EXPECT_LE(ink.right(), 40 + extent.width());
}

// Angles are tenths of a degree counter-clockwise around the reference point: 900 reads upwards
// from it, with the text's top towards the left.
TEST_F(GisCanvasTest, TextOutTurnsAroundTheReferencePoint)
{
    canvas.Brush().setStyle(Qt::NoBrush);
    const QString text = QStringLiteral("Turned");
    const QSize extent = canvas.TextExtent(text);
    ASSERT_TRUE(canvas.Begin());
    canvas.TextOut(100, 120, 900, canvas.Font(), text);
    canvas.End();
    const QRect ink = InkBounds();
    ASSERT_FALSE(ink.isEmpty());
    // Turned text is tall and narrow, right of x 100 within one text height and above y 120 within
    // the text's width.
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_GE(ink.left(), 99);
    EXPECT_LE(ink.right(), 100 + extent.height());
    EXPECT_LE(ink.bottom(), 121);
    EXPECT_GE(ink.top(), 120 - extent.width() - 1);
}

TEST_F(GisCanvasTest, TextCellsAreFilledUnlessTheBrushIsClear)
{
    const QColor yellow(255, 255, 0);
    // The corner pixel is filled only with the solid brush.
    for (const Qt::BrushStyle style : {Qt::SolidPattern, Qt::NoBrush}) {
        SCOPED_TRACE(style);
        image.fill(Qt::white);
        canvas.Brush() = QBrush(yellow, style);
        ASSERT_TRUE(canvas.Begin());
        canvas.TextOut(10, 10, 0, QFont(), QStringLiteral("x"));
        canvas.End();
        // The corner of the text cell lies outside the glyph.
        EXPECT_EQ(image.pixelColor(10, 10), style == Qt::SolidPattern ? yellow : QColor(Qt::white));
    }
}

TEST_F(GisCanvasTest, TextRectClipsToTheRectangle)
{
    canvas.Brush().setStyle(Qt::NoBrush);
    ASSERT_TRUE(canvas.Begin());
    // The text starts at x 10, left of the rectangle, and its ink is cut to columns 20..39.
    canvas.TextRect(TRect{20, 20, 40, 60}, 10, 30, QStringLiteral("WWWWWWWW"));
    canvas.End();
    const QRect ink = InkBounds();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20);
    EXPECT_LE(ink.right(), 39);
}

TEST_F(GisCanvasTest, DrawsOnlyWhileBegunOnAFreeDevice)
{
    canvas.Brush() = QBrush(QColor(0, 0, 255));
    canvas.FillRect(TRect{0, 0, 10, 10});
    // Without Begin nothing reaches the image.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    {
        QPainter other(&image);
        // While another QPainter is active on the image, Begin fails and the canvas stays
        // inactive.
        EXPECT_FALSE(canvas.Begin());
        EXPECT_FALSE(canvas.IsActive());
    }
    ASSERT_TRUE(canvas.Begin());
    canvas.FillRect(TRect{0, 0, 10, 10});
    canvas.End();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 255));

    // With no device Canvas() is null and Begin always fails.
    TGisRenderContext withoutDevice(project, nullptr, PictureView(image), TGisLanguage::Russian);
    TGisCanvas &idle = withoutDevice.Canvas();
    EXPECT_EQ(idle.Canvas(), nullptr);
    EXPECT_FALSE(idle.Begin());

    // A session ends only the drawing it began.
    ASSERT_TRUE(canvas.Begin());
    {
        // A session made on a canvas already begun reports it active but leaves it begun when it
        // ends.
        TGisCanvasSession inner(canvas);
        EXPECT_TRUE(inner.Active());
    }
    EXPECT_TRUE(canvas.IsActive());
    canvas.End();
}

TEST_F(GisCanvasTest, FontHeightsBelowOnePixelKeepTheFontUsable)
{
    // Zero and negative heights both give a pixel size of 1; positive heights are kept.
    canvas.SetFontHeight(0);
    EXPECT_EQ(canvas.Font().pixelSize(), 1);
    canvas.SetFontHeight(-4);
    EXPECT_EQ(canvas.Font().pixelSize(), 1);
    canvas.SetFontHeight(23);
    EXPECT_EQ(canvas.Font().pixelSize(), 23);
}

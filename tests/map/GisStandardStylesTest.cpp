/*
 * Checks that adding the standard styles to a project that starts with one style leaves fifteen
 * more, each found at the index equal to its code and drawn with the pen, brush and font in the
 * table below. It also checks that initialising a style record resets pen, brush and font to one
 * default look, whatever the record held before.
 */
#include "map/GisStandardStyles.h"

#include "map/GisProject.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// One expected style: its code, then pen colour, width and line style, then brush colour and fill
// pattern, compared field by field.
struct StyleRow
{
    int style;
    QColor pen;
    int penWidth;
    Qt::PenStyle penStyle;
    QColor brush;
    Qt::BrushStyle brushStyle;
};

// Codes run 1 to 15 in order. Rows with NoBrush still give a brush colour, and the test compares
// it too, so it must match even though nothing is filled.
const StyleRow kStyles[] = {
    {1, {175, 160, 121}, 1, Qt::SolidLine, {210, 200, 165}, Qt::SolidPattern},
    {2, {98, 140, 178}, 1, Qt::SolidLine, {159, 195, 229}, Qt::SolidPattern},
    {3, {130, 176, 121}, 1, Qt::SolidLine, {130, 176, 121}, Qt::SolidPattern},
    {4, {224, 224, 224}, 1, Qt::SolidLine, {224, 224, 224}, Qt::SolidPattern},
    {5, {245, 238, 209}, 1, Qt::SolidLine, {245, 238, 209}, Qt::SolidPattern},
    {6, {232, 180, 228}, 2, Qt::SolidLine, {255, 255, 255}, Qt::NoBrush},
    {7, {200, 200, 208}, 2, Qt::SolidLine, {255, 255, 255}, Qt::NoBrush},
    {8, {200, 200, 208}, 2, Qt::SolidLine, {254, 209, 106}, Qt::NoBrush},
    {9, {0, 0, 0}, 2, Qt::SolidLine, {255, 255, 255}, Qt::NoBrush},
    {10, {250, 220, 240}, 2, Qt::DotLine, {255, 255, 255}, Qt::NoBrush},
    {11, {0, 128, 0}, 2, Qt::DotLine, {254, 209, 106}, Qt::NoBrush},
    {12, {0, 0, 0}, 2, Qt::SolidLine, {255, 255, 255}, Qt::NoBrush},
    {13, {232, 180, 228}, 2, Qt::SolidLine, {255, 255, 255}, Qt::NoBrush},
    {14, {232, 180, 228}, 2, Qt::DashLine, {255, 255, 255}, Qt::NoBrush},
    {15, {206, 201, 6}, 1, Qt::SolidLine, {206, 201, 6}, Qt::SolidPattern},
};

TEST(GisStandardStyles, FifteenStylesWithTheirCodesAtTheirIndices)
{
    TGisProject project;
    // The project begins with one style, so fifteen more make 16, and FindStyle returning the code
    // shows that code n sits at index n.
    ASSERT_EQ(project.StyleCount(), 1);
    AddStandardStyles(project);
    ASSERT_EQ(project.StyleCount(), 16);
    for (const StyleRow &row : kStyles) {
        SCOPED_TRACE(row.style);
        const TGisStyle style = project.GetStyle(row.style);
        EXPECT_EQ(style.Code, row.style);
        EXPECT_EQ(project.FindStyle(row.style), row.style);
        EXPECT_EQ(style.Pen.color(), row.pen);
        EXPECT_EQ(style.Pen.width(), row.penWidth);
        EXPECT_EQ(style.Pen.style(), row.penStyle);
        EXPECT_EQ(style.Brush.color(), row.brush);
        EXPECT_EQ(style.Brush.style(), row.brushStyle);
        // Every standard style carries the same font that InitStyle gives a fresh record in the
        // next test.
        EXPECT_EQ(style.Font.family(), QStringLiteral("Arial"));
        EXPECT_EQ(style.Font.pointSize(), 12);
    }
}

// Styles start from the default look, whatever the record held before.
TEST(GisStandardStyles, StartFromTheDefaultLook)
{
    TGisProject project;
    TGisStyle style;
    style.Pen = QPen(QColor(1, 2, 3), 7, Qt::DashDotLine);
    style.Brush = QBrush(QColor(4, 5, 6), Qt::CrossPattern);
    // InitStyle overwrites the dash-dot pen and cross-hatched brush set just above; none of their
    // colours, width or patterns survive.
    project.InitStyle(style);
    EXPECT_EQ(style.Pen, QPen(QColor(0, 0, 0), 1, Qt::SolidLine));
    EXPECT_EQ(style.Brush, QBrush(QColor(255, 255, 255), Qt::SolidPattern));
    EXPECT_EQ(style.Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(style.Font.pointSize(), 12);

    AddStandardStyles(project);
    const TGisStyle first = project.GetStyle(1);
    EXPECT_EQ(first.Pen.width(), 1);
    EXPECT_EQ(first.Pen.style(), Qt::SolidLine);
    EXPECT_EQ(first.Brush.style(), Qt::SolidPattern);
}

} // namespace

#include "map/GisSpatialIndex.h"

#include "map/GisGeometry.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// The answer the index must give, by testing every box.
std::vector<int> BruteForce(const std::vector<TGisRect> &boxes, const TGisRect &area)
{
    std::vector<int> found;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TGisRect &b = boxes[i];
        if (b.Top() >= area.Bottom() && b.Bottom() <= area.Top() && b.Left() <= area.Right() &&
            b.Right() >= area.Left())
            found.push_back(static_cast<int>(i));
    }
    return found;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A small fixture with the awkward cases: boxes sharing edges with the queries, a point, a line
// of zero height, a box over the whole map, a box given upside down, a NaN box, and boxes outside
// every cell the queries reach.
std::vector<TGisRect> Fixture()
{
    std::vector<TGisRect> boxes = {
        MakeRectFromSides(10, 0, 0, 10),             // 0: corner square
        MakeRectFromSides(20, 10, 10, 20),           // 1: touches 0 at a corner
        MakeRectFromSides(5, 5, 5, 5),               // 2: a point
        MakeRectFromSides(50, -100, 50, 300),        // 3: a level line across the map
        MakeRectFromSides(1000, -1000, -1000, 1000), // 4: over everything
        MakeRectFromSides(0, 30, 40, 60),            // 5: top and bottom swapped
        MakeRectFromSides(NaN, 0, 0, 10),            // 6: meets nothing
        MakeRectFromSides(200, 200, 190, 210),       // 7: far corner
        MakeRectFromSides(100, 40, 60, 40),          // 8: a vertical line
    };
    // A regular field of small boxes, so that the grid has many cells.
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 20; ++h)
            boxes.push_back(MakeRectFromSides(v * 10 + 4, h * 10, v * 10, h * 10 + 4));
    return boxes;
}

} // namespace

TEST(GisSpatialIndex, QueriesMatchTheBruteForceAnswer)
{
    const std::vector<TGisRect> boxes = Fixture();
    const TGisSpatialIndex index(boxes);
    ASSERT_EQ(index.Count(), static_cast<int>(boxes.size()));
    struct Case
    {
        const char *what;
        TGisRect area;
    };
    const Case cases[] = {
        {"inside the corner square", MakeRectFromSides(8, 2, 2, 8)},
        {"edges touching box 0 and box 1", MakeRectFromSides(10, 10, 10, 10)},
        {"the point only by its coordinates", MakeRectFromSides(5, 5, 5, 5)},
        {"a band crossing the level line", MakeRectFromSides(55, 120, 45, 130)},
        {"just above the level line", MakeRectFromSides(60, 120, 50.000001, 130)},
        {"on the upside-down box", MakeRectFromSides(35, 45, 34, 46)},
        {"the whole map", MakeRectFromSides(1000, -1000, -1000, 1000)},
        {"beyond every box but the big one", MakeRectFromSides(900, 900, 800, 950)},
        {"beyond the big one too", MakeRectFromSides(5000, 5000, 4000, 6000)},
        {"a thin strip on the vertical line", MakeRectFromSides(80, 40, 70, 40)},
        {"an empty area given upside down", MakeRectFromSides(0, 0, 100, 100)},
        {"a NaN area", MakeRectFromSides(NaN, 0, 0, 10)},
        {"a screenful of the field", MakeRectFromSides(124, 37, 61, 158)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(index.Query(c.area), BruteForce(boxes, c.area));
    }
}

TEST(GisSpatialIndex, RandomViewsOverRandomBoxesMatchTheBruteForceAnswer)
{
    std::mt19937 random(14);
    std::uniform_real_distribution<double> where(5530000, 5560000);
    std::uniform_real_distribution<double> size(0, 300);
    std::vector<TGisRect> boxes;
    for (int i = 0; i < 3000; ++i) {
        const double v = where(random), h = where(random);
        // A few long ones, as streets and districts are.
        const double tall = i % 97 == 0 ? size(random) * 60 : size(random);
        boxes.push_back(MakeRectFromSides(v + tall, h, v, h + size(random)));
    }
    const TGisSpatialIndex index(boxes);
    for (int q = 0; q < 200; ++q) {
        const double v = where(random), h = where(random);
        const double high = size(random) * 20, wide = size(random) * 30;
        const TGisRect area = MakeRectFromSides(v + high, h, v, h + wide);
        ASSERT_EQ(index.Query(area), BruteForce(boxes, area)) << "query " << q;
    }
    EXPECT_TRUE(index.Query(MakeRectFromSides(1, 0, 0, 1)).empty());
    EXPECT_TRUE(TGisSpatialIndex().Query(MakeRectFromSides(1, 0, 0, 1)).empty());
}

// The project's answer per layer: the positions of the objects whose bounds meet the view, one-point
// objects wherever the view is, and a fresh answer after the layer or an object's bounds change.
TEST(GisSpatialIndex, LayerObjectsInViewFollowsTheLayerAndTheBounds)
{
    TGisProject project;
    const auto add = [&project](const TGisPointArray &points) {
        auto object = CreateGisObject(TGisKind::Poly, &project);
        object->SetLayerCode(5);
        for (const TGisPoint &p : points)
            object->AddPoint(p);
        TGisObject *raw = object.get();
        project.SetObject(-1, std::move(object));
        return raw;
    };
    TGisObject *a = add({MakePoint(1000, 1000), MakePoint(1010, 1000), MakePoint(1010, 1010)});
    add({MakePoint(1500, 1500)}); // one point, far away
    TGisObject *c = add({MakePoint(1100, 1100), MakePoint(1110, 1100), MakePoint(1110, 1110)});
    const int layer = 0;
    ASSERT_EQ(project.Layers().LayerAt(layer)->Code(), 5);
    const TGisRect view = MakeRectFromSides(1020, 995, 995, 1020);
    EXPECT_EQ(project.LayerObjectsInView(layer, view), (std::vector<int>{0, 1}));

    c->MoveBy(-100, -100); // now within the view
    EXPECT_EQ(project.LayerObjectsInView(layer, view), (std::vector<int>{0, 1, 2}));

    a->SetSelected(true); // moved to the end of its layer
    EXPECT_EQ(project.Layers().LayerAt(layer)->IndexOf(a), 2);
    EXPECT_EQ(project.LayerObjectsInView(layer, view), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(project.LayerObjectsInView(layer, MakeRectFromSides(1002, 995, 995, 1002)),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(project.LayerObjectsInView(layer, MakeRectFromSides(1300, 1300, 1200, 1400)),
              (std::vector<int>{0}));

    project.SetObjectCount(1); // only a stays
    EXPECT_EQ(project.LayerObjectsInView(layer, view), (std::vector<int>{0}));
    EXPECT_TRUE(project.LayerObjectsInView(7, view).empty());
}

// Cutting skips the sides that every point lies well inside of; the result stays the one the four
// cuts give, and points well inside every side come back as they are.
TEST(GisSpatialIndex, ClippingSkipsOnlySidesThatCannotCut)
{
    const TGisRect rect = MakeRectFromSides(5545000, 6316000, 5540000, 6324000);
    const TGisPointArray c = RectCorners(rect, false);
    const TGisSegment sides[] = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
    const auto cutBySides = [&sides](TGisPointArray points, bool open) {
        for (const TGisSegment &side : sides) {
            points = SplitByLine(points, side, open).Right;
            if (points.empty())
                break;
        }
        return points;
    };
    struct Case
    {
        const char *what;
        TGisPointArray points;
        bool inside;
    };
    const Case cases[] = {
        {"a ring in the middle",
         {MakePoint(5542000, 6319000), MakePoint(5543000, 6319000), MakePoint(5543000, 6321000)},
         true},
        {"11 units from the top and the left",
         {MakePoint(5544989, 6316011), MakePoint(5541000, 6323000), MakePoint(5544989, 6323989)},
         true},
        {"a steep edge", {MakePoint(5540020, 6320000), MakePoint(5544980, 6320000.0002)}, true},
        {"a level edge", {MakePoint(5542000, 6316020), MakePoint(5542000.0002, 6323980)}, true},
        {"across the right side", {MakePoint(5542000, 6320000), MakePoint(5543000, 6330000)}, false},
        {"across the top and back",
         {MakePoint(5544000, 6318000), MakePoint(5546000, 6319000), MakePoint(5544000, 6320000)},
         false},
        {"5 units inside the bottom", {MakePoint(5540005, 6318000), MakePoint(5542000, 6319000)}, false},
        {"on the left side",
         {MakePoint(5541000, 6316000), MakePoint(5542000, 6317000), MakePoint(5543000, 6316000)},
         false},
        {"wholly outside to the left", {MakePoint(5541000, 6310000), MakePoint(5542000, 6311000)}, false},
        {"round a corner",
         {MakePoint(5546000, 6320000), MakePoint(5546000, 6326000), MakePoint(5542000, 6326000),
          MakePoint(5542000, 6320000)},
         false},
    };
    for (const Case &k : cases) {
        for (const bool open : {true, false}) {
            SCOPED_TRACE(testing::Message() << k.what << (open ? " (line)" : " (ring)"));
            const TGisPointArray clipped = ClipToRect(rect, k.points, open);
            EXPECT_TRUE(PointArraysEqual(clipped, cutBySides(k.points, open)));
            if (k.inside) {
                EXPECT_TRUE(PointArraysEqual(clipped, k.points));
            }
        }
    }
}

/*
 * Checks TGisProject's object table and what SetObject does with each object it takes: it stores
 * the object at an index or appends it, files it in the layer of its layer code, grows the extent
 * and collects its tag names. Other tests cover the style table, layer lookup and naming, searches
 * by point, by lasso and by nearest vertex, and when the project hands a paint to its painter.
 * MakeObject builds objects the caller owns until SetObject takes them, and CountingPainter counts
 * the paints that reach it, so each test can check that a paint happens only after a real change
 * and never while a TGisBusyGuard is held.
 */
#include "map/GisProject.h"

#include "map/GisObjectKinds.h"
#include "map/GisProjectPainter.h"

#include <gtest/gtest.h>

namespace {

// Counts PaintProject calls so the tests can see exactly when the project asks for a paint.
class CountingPainter : public TGisProjectPainter
{
public:
    int paints = 0;
    void PaintProject(TGisProject &) override { ++paints; }
};

// Creates the object with a pointer to the project but without storing it; the caller hands it
// over through SetObject. gpt is used by the Layers test, where the first object's Gpt becomes a
// layer's style index.
std::unique_ptr<TGisObject> MakeObject(TGisProject &project, TGisKind kind, int code, int layerCode,
                                       const TGisPointArray &points, int gpt = 0)
{
    auto object = CreateGisObject(kind, &project);
    object->SetCode(code);
    object->SetLayerCode(layerCode);
    object->SetGpt(gpt);
    for (const TGisPoint &p : points)
        object->AddPoint(p);
    return object;
}

// Corners in order from (vertical, horizontal), first up the vertical axis; the bounds span both
// axes from the given values to value + size, so SquareAt(100, 100, 5) covers 100 to 105 on each.
TGisPointArray SquareAt(double vertical, double horizontal, double size)
{
    return {MakePoint(vertical, horizontal), MakePoint(vertical + size, horizontal),
            MakePoint(vertical + size, horizontal + size), MakePoint(vertical, horizontal + size)};
}

} // namespace

TEST(GisProject, SetObjectStoresFilesAndRegisters)
{
    TGisProject project;
    for (int i = 0; i < 3; ++i)
        project.SetObject(-1, MakeObject(project, TGisKind::Poly, 10 + i, 30, SquareAt(0, 10 * i, 5)));
    ASSERT_EQ(project.ObjectCount(), 3);

    auto appended = MakeObject(project, TGisKind::Zdanie, 99, 31, SquareAt(100, 100, 5));
    appended->SetTagLine(QStringLiteral("street=Main"));
    TGisObject *raw = appended.get();
    // SetObject returns the index it stored at: 3, after the first three.
    EXPECT_EQ(project.SetObject(-1, std::move(appended)), 3);
    EXPECT_EQ(project.GetObject(3), raw);
    EXPECT_EQ(project.Layers().FindLayer(31)->Objects(), std::vector<TGisObject *>{raw});
    EXPECT_EQ(project.IndexOfObjectCode(99), 3);
    // Code 12 belongs to the third object, index 2; an unknown code gives -1.
    EXPECT_EQ(project.IndexOfObjectCode(12), 2);
    EXPECT_EQ(project.IndexOfObjectCode(7), -1);

    // Out of range: not stored and not filed, but the extent and the tag names take it.
    auto stray = MakeObject(project, TGisKind::Poly, 50, 40, SquareAt(-500, -500, 5));
    stray->SetTagLine(QStringLiteral("colour=red"));
    // Index 7 lies past the end of a four-entry table, so SetObject returns -1 and the count stays
    // 4.
    EXPECT_EQ(project.SetObject(7, std::move(stray)), -1);
    EXPECT_EQ(project.ObjectCount(), 4);
    EXPECT_EQ(project.Layers().FindLayer(40), nullptr);
    // Bottom is the lowest vertical and Top the highest: -500 from the stray square, 105 from the
    // square at 100 with size 5.
    EXPECT_DOUBLE_EQ(project.Extent().Bottom(), -500);
    EXPECT_DOUBLE_EQ(project.Extent().Top(), 105);
    EXPECT_TRUE(project.TagNames().contains(QStringLiteral("colour")));
    EXPECT_EQ(project.GetObject(7), nullptr);
    // Indices below zero and past the end both give nullptr.
    EXPECT_EQ(project.GetObject(-1), nullptr);
}

TEST(GisProject, SetObjectCountFreesAndForgetsObjects)
{
    TGisProject project;
    // Growing the table adds empty slots, which read back as nullptr.
    project.SetObjectCount(4);
    EXPECT_EQ(project.ObjectCount(), 4);
    EXPECT_EQ(project.GetObject(0), nullptr);
    for (int i = 0; i < 4; ++i)
        project.SetObject(i, MakeObject(project, TGisKind::Poly, i, 30, SquareAt(0, 0, 10)));
    // (5, 5) lies inside all four squares, so four objects are found.
    project.FindObjectsAt(MakePoint(5, 5));
    ASSERT_EQ(project.FoundObjects().size(), 4u);

    // Cutting the table to two frees the objects at indices 2 and 3 and takes them out of layer 30
    // and out of the found list.
    project.SetObjectCount(2);
    EXPECT_EQ(project.ObjectCount(), 2);
    EXPECT_EQ(project.Layers().FindLayer(30)->Count(), 2);
    EXPECT_EQ(project.FoundObjects().size(), 2u);

    // Replacing an object takes the old one out of its layer.
    project.SetObject(0, MakeObject(project, TGisKind::Poly, 7, 30, SquareAt(0, 0, 10)));
    const TGisLayer *layer = project.Layers().FindLayer(30);
    // The count stays 2 because the replaced object left the layer as the new one joined it; the
    // new one is filed last, at position 1.
    EXPECT_EQ(layer->Count(), 2);
    EXPECT_EQ(layer->Object(1), project.GetObject(0));
    // The layer survives with no objects, so the pointer taken above is still read.
    project.SetObjectCount(0);
    EXPECT_EQ(layer->Count(), 0);
}

TEST(GisProject, ExtentGrowsWithTheObjects)
{
    CountingPainter painter;
    TGisProject project;
    project.SetPainter(&painter);
    // A new project's extent is the zero rect.
    EXPECT_TRUE(IsZeroRect(project.Extent()));
    // Objects without points leave the extent alone.
    project.SetObject(-1, MakeObject(project, TGisKind::Poly, 1, 30, {}));
    EXPECT_TRUE(IsZeroRect(project.Extent()));
    EXPECT_EQ(painter.paints, 0);

    project.SetObject(-1, MakeObject(project, TGisKind::Poly, 2, 30, SquareAt(100, 200, 10)));
    // Sides in the order top, left, bottom, right: the square at (100, 200) with size 10 spans
    // verticals 100 to 110 and horizontals 200 to 210.
    EXPECT_TRUE(RectsEqual(project.Extent(), MakeRectFromSides(110, 200, 100, 210)));
    const int paints = painter.paints;
    // Growing the extent paints at least once.
    EXPECT_GT(paints, 0);
    // Inside the extent: no change, no paint.
    project.SetObject(-1, MakeObject(project, TGisKind::Poly, 3, 30, SquareAt(102, 202, 2)));
    EXPECT_EQ(painter.paints, paints);
    project.SetObject(-1,
                      MakeObject(project, TGisKind::Line, 4, 15, {MakePoint(0, 0.5), MakePoint(50, 300)}));
    // The line widens bottom to 0, left to 0.5 and right to 300; top stays 110 from the earlier
    // square.
    EXPECT_TRUE(RectsEqual(project.Extent(), MakeRectFromSides(110, 0.5, 0, 300)));
}

TEST(GisProject, TagNamesAreSortedWithoutDuplicates)
{
    TGisProject project;
    auto a = MakeObject(project, TGisKind::Poly, 1, 30, SquareAt(0, 0, 1));
    a->SetTagLine(QStringLiteral("zeta=1"));
    // Each SetTagLine adds a name; both of object a's names must show up.
    a->SetTagLine(QStringLiteral("alpha=2"));
    auto b = MakeObject(project, TGisKind::Poly, 2, 31, SquareAt(0, 0, 1));
    b->SetTagLine(QStringLiteral("Alpha=3"));
    b->SetTagLine(QStringLiteral("mid=4"));
    project.SetObject(-1, std::move(a));
    project.SetObject(-1, std::move(b));
    // Names come from the part before '='. Case is ignored, so b's "Alpha" adds nothing beyond
    // "alpha", and the list is sorted.
    EXPECT_EQ(project.TagNames(),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("mid"), QStringLiteral("zeta")}));
    // Layer 30 holds only object a, so only its names appear; a layer code with no objects gives
    // an empty list.
    EXPECT_EQ(project.GetLayerTagNames(30), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
    EXPECT_TRUE(project.GetLayerTagNames(77).isEmpty());
}

TEST(GisProject, StyleTable)
{
    TGisProject project;
    // A new project holds one standard style, at index 0 with code 0.
    ASSERT_EQ(project.StyleCount(), 1);
    const TGisStyle standard = project.GetStyle(0);
    EXPECT_EQ(standard.Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(standard.Font.pointSize(), 12);
    EXPECT_EQ(standard.Pen.color(), QColor(0, 0, 0));
    EXPECT_EQ(standard.Pen.width(), 1);
    EXPECT_EQ(standard.Pen.style(), Qt::SolidLine);
    EXPECT_EQ(standard.Brush.color(), QColor(255, 255, 255));
    EXPECT_EQ(standard.Brush.style(), Qt::SolidPattern);

    EXPECT_EQ(project.FindStyle(0), 0);
    EXPECT_EQ(project.MaxStyleCode(), 0);

    TGisStyle style;
    // InitStyle fills the style with the standard values before it is changed.
    project.InitStyle(style);
    style.Code = -3;
    style.Pen.setColor(QColor(10, 20, 30));
    // AddStyle returns the index of the new entry.
    EXPECT_EQ(project.AddStyle(style), 1);
    // Entry 0 (code 0) is not counted.
    EXPECT_EQ(project.MaxStyleCode(), -3);
    style.Code = 7;
    style.Pen.setColor(QColor(40, 50, 60));
    style.Brush = QBrush(QColor(1, 2, 3), Qt::Dense4Pattern);
    EXPECT_EQ(project.AddStyle(style), 2);
    style.Code = 0;
    // A second entry with code 0 is still added, at index 3.
    EXPECT_EQ(project.AddStyle(style), 3);
    EXPECT_EQ(project.FindStyle(7), 2);
    // Code 0 still finds entry 0 rather than the later entry 3.
    EXPECT_EQ(project.FindStyle(0), 0);
    // An unknown code falls back to entry 0.
    EXPECT_EQ(project.FindStyle(8), 0);
    EXPECT_EQ(project.MaxStyleCode(), 7);
    // An index past the end gives a style whose code is 0.
    EXPECT_EQ(project.GetStyle(9).Code, 0);

    // Applying styles to a paint's drawing state: tests/render/GisRenderContextTest.cpp.
}

TEST(GisProject, Layers)
{
    TGisProject project;
    TGisLayers &layers = project.Layers();
    // GetLayer creates layer 5 with style index 2.
    TGisLayer *five = layers.GetLayer(5, 2);
    EXPECT_EQ(five->StyleIndex(), 2);
    // A second request for code 5 returns the same layer and leaves its style index as it was.
    EXPECT_EQ(layers.GetLayer(5, 9), five);
    EXPECT_EQ(five->StyleIndex(), 2);
    layers.GetLayer(6, 0);
    // A negative code asks for the first free code from its absolute value on.
    TGisLayer *fresh = layers.GetLayer(-5, 4);
    // Code 5 and code 6 are taken, so the search from 5 stops at 7.
    EXPECT_EQ(fresh->Code(), 7);
    EXPECT_EQ(fresh->StyleIndex(), 4);
    EXPECT_EQ(layers.GetLayer(-9, 0)->Code(), 9);
    // Each negative request makes a new layer: 9 is free the first time, and the second time 9 is
    // taken, so 10 is used.
    EXPECT_EQ(layers.GetLayer(-9, 0)->Code(), 10);

    // Asking for the objects of an unknown code leaves an empty layer at the end.
    const int before = layers.LayerCount();
    EXPECT_EQ(layers.LayerObjectCount(99), 0);
    EXPECT_EQ(layers.LayerObject(99, 0), nullptr);
    // The new layer for code 99 comes last and is named after its code.
    EXPECT_EQ(layers.LayerCount(), before + 1);
    EXPECT_EQ(layers.LayerName(layers.LayerCount() - 1), QStringLiteral("99"));
    EXPECT_EQ(layers.LayerName(-1), QString());
    // Positions below zero and past the end give empty names.
    EXPECT_EQ(layers.LayerName(layers.LayerCount()), QString());
    EXPECT_EQ(layers.NameOfLayer(fresh), QStringLiteral("7"));
    TGisLayer outsider(7, 0);
    // A layer that is not in this collection gets no name, although code 7 is in use here.
    EXPECT_EQ(layers.NameOfLayer(&outsider), QString());

    // Drawing order is the order of first use; the style comes from the first object's Gpt.
    auto object = MakeObject(project, TGisKind::Poly, 1, 40, {}, 3);
    // With -1 the object files into the layer of its own layer code, 40, which is created with
    // style index 3 from the object's Gpt and placed last; the result is the object's position in
    // that layer.
    EXPECT_EQ(layers.AddToLayer(object.get(), -1), 0);
    EXPECT_EQ(layers.FindLayer(40)->StyleIndex(), 3);
    EXPECT_EQ(layers.LayerAt(layers.LayerCount() - 1)->Code(), 40);
    EXPECT_EQ(layers.AddToLayer(object.get(), 6), 0);
    // A null object is refused with -1.
    EXPECT_EQ(layers.AddToLayer(nullptr, 6), -1);

    // True for the first layer (code 5); false past the end and for a layer whose code is 0.
    EXPECT_TRUE(project.LayerCodeAt(0));
    EXPECT_FALSE(project.LayerCodeAt(layers.LayerCount()));
    layers.GetLayer(0, 0);
    EXPECT_FALSE(project.LayerCodeAt(layers.LayerCount() - 1));
}

TEST(GisProject, Finds)
{
    TGisProject project;
    // With no objects there is no nearest vertex and no object found at a point.
    EXPECT_EQ(project.FindNearestPoint(MakePoint(0, 0), -1).Object, nullptr);
    project.FindObjectsAt(MakePoint(0, 0));
    EXPECT_TRUE(project.FoundObjects().empty());

    project.SetObject(-1, MakeObject(project, TGisKind::Poly, 1, 30, SquareAt(0, 0, 10)));
    project.SetObject(-1, MakeObject(project, TGisKind::Zdanie, 2, 31, SquareAt(2, 2, 4)));
    // A street along horizontal 3, from vertical -5 to 20, across the area and the building.
    project.SetObject(-1, MakeObject(project, TGisKind::Ulica, 3, 6, {MakePoint(-5, 3), MakePoint(20, 3)}));
    project.SetObject(-1, MakeObject(project, TGisKind::Zdanie, 4, 31, SquareAt(50, 50, 4)));
    TGisObject *area = project.GetObject(0);
    TGisObject *building = project.GetObject(1);
    TGisObject *street = project.GetObject(2);

    // (3, 3) is inside the area and the building. It also lies on the street, but the street is
    // not in the found list.
    project.FindObjectsAt(MakePoint(3, 3));
    EXPECT_EQ(project.FoundObjects(), (std::vector<TGisObject *>{area, building}));
    project.FindObjectsAt(MakePoint(8, 8));
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{area});
    project.FindObjectsAt(MakePoint(30, 30));
    EXPECT_TRUE(project.FoundObjects().empty());

    // Areas and their descendants with a point inside; each object once.
    const TGisPointArray lasso{MakePoint(-1, -1), MakePoint(11, -1), MakePoint(11, 11), MakePoint(-1, 11)};
    // The lasso spans -1 to 11 and holds the area, the building and part of the street; asking for
    // Poly gives the area and the building, but not the street.
    project.FindObjectsInPolygon(TGisKind::Poly, lasso);
    EXPECT_EQ(project.FoundObjects(), (std::vector<TGisObject *>{area, building}));
    project.FindObjectsInPolygon(TGisKind::Zdanie, lasso);
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{building});
    // The square spans verticals -10 to -4 and horizontals 0 to 6, so it holds the street's first
    // vertex (-5, 3).
    project.FindObjectsInPolygon(TGisKind::Line, SquareAt(-10, 0, 6));
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{street});
    // No stops exist, so the Ost kind finds nothing.
    project.FindObjectsInPolygon(TGisKind::Ost, lasso);
    EXPECT_TRUE(project.FoundObjects().empty());

    // Nearest vertex; a tie goes to the lower object index.
    TGisNearestPoint nearest = project.FindNearestPoint(MakePoint(1, 1), -1);
    EXPECT_EQ(nearest.Object, area);
    EXPECT_EQ(nearest.PointIndex, 0);
    // The building's vertex (2, 2) is 0.5 away; the area's nearest vertex, (0, 0), is about 3.2
    // away.
    nearest = project.FindNearestPoint(MakePoint(2.5, 2), -1); // building's first vertex is nearest
    EXPECT_EQ(nearest.Object, building);
    // The second argument keeps the search to layer 6, so only the street counts, and its vertex
    // (20, 3) is nearer to (60, 60) than (-5, 3) is.
    nearest = project.FindNearestPoint(MakePoint(60, 60), 6);
    EXPECT_EQ(nearest.Object, street);
    EXPECT_EQ(nearest.PointIndex, 1);
    // A layer without objects gives no object and point index -1.
    nearest = project.FindNearestPoint(MakePoint(0, 0), 77);
    EXPECT_EQ(nearest.Object, nullptr);
    EXPECT_EQ(nearest.PointIndex, -1);
}

TEST(GisProject, FindsHoldPointsLevelWithTwoVertices)
{
    // Outlines whose lowest and highest vertices lie level with their centre.
    const TGisPointArray diamond{MakePoint(0, 5), MakePoint(5, 10), MakePoint(10, 5), MakePoint(5, 0)};
    const TGisPointArray hexagon{MakePoint(20, 5), MakePoint(23, 10), MakePoint(27, 10),
                                 MakePoint(30, 5), MakePoint(27, 0),  MakePoint(23, 0)};
    TGisProject project;
    project.SetObject(-1, MakeObject(project, TGisKind::Zdanie, 1, 31, diamond));
    project.SetObject(-1, MakeObject(project, TGisKind::Raj, 2, 19, hexagon));
    project.SetObject(-1, MakeObject(project, TGisKind::Ost, 3, 37, {MakePoint(5, 5)}));
    project.SetObject(-1, MakeObject(project, TGisKind::Ost, 4, 37, {MakePoint(25, 5)}));
    TGisObject *building = project.GetObject(0);
    TGisObject *district = project.GetObject(1);

    // (5, 5) is level with the diamond's vertices (0, 5) and (10, 5), and (25, 5) with the
    // hexagon's (20, 5) and (30, 5), so a crossing count there has to count each vertex once.
    project.FindObjectsAt(MakePoint(5, 5));
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{building});
    project.FindObjectsAt(MakePoint(25, 5));
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{district});

    // A lasso of either shape around a stop at its centre.
    project.FindObjectsInPolygon(TGisKind::Ost, diamond);
    // Each lasso holds the stop at its own centre only; the other stop lies outside it.
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{project.GetObject(2)});
    project.FindObjectsInPolygon(TGisKind::Ost, hexagon);
    EXPECT_EQ(project.FoundObjects(), std::vector<TGisObject *>{project.GetObject(3)});
}

TEST(GisProject, NearestPointTieGoesToTheLowerIndex)
{
    TGisProject project;
    project.SetObject(-1, MakeObject(project, TGisKind::Line, 1, 15, {MakePoint(10, 0), MakePoint(20, 0)}));
    project.SetObject(-1, MakeObject(project, TGisKind::Line, 2, 15, {MakePoint(-10, 0), MakePoint(-20, 0)}));
    // Vertex (10, 0) of object 0 and vertex (-10, 0) of object 1 are both 10 from the origin.
    const TGisNearestPoint nearest = project.FindNearestPoint(MakePoint(0, 0), -1);
    EXPECT_EQ(nearest.Object, project.GetObject(0));
    EXPECT_EQ(nearest.PointIndex, 0);
}

TEST(GisProject, ClearSelectionPaintsOnlyAfterAChange)
{
    CountingPainter painter;
    TGisProject project;
    for (int i = 0; i < 3; ++i)
        project.SetObject(-1, MakeObject(project, TGisKind::Poly, i, 30, SquareAt(0, 0, 10)));
    project.SetPainter(&painter);

    // Nothing is selected, so nothing changes and nothing is painted.
    project.ClearSelection();
    EXPECT_EQ(painter.paints, 0);

    project.GetObject(0)->SetSelected(true);
    project.GetObject(2)->SetSelected(true);
    EXPECT_EQ(painter.paints, 0); // selecting does not paint by itself
    const quint64 look = project.LookRevision();
    project.ClearSelection();
    // One paint for the whole deselection, not one per object.
    EXPECT_EQ(painter.paints, 1);
    EXPECT_NE(project.LookRevision(), look); // the views repaint although they did not move
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(project.GetObject(i)->Selected());
    EXPECT_FALSE(project.Busy());

    // While busy it deselects but leaves the painting to whoever set the flag.
    project.GetObject(1)->SetSelected(true);
    {
        TGisBusyGuard busy(project);
        project.ClearSelection();
        EXPECT_TRUE(project.Busy());
    }
    EXPECT_FALSE(project.GetObject(1)->Selected());
    // Ending the guard does not paint either; the count is still 1 from before.
    EXPECT_EQ(painter.paints, 1);
}

TEST(GisProject, PaintGoesToThePainterUnlessBusy)
{
    CountingPainter painter;
    TGisProject project;
    // Without a painter, Paint does nothing and must not fail.
    project.Paint(); // no painter yet
    project.SetPainter(&painter);
    project.Paint();
    EXPECT_EQ(painter.paints, 1);
    {
        TGisBusyGuard busy(project);
        project.Repaint();
    }
    // Neither the Repaint while busy nor the end of the guard reached the painter.
    EXPECT_EQ(painter.paints, 1);

    // A painter that asks for another paint while painting is not re-entered.
    class Reentrant : public TGisProjectPainter
    {
    public:
        int paints = 0;
        void PaintProject(TGisProject &p) override
        {
            ++paints;
            // The nested call comes in while the project is already painting.
            p.Paint();
        }
    } reentrant;
    project.SetPainter(&reentrant);
    project.Paint();
    EXPECT_EQ(reentrant.paints, 1);
    project.Paint();
    // The guard against re-entry is lifted once painting ends, so the next top-level Paint reaches
    // the painter again.
    EXPECT_EQ(reentrant.paints, 2);
}

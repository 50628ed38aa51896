/*
 * Tests map objects: point editing and bounds, tag lines, loading from comma-separated text,
 * visibility, selection order inside a layer, names read through a tag reader and cached per
 * language, label points, hit tests, serial numbers, kinds and sorting order. Most objects are
 * made inside a TGisProject, because the project supplies the extent, the registered tag names,
 * serial numbers and the tag reader. Objects made with nullptr have no project, and several tests
 * check that they are never visible, hit or numbered. The helpers build a fixed 400 × 300
 * viewport, point at pixel centres and file objects into a project so that they belong to a layer.
 */
#include "map/GisHitAreas.h"
#include "map/GisObjectKinds.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/GisViewport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Tag values of objects kept in memory, as the map data module would read them from the database.
class MemoryTagReader : public TGisTagReader
{
public:
    // A missing key reads as an empty QString, so a test can leave a tag out to mean that the
    // database has no value for it.
    std::map<std::pair<int, int>, QString> tags; // (object code, tag code) → value
    std::map<int, StreetName> streets;
    // Counts every ReadTag and ReadStreetName call; the caching test compares it before and after
    // a second round of lookups.
    int reads = 0;

    // The third argument is ignored; only the object code and tag code select the value.
    QString ReadTag(int objCode, int taCode, int, int language) override
    {
        ++reads;
        // Every read in these tests must ask for language 1. The label language shows in the tag
        // code instead (15 or 21 in the name tests), not in this argument.
        EXPECT_EQ(language, 1);
        const auto it = tags.find({objCode, taCode});
        return it == tags.end() ? QString() : it->second;
    }
    // Unknown codes give a default StreetName, which the name tests expect to come back as a blank
    // name.
    StreetName ReadStreetName(int objCode) override
    {
        ++reads;
        const auto it = streets.find(objCode);
        return it == streets.end() ? StreetName{} : it->second;
    }
};

// Sets the code and layer code before filing the object, so that SetObject(-1, …) puts it into
// layer layerCode. The layer order in the selection test shows that -1 appends. The project owns
// the object afterwards, and the returned pointer stays valid for the project's lifetime.
template <typename Kind>
Kind *AddObject(TGisProject &project, int code, int layerCode, const TGisPointArray &points)
{
    auto object = std::make_unique<Kind>(&project);
    object->SetCode(code);
    object->SetLayerCode(layerCode);
    for (const TGisPoint &p : points)
        object->AddPoint(p);
    // The raw pointer must be taken before the move, because the unique_ptr is null afterwards.
    Kind *raw = object.get();
    project.SetObject(-1, std::move(object));
    return raw;
}

// The map point in the middle of a pixel.
TGisPoint PixelCentre(const TGisViewport &viewport, int x, int y)
{
    // X is the vertical map axis and falls going down the screen; Y is horizontal and grows to the
    // right. The +0.5 aims at the middle of the pixel so that conversion back cannot land in a
    // neighbour, e.g. pixel (14, 14) gives X = Origin.X − 14.5 · UnitsPerPixelV.
    return MakePoint(viewport.Origin().X - viewport.UnitsPerPixelV() * (y + 0.5),
                     viewport.Origin().Y + viewport.UnitsPerPixelH() * (x + 0.5));
}

// A 400 × 300 view at 96 pixels per inch.
TGisViewport View400x300(double scale)
{
    // The tests depend on this exact size and resolution for their pixel coordinates, so changing
    // them moves every PixelCentre result.
    TGisViewport viewport;
    viewport.SetPixelsPerInch(96, 96);
    viewport.SetSize(400, 300);
    viewport.SetScale(scale);
    return viewport;
}

// Both label languages, walked by the name tests to fill or check both caches.
const TGisLanguage Languages[] = {TGisLanguage::Ukrainian, TGisLanguage::Russian};

// A 10 × 10 square; its bounds are MakeRectFromSides(10, 0, 0, 10), read as top = largest X, left
// = smallest Y, bottom = smallest X, right = largest Y.
const TGisPointArray Square{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};

} // namespace

// AddPoint returns the index of the point. A point that repeats the last one is not stored, and
// the call returns the last index instead.
TEST(GisObject, AddPointSkipsARepeatOfTheLastPoint)
{
    TGisProject project;
    TGisPoly poly(&project);
    // The first point gives degenerate bounds with all four sides on it.
    EXPECT_EQ(poly.AddPoint(MakePoint(5, 5)), 0);
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(5, 5, 5, 5)));
    EXPECT_EQ(poly.AddPoint(MakePoint(8, 2)), 1);
    // Differs from (8, 2) by 0.00005 on each axis, which still counts as the same point: nothing
    // is added and index 1 comes back.
    EXPECT_EQ(poly.AddPoint(MakePoint(8.00005, 2.00005)), 1);
    EXPECT_EQ(poly.PointCount(), 2);
    // Not the last one: added.
    EXPECT_EQ(poly.AddPoint(MakePoint(5, 5)), 2);
    // Points (5, 5), (8, 2) and (5, 5) give top 8, left 2, bottom 5, right 5.
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(8, 2, 5, 5)));
    // The project's extent follows the bounds.
    EXPECT_TRUE(RectsEqual(project.Extent(), poly.Bounds()));
}

// Each row gives the starting points, the point to insert, the requested index, the index
// InsertPoint should return and the resulting count. Equal-point checks look at the neighbours of
// the insertion place, except for the last-index row, where an equal point is still inserted.
TEST(GisObject, InsertPointRules)
{
    const TGisPoint a = MakePoint(0, 0), b = MakePoint(1, 1), c = MakePoint(2, 2), x = MakePoint(7, 7);
    struct Case
    {
        const char *name;
        TGisPointArray points;
        TGisPoint p;
        int index;
        int expectedIndex;
        int expectedCount;
    };
    const Case cases[] = {
        {"at the last index, equal to the last point: inserted in front of it", {a, b, c}, c, 2, 2, 4},
        {"at index 0, equal to the first point: nothing", {a, b, c}, a, 0, 0, 3},
        {"after an equal point: nothing", {a, b, c}, b, 2, 2, 3},
        {"in front of an equal point: nothing", {a, b, c}, b, 1, 1, 3},
        {"index -1 appends", {a, b, c}, x, -1, 3, 4},
        {"index beyond the end appends", {a, b, c}, x, 10, 3, 4},
        {"other negative index inserts first", {a, b, c}, x, -7, 0, 4},
        {"into an empty object", {}, x, 5, 0, 1},
        {"single point, equal, at index 0", {a}, a, 0, 0, 2},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        TGisLine line(nullptr);
        for (const TGisPoint &p : cs.points)
            line.AddPoint(p);
        EXPECT_EQ(line.InsertPoint(cs.p, cs.index), cs.expectedIndex);
        EXPECT_EQ(line.PointCount(), cs.expectedCount);
        // The stored point is only compared when the insertion really added one.
        if (line.PointCount() > static_cast<int>(cs.points.size())) {
            EXPECT_TRUE(PointsEqual(line.GetPoint(cs.expectedIndex), cs.p));
        }
    }
    // Inserting in front of the only point must widen the bounds: (1, 1) and (−5, 9) give top 1,
    // left 1, bottom −5, right 9.
    TGisLine line(nullptr);
    line.AddPoint(b);
    line.InsertPoint(MakePoint(-5, 9), 0);
    EXPECT_TRUE(RectsEqual(line.Bounds(), MakeRectFromSides(1, 1, -5, 9)));
}

// Indexes outside 0..count−1 are ignored by SetPoint, make GetPoint return the zero point, and
// make DeletePoint return 0 without removing anything.
TEST(GisObject, PointEditsOutOfRangeAreIgnored)
{
    TGisPoly poly(nullptr);
    for (const TGisPoint &p : Square)
        poly.AddPoint(p);
    poly.SetPoint(4, MakePoint(99, 99));
    poly.SetPoint(-1, MakePoint(99, 99));
    EXPECT_TRUE(PointArraysEqual(poly.Points(), Square));
    EXPECT_TRUE(IsZeroPoint(poly.GetPoint(4)));
    EXPECT_TRUE(IsZeroPoint(poly.GetPoint(-1)));
    EXPECT_EQ(poly.DeletePoint(7), 0);
    EXPECT_EQ(poly.PointCount(), 4);

    // SetPoint leaves the bounds; DeletePoint recomputes them.
    poly.SetPoint(2, MakePoint(50, 50));
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(10, 0, 0, 10)));
    // After deleting index 2 the points are (0, 0), (10, 0), (0, 10), so the recomputed bounds
    // happen to equal the old ones.
    poly.DeletePoint(2);
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(10, 0, 0, 10)));
    // Removing (10, 0) leaves (0, 0) and (0, 10): top 0, left 0, bottom 0, right 10.
    poly.DeletePoint(1);
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(0, 0, 0, 10)));

    // Adds 3 to every X and −2 to every Y and shifts the bounds the same way: (0, 10) becomes (3,
    // 8).
    poly.MoveBy(3, -2);
    EXPECT_TRUE(PointsEqual(poly.GetPoint(0), MakePoint(3, -2)));
    EXPECT_TRUE(RectsEqual(poly.Bounds(), MakeRectFromSides(3, -2, 3, 8)));
}

// SetTagLine splits at the first '=', trims the name and lower-cases it, trims the value and
// strips quotes. Doubled single quotes become one, and quotes of the other kind just inside are
// also removed. Each accepted name is registered in the project's TagNames.
TEST(GisObject, TagLines)
{
    TGisProject project;
    TGisPoly poly(&project);
    struct Case
    {
        QString line;
        QString name;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("  MixedName = 'x y' "), QStringLiteral("mixedname"), QStringLiteral("x y")},
        {QStringLiteral("kind=\"park\""), QStringLiteral("kind"), QStringLiteral("park")},
        {QStringLiteral("note='it''s'"), QStringLiteral("note"), QStringLiteral("it's")},
        {QStringLiteral("pair='\"both\"'"), QStringLiteral("pair"), QStringLiteral("both")},
        {QStringLiteral("formula=a=b"), QStringLiteral("formula"), QStringLiteral("a=b")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        poly.SetTagLine(c.line);
        EXPECT_EQ(poly.Tags().Value(c.name), c.value);
        EXPECT_TRUE(project.TagNames().contains(c.name));
    }
    EXPECT_TRUE(poly.Modified());
    // GetTagsText joins the values with ", " in the order the tags were set.
    EXPECT_EQ(poly.GetTagsText(), QStringLiteral("x y, park, it's, both, a=b"));

    const int tagCount = poly.Tags().Count();
    // An "id" name, in any case and with spaces, sets the object's code instead of adding a tag,
    // and is not registered as a tag name.
    poly.SetTagLine(QStringLiteral(" ID = 17"));
    EXPECT_EQ(poly.Code(), 17);
    // Lines without '=' and lines with an empty name are dropped, which the unchanged count below
    // confirms.
    poly.SetTagLine(QStringLiteral("no equals sign"));
    poly.SetTagLine(QStringLiteral(" = nameless"));
    EXPECT_EQ(poly.Tags().Count(), tagCount);
    EXPECT_FALSE(project.TagNames().contains(QStringLiteral("id")));
    // A value that is not a number sets the code to 0.
    poly.SetTagLine(QStringLiteral("id=seventeen"));
    EXPECT_EQ(poly.Code(), 0);
}

// Setting an empty caption on a fresh object is not a change. A real caption, or a tag set
// directly through Tags(), marks the object modified.
TEST(GisObject, ModifiedByCaptionAndTagChanges)
{
    TGisLine line(nullptr);
    line.SetCaption(QString());
    EXPECT_FALSE(line.Modified());
    line.SetCaption(QStringLiteral("Ring road"));
    EXPECT_TRUE(line.Modified());

    TGisLine other(nullptr);
    other.Tags().Set(QStringLiteral("kind"), QStringLiteral("road"));
    EXPECT_TRUE(other.Modified());
}

// LoadFromText reads comma-separated items. The first two are skipped, the third is the caption,
// then come name/value pairs, and the last item is the encoded point text. Double or single quotes
// keep commas inside one item and are removed.
TEST(GisObject, LoadFromText)
{
    const TGisPointArray points{MakePoint(5432100, 1234500), MakePoint(5432200, 1234600)};
    const QString hex = EncodePointsText(points, MakePoint(1, 2));

    TGisProject project;
    TGisLine line(&project);
    // Decodes to caption "Pond, north", tags kind=water and depth=3,5, and the two points; the new
    // tag name is also registered in the project.
    line.LoadFromText(QStringLiteral("*,x,\"Pond, north\",kind,water,depth,'3,5',") + hex);
    EXPECT_EQ(line.Caption(), QStringLiteral("Pond, north"));
    EXPECT_EQ(line.Tags().Value(QStringLiteral("kind")), QStringLiteral("water"));
    EXPECT_EQ(line.Tags().Value(QStringLiteral("depth")), QStringLiteral("3,5"));
    EXPECT_TRUE(PointArraysEqual(line.Points(), points));
    EXPECT_TRUE(RectsEqual(line.Bounds(), BoundsOf(points)));
    EXPECT_TRUE(project.TagNames().contains(QStringLiteral("depth")));

    // An empty item keeps its place as a blank; a name without a following item is no tag.
    TGisLine blank(nullptr);
    // The empty caption item becomes " ". "kind" has no value before the point text, so no tag is
    // made.
    blank.LoadFromText(QStringLiteral("*,x,,kind,") + hex);
    EXPECT_EQ(blank.Caption(), QStringLiteral(" "));
    EXPECT_EQ(blank.Tags().Count(), 0);
    EXPECT_EQ(blank.PointCount(), 2);

    // Only the point text left: no caption.
    TGisLine bare(nullptr);
    // With just the skipped items and the point text, the caption stays empty while the points
    // still load.
    bare.LoadFromText(QStringLiteral("*,x,") + hex);
    EXPECT_TRUE(bare.Caption().isEmpty());
    EXPECT_EQ(bare.PointCount(), 2);

    // Too short: nothing at all.
    TGisLine tooShort(nullptr);
    // Fewer than three items: the text is ignored entirely and the object stays unmodified.
    tooShort.LoadFromText(QStringLiteral("*"));
    tooShort.LoadFromText(QStringLiteral("*,x"));
    EXPECT_TRUE(tooShort.Caption().isEmpty());
    EXPECT_FALSE(tooShort.Modified());

    // A point text that does not decode gives no points.
    TGisLine broken(nullptr);
    broken.AddPoint(MakePoint(1, 1));
    // Point text that fails to decode replaces the existing point with none and zeroes the bounds.
    broken.LoadFromText(QStringLiteral("*,x,Caption,0123456789"));
    EXPECT_EQ(broken.PointCount(), 0);
    EXPECT_TRUE(IsZeroRect(broken.Bounds()));
}

// At scale 10000 the 400 × 300 view around (5, 5) covers the square but not points near 90000. A
// one-point object still counts as visible there. Objects without points or without a project are
// never visible.
TEST(GisObject, Visibility)
{
    TGisProject project;
    TGisViewport viewport = View400x300(10000);
    viewport.SetCenter(MakePoint(5, 5));

    TGisPoly inside(&project);
    for (const TGisPoint &p : Square)
        inside.AddPoint(p);
    TGisPoly far(&project);
    far.AddPoint(MakePoint(90000, 90000));
    far.AddPoint(MakePoint(90010, 90010));
    TGisPoly onePoint(&project);
    onePoint.AddPoint(MakePoint(-90000, 70000));
    TGisPoly empty(&project);

    EXPECT_TRUE(inside.IsVisible(viewport));
    EXPECT_FALSE(far.IsVisible(viewport));
    EXPECT_TRUE(onePoint.IsVisible(viewport));
    EXPECT_FALSE(empty.IsVisible(viewport));

    TGisPoly orphan(nullptr);
    orphan.AddPoint(MakePoint(5, 5));
    EXPECT_FALSE(orphan.IsVisible(viewport));
    // A viewport without pixels shows nothing.
    TGisViewport noPixels = viewport;
    // A zero width is enough to make every object, the one-point one included, invisible.
    noPixels.SetSize(0, 300);
    EXPECT_FALSE(inside.IsVisible(noPixels));
    EXPECT_FALSE(onePoint.IsVisible(noPixels));

    // Screen bounds: the pixels of the two corners.
    const QRect pixels = inside.GetScreenBounds(viewport);
    EXPECT_EQ(pixels.topLeft(), viewport.MapToScreen(MakePoint(10, 0)));
    EXPECT_EQ(pixels.bottomRight(), viewport.MapToScreen(MakePoint(0, 10)));
}

// Selecting an object moves it to the end of its layer's object list and changes the project's
// LookRevision. Deselecting does not move it back.
TEST(GisObject, SelectingMovesTheObjectToTheEndOfItsLayer)
{
    TGisProject project;
    TGisPoly *first = AddObject<TGisPoly>(project, 1, 20, Square);
    TGisPoly *second = AddObject<TGisPoly>(project, 2, 20, Square);
    TGisPoly *third = AddObject<TGisPoly>(project, 3, 20, Square);
    TGisLayer *layer = project.Layers().FindLayer(20);
    ASSERT_NE(layer, nullptr);
    // Objects filed with AddObject appear in the layer in filing order.
    ASSERT_EQ(layer->Objects(), (std::vector<TGisObject *>{first, second, third}));

    const quint64 look = project.LookRevision();
    first->SetSelected(true);
    EXPECT_EQ(layer->Objects(), (std::vector<TGisObject *>{second, third, first}));
    EXPECT_NE(project.LookRevision(), look); // the pictures of the project are stale
    // Deselecting keeps the new order; selecting again an already selected object changes nothing.
    first->SetSelected(false);
    second->SetSelected(true);
    // Selecting an already selected object neither reorders the list nor adds a second entry.
    second->SetSelected(true);
    EXPECT_EQ(layer->Objects(), (std::vector<TGisObject *>{third, first, second}));

    // An object that was never filed into a layer is not added by selection.
    TGisPoly loose(&project);
    loose.SetLayerCode(20);
    loose.SetSelected(true);
    EXPECT_EQ(layer->Count(), 3);
}

// Without a tag reader every name and text is a single blank, and a route number is 0.
TEST(GisObject, NamesWithoutATagReaderAreBlank)
{
    TGisProject project;
    const TGisUlica street(&project);
    const TGisRaj district(&project);
    const TGisSamo area(&project);
    const TGisOst stop(&project);
    const TGisZdanie building(&project);
    const TGisMarsh route(&project);
    const QString blank = QStringLiteral(" ");
    for (const TGisLanguage language : Languages) {
        EXPECT_EQ(street.GetName(language), blank);
        EXPECT_EQ(district.GetName(language), blank);
        EXPECT_EQ(area.GetName(language), blank);
    }
    EXPECT_EQ(stop.GetName(), blank);
    EXPECT_EQ(building.GetHouseNumber(), blank);
    EXPECT_EQ(route.GetKindText(), blank);
    EXPECT_EQ(route.GetNumberText(), blank);
    EXPECT_EQ(route.GetNumber(), 0);
}

// Tag 15 holds the Ukrainian name and tag 21 the Russian one. A Russian lookup falls back to the
// Ukrainian name when the Russian one is missing, and a name missing in both comes back as " ".
// Stops have one name from tag 15; streets read both names at once through ReadStreetName.
TEST(GisObject, NamesFollowTheLabelLanguageAndAreCached)
{
    MemoryTagReader reader;
    TGisProject project;
    project.SetTagReader(&reader);
    reader.tags[{1, 15}] = QStringLiteral("Центральний");
    reader.tags[{1, 21}] = QStringLiteral("Центральный");
    reader.tags[{2, 15}] = QStringLiteral("Парк Шевченка"); // no Russian name
    reader.tags[{3, 21}] = QString();                       // no name at all
    reader.tags[{4, 15}] = QStringLiteral("Площа");
    reader.streets[5] = {QStringLiteral("вул. Садова"), QStringLiteral("ул. Садовая")};

    TGisRaj district(&project);
    district.SetCode(1);
    TGisSamo park(&project);
    park.SetCode(2);
    TGisRaj unnamed(&project);
    unnamed.SetCode(3);
    TGisOst stop(&project);
    stop.SetCode(4);
    TGisUlica street(&project);
    street.SetCode(5);

    const TGisLanguage russian = TGisLanguage::Russian;
    EXPECT_EQ(district.GetName(russian), QStringLiteral("Центральный"));
    EXPECT_EQ(park.GetName(russian), QStringLiteral("Парк Шевченка"));
    EXPECT_EQ(unnamed.GetName(russian), QStringLiteral(" "));
    EXPECT_EQ(stop.GetName(), QStringLiteral("Площа"));
    EXPECT_EQ(street.GetName(russian), QStringLiteral("ул. Садовая"));

    const TGisLanguage ukrainian = TGisLanguage::Ukrainian;
    EXPECT_EQ(district.GetName(ukrainian), QStringLiteral("Центральний"));
    EXPECT_EQ(park.GetName(ukrainian), QStringLiteral("Парк Шевченка"));
    EXPECT_EQ(street.GetName(ukrainian), QStringLiteral("вул. Садова"));

    // Every text, also a blank one, is read once per cache.
    const int reads = reader.reads;
    for (const TGisLanguage language : Languages) {
        district.GetName(language);
        park.GetName(language);
        unnamed.GetName(language);
        street.GetName(language);
    }
    stop.GetName();
    EXPECT_EQ(reader.reads, reads + 1); // only unnamed in Ukrainian was still unread
}

// House numbers come from tag 12: the text is trimmed and a leading "№" is removed, and an
// all-blank value becomes " ". Route numbers come from tag 18 and the kind text from tag 19.
TEST(GisObject, HouseNumbersAndRouteTexts)
{
    MemoryTagReader reader;
    TGisProject project;
    project.SetTagReader(&reader);
    struct Case
    {
        QString stored;
        QString number;
    };
    const Case houses[] = {
        {QStringLiteral(" № 12а "), QStringLiteral("12а")},
        {QStringLiteral("№7"), QStringLiteral("7")},
        {QStringLiteral("15/2"), QStringLiteral("15/2")},
        {QStringLiteral("  "), QStringLiteral(" ")},
    };
    // Each case uses a new code so that no object sees a value cached for an earlier case.
    int code = 100;
    for (const Case &c : houses) {
        SCOPED_TRACE(c.stored.toStdString());
        reader.tags[{code, 12}] = c.stored;
        TGisZdanie building(&project);
        building.SetCode(code++);
        EXPECT_EQ(building.GetHouseNumber(), c.number);
    }

    struct RouteCase
    {
        QString stored;
        int number;
    };
    // GetNumber parses the leading digits after trimming: "12а" gives 12 and " 7 " gives 7. Text
    // that starts with a letter, or is empty, gives 0.
    const RouteCase routes[] = {
        {QStringLiteral("12а"), 12},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("Т5"), 0},
        {QString(), 0},
    };
    for (const RouteCase &c : routes) {
        SCOPED_TRACE(c.stored.toStdString());
        reader.tags[{code, 18}] = c.stored;
        reader.tags[{code, 19}] = QStringLiteral("Трамвай");
        TGisMarsh route(&project);
        route.SetCode(code++);
        EXPECT_EQ(route.GetNumber(), c.number);
        EXPECT_EQ(route.GetKindText(), QStringLiteral("Трамвай"));
    }
}

// GetLabelPoint must lie inside the outline even when the centre of the bounds falls into a notch,
// and repeated calls return the same point.
TEST(GisObject, HouseNumberLabelPointLiesInsideTheOutline)
{
    TGisProject project;
    // A U open to the north: the centre of its bounds is in the notch.
    const TGisPointArray u{MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 3),  MakePoint(3, 3),
                           MakePoint(3, 7), MakePoint(10, 7), MakePoint(10, 10), MakePoint(0, 10)};
    TGisZdanie building(&project);
    for (const TGisPoint &p : u)
        building.AddPoint(p);
    ASSERT_FALSE(PointInPolygon(RectCenter(building.Bounds()), u));
    const TGisPoint label = building.GetLabelPoint();
    EXPECT_TRUE(PointInPolygon(label, u));
    EXPECT_TRUE(PointsEqual(building.GetLabelPoint(), label));

    TGisZdanie square(&project);
    for (const TGisPoint &p : Square)
        square.AddPoint(p);
    // For a convex outline the label point is the centre of the bounds, (5, 5).
    EXPECT_TRUE(PointsEqual(square.GetLabelPoint(), MakePoint(5, 5)));

    // The centre (5.5, 5) of this outline's bounds lies inside, straight above its vertex (3, 5):
    // it is the label point, not a point found by the search along the vertices.
    TGisZdanie bent(&project);
    // Bounds X 2..9 and Y 2..8 give the centre (5.5, 5); since that centre lies inside, it is
    // returned as is.
    for (const TGisPoint &p : {MakePoint(9, 8), MakePoint(7, 7), MakePoint(3, 6), MakePoint(3, 5),
                               MakePoint(2, 2), MakePoint(5, 4)})
        bent.AddPoint(p);
    EXPECT_TRUE(PointsEqual(bent.GetLabelPoint(), MakePoint(5.5, 5)));
}

// A stop is hit only inside the icon rectangle last recorded for it in TGisHitAreas, not at its
// map point. QRect(10, 10, 9, 9) covers pixels 10..18, so pixels 19 and 9 miss.
TEST(GisObject, StopHitTestUsesTheLastIconRectangle)
{
    TGisProject project;
    TGisHitAreas areas;
    areas.Viewport = View400x300(10000);

    TGisOst stop(&project);
    stop.AddPoint(PixelCentre(areas.Viewport, 14, 14));
    EXPECT_FALSE(stop.HitTest(PixelCentre(areas.Viewport, 14, 14), areas));
    areas.SetStopIcon(stop, QRect(10, 10, 9, 9));
    EXPECT_TRUE(stop.HitTest(PixelCentre(areas.Viewport, 10, 10), areas));
    EXPECT_TRUE(stop.HitTest(PixelCentre(areas.Viewport, 18, 18), areas));
    EXPECT_FALSE(stop.HitTest(PixelCentre(areas.Viewport, 19, 14), areas));
    EXPECT_FALSE(stop.HitTest(PixelCentre(areas.Viewport, 14, 9), areas));
    // Zoomed out beyond the scales at which stops are drawn: still hit at the old pixels.
    areas.Viewport.SetScale(100000);
    EXPECT_TRUE(stop.HitTest(PixelCentre(areas.Viewport, 14, 14), areas));
    areas.ResetHitArea(stop);
    EXPECT_FALSE(stop.HitTest(PixelCentre(areas.Viewport, 14, 14), areas));

    // Another stop's picture does not hit this one; a stop without a project is hit nowhere.
    TGisOst other(&project);
    // A rectangle recorded for another stop, or for a stop without a project, never makes a hit.
    areas.SetStopIcon(other, QRect(10, 10, 9, 9));
    EXPECT_FALSE(stop.HitTest(PixelCentre(areas.Viewport, 14, 14), areas));
    TGisOst loose(nullptr);
    areas.SetStopIcon(loose, QRect(10, 10, 9, 9));
    EXPECT_FALSE(loose.HitTest(PixelCentre(areas.Viewport, 14, 14), areas));

    // Other kinds hit inside their outline.
    TGisPoly poly(&project);
    for (const TGisPoint &p : Square)
        poly.AddPoint(p);
    // Other kinds are hit by map point inside their outline, whatever the hit areas hold.
    EXPECT_TRUE(poly.HitTest(MakePoint(5, 5), areas));
    EXPECT_FALSE(poly.HitTest(MakePoint(15, 5), areas));
}

// Serial numbers are the project's count of objects made, never given twice.
TEST(GisObject, SerialsCountTheObjectsOfTheProject)
{
    // Each project numbers its objects from 0, so the first object in another project also gets 0.
    TGisProject project;
    TGisProject other;
    EXPECT_EQ(project.ObjectSerialCount(), 0);
    const TGisPoly first(&project);
    const TGisPoly elsewhere(&other);
    {
        // This object gets serial 1 and is destroyed at the brace; the next object still gets 2,
        // and the count stays 3.
        const TGisLine gone(&project);
        EXPECT_EQ(gone.Serial(), 1);
    }
    const TGisOst third(&project);
    // An object without a project gets serial −1 and is not counted anywhere.
    const TGisPoly loose(nullptr);
    EXPECT_EQ(first.Serial(), 0);
    EXPECT_EQ(elsewhere.Serial(), 0);
    EXPECT_EQ(third.Serial(), 2);
    EXPECT_EQ(loose.Serial(), -1);
    EXPECT_EQ(project.ObjectSerialCount(), 3);
}

// CreateGisObject makes every kind with the right Kind(), ClassName() and project. Line, Ulica, JD
// and Marsh are line kinds; every other kind counts as a kind of Poly.
TEST(GisObject, KindsAndClassNames)
{
    TGisProject project;
    const std::pair<TGisKind, const char *> kinds[] = {
        {TGisKind::Poly, "TGisPoly"}, {TGisKind::Line, "TGisLine"},     {TGisKind::Ulica, "TGisUlica"},
        {TGisKind::JD, "TGisJD"},     {TGisKind::Marsh, "TGisMarsh"},   {TGisKind::Raj, "TGisRaj"},
        {TGisKind::Samo, "TGisSamo"}, {TGisKind::Zdanie, "TGisZdanie"}, {TGisKind::Ost, "TGisOst"},
    };
    for (const auto &[kind, name] : kinds) {
        SCOPED_TRACE(name);
        const auto object = CreateGisObject(kind, &project);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Kind(), kind);
        EXPECT_STREQ(object->ClassName(), name);
        const bool line = kind == TGisKind::Line || kind == TGisKind::Ulica || kind == TGisKind::JD ||
                          kind == TGisKind::Marsh;
        EXPECT_EQ(object->IsLineKind(), line);
        EXPECT_EQ(object->IsKindOf(TGisKind::Poly), !line);
        EXPECT_EQ(object->Project(), &project);
    }
    // Inheritance is one-way and only along the kind tree: Poly does not inherit from Zdanie, and
    // two line kinds do not inherit from each other.
    EXPECT_FALSE(GisKindInherits(TGisKind::Poly, TGisKind::Zdanie));
    EXPECT_FALSE(GisKindInherits(TGisKind::Ulica, TGisKind::JD));
}

// CompareObjects returns −1, 0 or 1. It orders first by class name, then streets by their name in
// the given language, then routes by kind text and then by number value.
TEST(GisObject, CompareObjects)
{
    MemoryTagReader reader;
    TGisProject project;
    project.SetTagReader(&reader);
    reader.streets[1] = {QStringLiteral("Акацій"), QStringLiteral("Акаций")};
    reader.streets[2] = {QStringLiteral("Березова"), QStringLiteral("Березовая")};
    reader.tags[{3, 19}] = QStringLiteral("Трамвай");
    reader.tags[{3, 18}] = QStringLiteral("12");
    reader.tags[{4, 19}] = QStringLiteral("Трамвай");
    reader.tags[{4, 18}] = QStringLiteral("9");
    reader.tags[{5, 19}] = QStringLiteral("Автобус");
    reader.tags[{5, 18}] = QStringLiteral("40");

    TGisUlica acacia(&project), birch(&project);
    acacia.SetCode(1);
    birch.SetCode(2);
    TGisMarsh tram12(&project), tram9(&project), bus40(&project);
    tram12.SetCode(3);
    tram9.SetCode(4);
    bus40.SetCode(5);
    TGisZdanie house1(&project), house2(&project);
    TGisOst stop(&project);

    // Class names first: "TGisMarsh" < "TGisOst" < "TGisUlica" < "TGisZdanie".
    EXPECT_EQ(CompareObjects(&tram12, &stop, TGisLanguage::Russian), -1);
    EXPECT_EQ(CompareObjects(&acacia, &stop, TGisLanguage::Russian), 1);
    EXPECT_EQ(CompareObjects(&house1, &acacia, TGisLanguage::Russian), 1);
    EXPECT_EQ(CompareObjects(&acacia, &birch, TGisLanguage::Russian), -1);
    EXPECT_EQ(CompareObjects(&birch, &acacia, TGisLanguage::Russian), 1);
    // Routes by kind text, then by number as a number.
    EXPECT_EQ(CompareObjects(&bus40, &tram9, TGisLanguage::Russian), -1);
    // Compared as numbers, 9 comes before 12, although the text "12" sorts before "9".
    EXPECT_EQ(CompareObjects(&tram9, &tram12, TGisLanguage::Russian), -1);
    EXPECT_EQ(CompareObjects(&tram12, &tram9, TGisLanguage::Russian), 1);
    // Two buildings without house numbers compare equal, as does an object with itself.
    EXPECT_EQ(CompareObjects(&house1, &house2, TGisLanguage::Russian), 0);
    EXPECT_EQ(CompareObjects(&tram9, &tram9, TGisLanguage::Russian), 0);
}

/*
 * Tests how LoadMap reads a map database written by MapDatabaseBuilder into a TGisProject and a
 * TTransInfo. They cover which class each layer code yields, the order of objects and layers, how
 * point slices are decoded, and the errors that end a load. They also cover progress reporting,
 * aborting and linking routes to stops. The fixture's Load writes the rows, connects the data
 * module and loads, in that order. ExpectConsistent checks the invariants that must hold after any
 * load, including one that threw.
 */
#include "mapdata/GisLoader.h"

#include "base/LoadProgress.h"
#include "db/DbError.h"
#include "map/GisObjectKinds.h"
#include "map/GisPointLimits.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace {

using test::MapDatabaseBuilder;
using Point = MapDatabaseBuilder::Point;

// Tag codes that the loader reads for a route's number and its transport kind; the route tests
// attach them with AddTag.
constexpr int TagRouteNumber = 18;
constexpr int TagTransportKind = 19;

// The start-up window's bar as the loader sees it, with a hook on every position change.
class RecordingBar : public LoadProgressBar
{
public:
    // The loader finds the bar only while it is registered, so a RecordingBar must outlive the
    // LoadMap call it is meant to observe.
    RecordingBar() { RegisterLoadProgressBar(this); }
    ~RecordingBar() override { UnregisterLoadProgressBar(this); }
    int progressMaximum() const override { return maximum; }
    void setProgressMaximum(int value) override { maximum = value; }
    int progressPosition() const override { return position; }
    // Every position is appended, so a test can compare the exact sequence of updates; onPosition
    // lets a test act in the middle of a load, as the abort test does at 200.
    void setProgressPosition(int value) override
    {
        position = value;
        positions.push_back(value);
        if (onPosition)
            onPosition(value);
    }

    int maximum = 0;
    int position = 0;
    std::vector<int> positions;
    std::function<void(int)> onPosition;
};

class GisLoaderTest : public test::DataModuleTest<TData>
{
protected:
    void Load(const MapDatabaseBuilder &builder)
    {
        builder.Write(db.connection());
        Connect();
        LoadMap(&project, *data, transport);
    }

    // Copies the X and Y of each point, in stored order, so they compare directly with Points
    // literals.
    std::vector<std::pair<double, double>> PointsOf(int index) const
    {
        std::vector<std::pair<double, double>> points;
        for (const TGisPoint &p : project.GetObject(index)->Points())
            points.emplace_back(p.X, p.Y);
        return points;
    }

    // Every slot up to ObjectCount must hold an object, and the layer counts must add up to
    // ObjectCount, so each object is filed in exactly one layer. Both flags must be clear, even
    // after a load that ended in an exception.
    void ExpectConsistent() const
    {
        for (int i = 0; i < project.ObjectCount(); ++i)
            EXPECT_NE(project.GetObject(i), nullptr) << "slot " << i;
        int filed = 0;
        for (int i = 0; i < project.Layers().LayerCount(); ++i)
            filed += project.Layers().LayerAt(i)->Count();
        EXPECT_EQ(filed, project.ObjectCount());
        EXPECT_FALSE(project.Busy());
        EXPECT_FALSE(MapLoading());
    }

    TGisProject project;
    TTransInfo transport;
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(GisLoaderTest, KindsFollowTheLayerCodes)
{
    // Layer code to the expected class name; nullptr marks codes whose rows the loader skips.
    // Codes without a kind of their own, such as 1, 20, 35, 39 and -3, come out as TGisPoly.
    const std::map<int, const char *> expected{
        {0, nullptr},       {5, nullptr},      {7, nullptr},       {8, nullptr},       {34, nullptr},
        {6, "TGisUlica"},   {11, "TGisJD"},    {12, "TGisJD"},     {13, "TGisJD"},     {14, "TGisJD"},
        {15, "TGisLine"},   {19, "TGisRaj"},   {30, "TGisZdanie"}, {31, "TGisZdanie"}, {32, "TGisZdanie"},
        {33, "TGisZdanie"}, {36, "TGisMarsh"}, {37, "TGisOst"},    {38, "TGisSamo"},   {1, "TGisPoly"},
        {20, "TGisPoly"},   {35, "TGisPoly"},  {39, "TGisPoly"},   {-3, "TGisPoly"},
    };
    MapDatabaseBuilder builder;
    // Object codes start at 1000 and layer positions at 0, so every pair is unique and objects
    // load in map order.
    int code = 1000;
    for (const auto &[layer, kind] : expected) {
        builder.AddLayer(layer, code - 1000, 1);
        builder.AddObject(code++, layer, {{500, 300}});
    }
    Load(builder);

    std::map<int, QString> loaded;
    for (int i = 0; i < project.ObjectCount(); ++i)
        loaded[project.GetObject(i)->LayerCode()] = QLatin1StringView(project.GetObject(i)->ClassName());
    for (const auto &[layer, kind] : expected) {
        SCOPED_TRACE(layer);
        if (kind)
            EXPECT_EQ(loaded[layer], QLatin1StringView(kind));
        else
            EXPECT_FALSE(loaded.contains(layer));
    }
    // One object per listed code, minus the five codes that are skipped.
    EXPECT_EQ(project.ObjectCount(), static_cast<int>(expected.size()) - 5);
    ExpectConsistent();
}

TEST_F(GisLoaderTest, ObjectsComeInLayerOrderWithStylesAndLayers)
{
    MapDatabaseBuilder builder;
    // Objects come in order of layer position, then by code within a layer. Layer 6 (position 1)
    // comes first, then 30 (position 2), then 99 (position 3); layer 7 shares position 1 but is
    // skipped.
    builder.AddLayer(30, 2, 1);
    builder.AddLayer(6, 1, 9);
    builder.AddLayer(7, 1, 3); // skipped rows between the others leave no gap
    builder.AddLayer(99, 3, 4);
    builder.AddObject(12, 30, {{800, 200}, {800, 220}, {780, 220}});
    builder.AddObject(11, 30, {{700, 200}, {700, 220}, {680, 220}});
    builder.AddObject(20, 6, {{600, 150}, {600, 450}});
    builder.AddObject(21, 7, {{600, 150}});
    builder.AddObject(30, 99, {});
    builder.AddObject(22, 6, {{500, 150}, {500, 450}});
    Load(builder);

    struct Row
    {
        int code;
        int layer;
        const char *kind;
        int gpt;
    };
    const Row rows[] = {{20, 6, "TGisUlica", 9},
                        {22, 6, "TGisUlica", 9},
                        {11, 30, "TGisZdanie", 1},
                        {12, 30, "TGisZdanie", 1},
                        {30, 99, "TGisPoly", 4}};
    ASSERT_EQ(project.ObjectCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TGisObject *object = project.GetObject(i);
        EXPECT_EQ(object->Code(), rows[i].code);
        EXPECT_EQ(object->LayerCode(), rows[i].layer);
        EXPECT_EQ(QLatin1StringView(object->ClassName()), QLatin1StringView(rows[i].kind));
        // Each object takes the GPT of its layer row, e.g. 9 for the streets of layer 6.
        EXPECT_EQ(object->Gpt(), rows[i].gpt);
    }
    EXPECT_EQ(PointsOf(0), (Points{{600, 150}, {600, 450}}));
    EXPECT_EQ(PointsOf(2), (Points{{700, 200}, {700, 220}, {680, 220}}));
    EXPECT_TRUE(PointsOf(4).empty());

    // The skipped layer 7 gets no layer entry, so only three remain, in position order.
    ASSERT_EQ(project.Layers().LayerCount(), 3);
    const int layerCodes[] = {6, 30, 99};
    const int layerStyles[] = {9, 1, 4};
    const int layerCounts[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(project.Layers().LayerAt(i)->Code(), layerCodes[i]);
        EXPECT_EQ(project.Layers().LayerAt(i)->StyleIndex(), layerStyles[i]);
        EXPECT_EQ(project.Layers().LayerAt(i)->Count(), layerCounts[i]);
    }

    EXPECT_EQ(project.StyleCount(), 16);
    EXPECT_EQ(project.GetStyle(15).Code, 15);
    // The extent spans the loaded points, x 500 to 800 and y 150 to 450, not the builder's base
    // rectangle {100, 900, 500, 300}.
    EXPECT_TRUE(RectsEqual(project.Extent(), MakeRectFromSides(800, 150, 500, 450)));
    EXPECT_EQ(project.TagReader(), data.get());
    EXPECT_GT(MapLoadStartMs(), 0);
    EXPECT_GE(MapLoadEndMs(), MapLoadStartMs());
    ExpectConsistent();
}

// The ring repeats its first point at the end. The area of layer 30 drops that closing point,
// while the street of layer 6 keeps all four. Layer 19 shows that an immediately repeated point is
// merged into one.
TEST_F(GisLoaderTest, AreasDropTheirClosingPointStreetsKeepIt)
{
    const QList<Point> ring{{800, 200}, {800, 300}, {700, 300}, {800, 200}};
    MapDatabaseBuilder builder;
    builder.AddObject(1, 30, ring);
    builder.AddObject(2, 6, ring);
    builder.AddObject(3, 19, {{800, 200}, {800, 200}, {700, 300}});
    Load(builder);
    // Without layer rows the objects come by code.
    ASSERT_EQ(project.ObjectCount(), 3);
    EXPECT_EQ(PointsOf(0), (Points{{800, 200}, {800, 300}, {700, 300}}));
    EXPECT_EQ(PointsOf(1), (Points{{800, 200}, {800, 300}, {700, 300}, {800, 200}}));
    EXPECT_EQ(PointsOf(2), (Points{{800, 200}, {700, 300}}));
}

// Each count gets its own database and data module, connected through setBeforeConnect. The object
// rows still become objects; only their points are missing.
TEST_F(GisLoaderTest, WithoutExactlyOneMainRecordObjectsHaveNoPoints)
{
    for (int mainRecords : {0, 2}) {
        SCOPED_TRACE(mainRecords);
        test::TempDatabase fresh;
        MapDatabaseBuilder builder;
        builder.AddObject(1, 30, {{800, 200}, {800, 300}});
        builder.AddObject(2, 6, {{800, 200}, {800, 300}});
        builder.SetMainRecordCount(mainRecords);
        builder.Write(fresh.connection());

        TData module;
        module.ibdGis.setBeforeConnect(test::ConnectTo(fresh.path()));
        module.Connect();
        TGisProject map;
        TTransInfo index;
        LoadMap(&map, module, index);
        ASSERT_EQ(map.ObjectCount(), 2);
        EXPECT_EQ(map.GetObject(0)->PointCount(), 0);
        EXPECT_EQ(map.GetObject(1)->PointCount(), 0);
    }
}

// Nothing was added to the blob, so it has no bytes. A 10-byte slice at offset 0 and an empty
// slice at offset 50 both load with no points and no exception.
TEST_F(GisLoaderTest, AnEmptyBlobGivesNoPointsAndNoError)
{
    MapDatabaseBuilder builder;
    builder.AddObjectRow(1, 30, 0, 10);
    builder.AddObjectRow(2, 30, 50, 0);
    Load(builder);
    ASSERT_EQ(project.ObjectCount(), 2);
    EXPECT_EQ(project.GetObject(0)->PointCount(), 0);
    EXPECT_EQ(project.GetObject(1)->PointCount(), 0);
}

// A stored (uncompressed) deflate stream without its zlib header: a cut copy still inflates to the
// bytes before the cut.
QByteArray StoredSlice(const QByteArray &data)
{
    // Level 0 makes compress2 emit stored blocks, so the data appears verbatim after a 5-byte
    // block header. The buffer is sized by compressBound and then shrunk to the length actually
    // written.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              static_cast<uLong>(data.size()), 0);
    out.resize(static_cast<qsizetype>(size));
    // Dropping the 2-byte zlib header leaves the raw deflate stream the loader reads.
    return out.mid(2);
}

TEST_F(GisLoaderTest, BrokenSlicesDecodeWhatCameOut)
{
    // Header, count 20, then 20 entries of 5 bytes: offsets (i, i) from the top-left corner.
    QByteArray record("\x05\x14\x00", 3);
    // Each entry is a zero flag byte, then A and B as two little-endian bytes each, both equal to
    // i.
    for (int i = 1; i <= 20; ++i)
        record.append(QByteArray("\x00", 1))
            .append(static_cast<char>(i))
            .append('\0')
            .append(static_cast<char>(i))
            .append('\0');

    MapDatabaseBuilder builder;
    // Cut after 3 header bytes, 10 entries and the flag and low byte of A of entry 11.
    const QByteArray cut = StoredSlice(record).left(5 + 3 + 50 + 2);
    builder.AddObjectRow(1, 15, builder.AddRawSlice(cut), cut.size());
    // Not a deflate stream at all.
    const QByteArray garbage("\xFF\xFE\xFD\xFC", 4);
    // Four bytes that do not form a deflate stream give an object with no points and no exception.
    builder.AddObjectRow(2, 15, builder.AddRawSlice(garbage), garbage.size());
    // A whole slice after the broken ones still loads.
    builder.AddObject(3, 15, {{800, 200}, {700, 300}});
    Load(builder);

    ASSERT_EQ(project.ObjectCount(), 3);
    Points expected;
    // The expected points show that A adds to Y from 100 and B subtracts from X from 900, e.g. i =
    // 3 gives (897, 103).
    for (int i = 1; i <= 10; ++i)
        expected.emplace_back(900 - i, 100 + i);
    expected.emplace_back(900, 111); // entry 11: A's low byte only, B missing
    // The nine missing entries all decode to the corner (900, 100) and are merged into a single
    // point, as in the ring test above.
    expected.emplace_back(900, 100); // entries 12 to 20: the top-left corner
    EXPECT_EQ(PointsOf(0), expected);
    EXPECT_TRUE(PointsOf(1).empty());
    EXPECT_EQ(PointsOf(2), (Points{{800, 200}, {700, 300}}));
}

struct BadSlice
{
    const char *name;
    qint64 offset; // from the end of the blob when fromEnd
    bool fromEnd;
    qint64 length;
};

TEST_F(GisLoaderTest, ASliceOutsideTheBlobEndsTheLoadNamingTheObject)
{
    // Offsets are measured against the blob as it stands once the four real objects are added: one
    // byte past its end, two bytes before its end with ten bytes asked for, a length of -1 and an
    // offset of -5.
    const BadSlice cases[] = {
        {"offset past the end", 1, true, 5},
        {"length past the end", -2, true, 10},
        {"negative length", 0, false, -1},
        {"negative offset", -5, false, 3},
    };
    for (const BadSlice &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDatabase fresh;
        MapDatabaseBuilder builder;
        builder.AddObject(1, 30, {{800, 200}, {800, 300}});
        builder.AddObject(2, 30, {{700, 200}, {700, 300}});
        builder.AddObject(3, 36, {{600, 200}, {600, 300}});
        // Code 5000 sorts after 4711, so it is never reached; only 1, 2 and 3 load.
        builder.AddObject(5000, 30, {{500, 200}, {500, 300}});
        const qint64 offset = c.fromEnd ? builder.blob().size() + c.offset : c.offset;
        builder.AddObjectRow(4711, 30, offset, c.length);
        builder.Write(fresh.connection());

        TData module;
        module.ibdGis.setBeforeConnect(test::ConnectTo(fresh.path()));
        module.Connect();
        RecordingBar bar;
        TGisProject map;
        TTransInfo index;
        try {
            LoadMap(&map, module, index);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("4711")), -1) << error.what();
        }
        // Without layer rows the objects come by code: 1, 2 and 3 were read before 4711.
        ASSERT_EQ(map.ObjectCount(), 3);
        for (int i = 0; i < map.ObjectCount(); ++i) {
            ASSERT_NE(map.GetObject(i), nullptr);
            EXPECT_EQ(map.GetObject(i)->Code(), i + 1);
        }
        // Objects read before the error stay filed in their layers.
        EXPECT_EQ(map.Layers().LayerObjectCount(30) + map.Layers().LayerObjectCount(36), 3);
        // The route read before the error, object 3 in slot 2, is already in the transport index.
        ASSERT_EQ(index.MarshCount(), 1);
        EXPECT_EQ(index.GetMarsh(0)->Marsh, map.GetObject(2));
        EXPECT_FALSE(map.Busy());
        EXPECT_FALSE(MapLoading());
        // Even after the error the bar is moved to its maximum.
        EXPECT_EQ(bar.position, bar.maximum);
        EXPECT_GT(bar.maximum, 0);

        // The loading flag was cleared: another load runs and meets the same row.
        TGisProject again;
        EXPECT_THROW(LoadMap(&again, module, index), std::runtime_error);
    }
}

// A record whose header declares count points, with two real entries behind it.
QByteArray RecordDeclaring(qint64 count)
{
    // Header byte 0x15, the count as four little-endian bytes, then two entries giving offsets (1,
    // 1) and (2, 2).
    QByteArray record("\x15", 1);
    for (int i = 0; i < 4; ++i)
        record.append(static_cast<char>((count >> (8 * i)) & 0xFF));
    return record + QByteArray("\x00\x01\x00\x01\x00\x00\x02\x00\x02\x00", 10);
}

TEST_F(GisLoaderTest, AnObjectDeclaringTooManyPointsEndsTheLoadNamingIt)
{
    MapDatabaseBuilder builder;
    builder.AddObject(1, 30, {{800, 200}, {800, 300}});
    // A count exactly at GisMaxObjectPoints loads, while 200 million ends the load. The message
    // must name both the object code and the count.
    builder.AddObjectRecord(2, 30, RecordDeclaring(GisMaxObjectPoints));
    builder.AddObjectRecord(4711, 30, RecordDeclaring(200'000'000));
    builder.AddObject(5000, 30, {{500, 200}, {500, 300}});
    builder.Write(db.connection());
    Connect();
    try {
        LoadMap(&project, *data, transport);
        ADD_FAILURE() << "no error";
    } catch (const TGisPointLimitError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("4711"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("200000000"))) << error.what();
    }
    // The rows before it loaded; a count at the limit is no error.
    ASSERT_EQ(project.ObjectCount(), 2);
    // The two real entries give (899, 101) and (898, 102); the declared entries with no bytes
    // behind them give the corner once.
    EXPECT_EQ(PointsOf(1), (Points{{899, 101}, {898, 102}, {900, 100}}));
    ExpectConsistent();
}

TEST_F(GisLoaderTest, RowsSharingOneSliceCannotMultiplyItsPointsWithoutBound)
{
    // One slice that declares the most points one object may have, named by every row.
    MapDatabaseBuilder builder;
    const QByteArray slice = PointRecordWriter::deflateWithoutHeader(RecordDeclaring(GisMaxObjectPoints));
    const qint32 offset = builder.AddRawSlice(slice);
    // Rows that fit under the map-wide limit. If GisMaxMapPoints were ten times
    // GisMaxObjectPoints, rows 100 to 109 would load and row 110 would be the one named.
    const int allowed = static_cast<int>(GisMaxMapPoints / GisMaxObjectPoints);
    // Three extra rows, so rows remain after the one that fails.
    for (int i = 0; i < allowed + 3; ++i)
        builder.AddObjectRow(100 + i, 30, offset, slice.size());
    builder.Write(db.connection());
    Connect();
    try {
        LoadMap(&project, *data, transport);
        ADD_FAILURE() << "no error";
    } catch (const TGisPointLimitError &error) {
        EXPECT_TRUE(error.message().contains(QString::number(100 + allowed))) << error.what();
        EXPECT_TRUE(error.message().contains(QString::number(GisMaxMapPoints))) << error.what();
    }
    EXPECT_EQ(project.ObjectCount(), allowed);
    ExpectConsistent();
}

class GisLoaderRowsTest : public GisLoaderTest
{
protected:
    // A route and two stops, then areas of layer 99 up to the given number of object rows.
    void WriteRows(int rows)
    {
        MapDatabaseBuilder builder;
        builder.AddLayer(36, 1, 14);
        builder.AddLayer(37, 2, 15);
        builder.AddLayer(99, 3, 2);
        builder.AddObject(900, 36, {{800, 200}, {700, 300}});
        builder.AddTag(900, TagTransportKind, QStringLiteral("Трамвай"));
        builder.AddTag(900, TagRouteNumber, QStringLiteral("7"));
        builder.AddObject(801, 37, {{800, 200}});
        builder.AddObject(802, 37, {{700, 300}});
        // Linked 802 first, then 801. With stops indexed by code, 801 at 0 and 802 at 1, the
        // route's list becomes {1, 0}, following the link order.
        builder.AddLink(1, 900, 802);
        builder.AddLink(1, 900, 801);
        // Adding the route and its two stops makes rows object rows in all; the main record adds
        // one more database row.
        for (int i = 0; i < rows - 3; ++i)
            builder.AddObject(10000 + i, 99, {{500 + i % 100, 200}, {500, 300}, {400, 300}});
        builder.Write(db.connection());
        Connect();
    }
};

TEST_F(GisLoaderRowsTest, AbortEndsTheLoadAfterTheCurrentRow)
{
    WriteRows(450);
    RecordingBar bar;
    TGisProject other;
    TTransInfo otherIndex;
    bar.onPosition = [&](int position) {
        if (position == 200) {
            EXPECT_TRUE(MapLoading());
            EXPECT_TRUE(project.Busy());
            // A second load while one runs returns at once.
            LoadMap(&other, *data, otherIndex);
            // The load ends after the current row, so 199 objects exist, and the stop links are
            // still read.
            RequestLoadAbort();
        }
    };
    LoadMap(&project, *data, transport);

    // Row 1 is the main record: rows 2 to 200 became objects.
    EXPECT_EQ(project.ObjectCount(), 199);
    ExpectConsistent();
    EXPECT_EQ(bar.position, bar.maximum);
    // 450 object rows plus the main record.
    EXPECT_EQ(bar.maximum, 451);
    // The nested call returned without filling other: it has no objects and still only one style.
    EXPECT_EQ(other.ObjectCount(), 0);
    EXPECT_EQ(other.StyleCount(), 1);
    // The stop lists were still read for what was loaded.
    ASSERT_EQ(transport.MarshCount(), 1);
    EXPECT_EQ(transport.GetMarsh(0)->OstIdx, (std::vector<int>{1, 0}));
    ClearLoadAbortRequest();
}

TEST_F(GisLoaderRowsTest, ProgressEveryTwoHundredRowsAndEventsDuringTheLoad)
{
    WriteRows(450);
    RecordingBar bar;
    bool ranDuringLoad = false;
    // A zero-delay timer fires only if events are processed; it records whether the load was still
    // running at that moment.
    QTimer::singleShot(0, [&ranDuringLoad] { ranDuringLoad = MapLoading(); });
    RequestLoadAbort(); // a request left from before is cleared by the load
    LoadMap(&project, *data, transport);
    EXPECT_TRUE(ranDuringLoad);
    // A position every 200 database rows, then a final one at the total of 451.
    EXPECT_EQ(bar.positions, (std::vector<int>{200, 400, 451}));
    EXPECT_EQ(project.ObjectCount(), 450);
    ExpectConsistent();
}

TEST_F(GisLoaderRowsTest, RoutesAndStopsGoToTheTransportIndex)
{
    WriteRows(3);
    transport.AddOst(nullptr); // left from an earlier load: emptied first
    LoadMap(&project, *data, transport);
    ASSERT_EQ(transport.OstCount(), 2);
    EXPECT_EQ(transport.GetOst(0)->Ost->Code(), 801);
    EXPECT_EQ(transport.GetOst(1)->Ost->Code(), 802);
    ASSERT_EQ(transport.MarshCount(), 1);
    EXPECT_EQ(transport.GetMarsh(0)->Marsh->Code(), 900);
    // Kinds lists the transport kind text taken from tag 19 of the route.
    EXPECT_EQ(transport.Kinds, QStringList{QStringLiteral("Трамвай")});
    EXPECT_EQ(transport.GetMarsh(0)->OstIdx, (std::vector<int>{1, 0}));
}

TEST_F(GisLoaderTest, LinkRouteStopsSkipsUnknownStopsAndOtherLinkTypes)
{
    MapDatabaseBuilder builder;
    builder.AddObject(900, 36, {{800, 200}, {700, 300}});
    builder.AddObject(901, 36, {{800, 200}, {700, 300}});
    builder.AddTag(900, TagRouteNumber, QStringLiteral("1"));
    builder.AddTag(901, TagRouteNumber, QStringLiteral("2"));
    for (int stop : {801, 802, 803})
        builder.AddObject(stop, 37, {{500, 200}});
    builder.AddLink(1, 900, 803);
    builder.AddLink(1, 900, 999); // not a loaded stop
    builder.AddLink(1, 900, 801);
    builder.AddLink(2, 900, 802); // another link type
    builder.AddLink(1, 901, 802);
    Load(builder);
    ASSERT_EQ(transport.MarshCount(), 2);
    // Route 900 gets 803, then 801, as {2, 0}. The unknown stop 999 and the type-2 link add
    // nothing.
    EXPECT_EQ(transport.GetMarsh(0)->OstIdx, (std::vector<int>{2, 0}));
    EXPECT_EQ(transport.GetMarsh(1)->OstIdx, (std::vector<int>{1}));

    // Read again after the lists were changed by hand.
    transport.GetMarsh(0)->OstIdx = {1, 1, 1};
    // LinkRouteStops replaces each list rather than appending to it, so the edited {1, 1, 1} goes
    // back to {2, 0}.
    LinkRouteStops(&project, *data, transport);
    EXPECT_EQ(transport.GetMarsh(0)->OstIdx, (std::vector<int>{2, 0}));
}

TEST(GisLoaderWithoutProject, ReturnsAtOnce)
{
    // With no project LoadMap throws nothing and leaves the loading flag clear.
    EXPECT_NO_THROW(LoadMap(nullptr));
    EXPECT_FALSE(MapLoading());
}

} // namespace

#include "map/TransInfo.h"

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int TagRouteNumber = 18;
constexpr int TagTransportKind = 19;

class MemoryTagReader : public TGisTagReader
{
public:
    std::map<std::pair<int, int>, QString> tags; // (object code, tag code) → value

    QString ReadTag(int objCode, int taCode, int, int) override
    {
        const auto it = tags.find({objCode, taCode});
        return it == tags.end() ? QString() : it->second;
    }
    StreetName ReadStreetName(int) override { return {}; }
};

class TransInfoTest : public ::testing::Test
{
protected:
    TransInfoTest() { project.SetTagReader(&reader); }

    TGisMarsh *AddRoute(int code, const QString &kind, const QString &number,
                        const TGisPointArray &points = {})
    {
        reader.tags[{code, TagTransportKind}] = kind;
        reader.tags[{code, TagRouteNumber}] = number;
        auto route = std::make_unique<TGisMarsh>(&project);
        route->SetCode(code);
        route->SetLayerCode(36);
        for (const TGisPoint &p : points)
            route->AddPoint(p);
        TGisMarsh *raw = route.get();
        project.SetObject(-1, std::move(route));
        index.AddMarsh(raw);
        return raw;
    }

    TGisOst *AddStop(int code, const TGisPoint &at)
    {
        auto stop = std::make_unique<TGisOst>(&project);
        stop->SetCode(code);
        stop->SetLayerCode(37);
        stop->AddPoint(at);
        TGisOst *raw = stop.get();
        project.SetObject(-1, std::move(stop));
        index.AddOst(raw);
        return raw;
    }

    std::vector<int> RouteCodes() const
    {
        std::vector<int> codes;
        for (const MarshRec &route : index.Marshes)
            codes.push_back(route.Marsh->Code());
        return codes;
    }

    std::vector<int> StopCodesOf(int routeIndex) const
    {
        std::vector<int> codes;
        for (int stop : index.GetMarsh(routeIndex)->OstIdx)
            codes.push_back(index.GetOst(stop)->Ost->Code());
        return codes;
    }

    MemoryTagReader reader;
    TGisProject project;
    TTransInfo index;
};

TEST_F(TransInfoTest, AddKindNormalisesAndKeepsFirstAppearanceOrder)
{
    struct Case
    {
        QString text;
        int index;
    };
    const Case cases[] = {
        {QStringLiteral("  трамвай "), 0},
        {QStringLiteral("ТРАМВАЙ"), 0},
        {QStringLiteral("маршрутне ТАКСІ"), 1},
        {QStringLiteral("Маршрутне таксі"), 1},
        {QStringLiteral("Трамвай"), 0},
        {QString(), 2},
        {QStringLiteral("   "), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(index.AddKind(c.text), c.index);
    }
    EXPECT_EQ(index.Kinds,
              QStringList({QStringLiteral("Трамвай"), QStringLiteral("Маршрутне таксі"), QString()}));
}

TEST_F(TransInfoTest, RoutesOrderByKindTextThenNumberNotByNumberText)
{
    AddRoute(1, QStringLiteral("Маршрутне таксі"), QStringLiteral("100"));
    AddRoute(2, QStringLiteral("Трамвай"), QStringLiteral("3"));
    AddRoute(3, QStringLiteral("Маршрутне таксі"), QStringLiteral("5"));
    AddRoute(4, QStringLiteral("Маршрутне таксі"), QStringLiteral("12а"));
    AddRoute(5, QStringLiteral("Автобус"), QStringLiteral("7"));

    EXPECT_EQ(RouteCodes(), (std::vector<int>{5, 3, 4, 1, 2}));
    // Kinds keep the order in which routes of them were loaded.
    EXPECT_EQ(index.Kinds, QStringList({QStringLiteral("Маршрутне таксі"), QStringLiteral("Трамвай"),
                                        QStringLiteral("Автобус")}));
    EXPECT_EQ(index.GetMarsh(0)->KindIndex, 2);
    EXPECT_EQ(index.GetMarsh(1)->KindIndex, 0);
    EXPECT_EQ(index.GetMarsh(4)->KindIndex, 1);
    EXPECT_TRUE(index.GetMarsh(0)->OstIdx.empty());
}

TEST_F(TransInfoTest, EqualKindAndNumberKeepLoadOrder)
{
    AddRoute(1, QStringLiteral("Трамвай"), QStringLiteral("5"));
    AddRoute(2, QStringLiteral("Трамвай"), QStringLiteral("5б"));
    AddRoute(3, QStringLiteral("Трамвай"), QStringLiteral("5"));
    AddRoute(4, QStringLiteral("Трамвай"), QStringLiteral("без номера"));
    AddRoute(5, QStringLiteral("Трамвай"), QStringLiteral("ночной"));
    EXPECT_EQ(RouteCodes(), (std::vector<int>{4, 5, 1, 2, 3}));
}

TEST_F(TransInfoTest, KindsDifferingInCaseOrSpacesShareANodeButSortApart)
{
    AddRoute(1, QStringLiteral("трамвай "), QStringLiteral("1"));
    AddRoute(2, QStringLiteral("Трамвай"), QStringLiteral("9"));
    AddRoute(3, QStringLiteral("трамвай "), QStringLiteral("2"));
    AddRoute(4, QStringLiteral("Трамвай"), QStringLiteral("3"));
    // Upper-case letters come first in the code page.
    EXPECT_EQ(RouteCodes(), (std::vector<int>{4, 2, 1, 3}));
    ASSERT_EQ(index.Kinds.size(), 1);
    for (const MarshRec &route : index.Marshes)
        EXPECT_EQ(route.KindIndex, 0);
}

TEST_F(TransInfoTest, KindTextsCompareByTheirCodePageBytes)
{
    // "і" (0xB3) sorts before every Russian letter in Windows-1251, unlike in Unicode.
    AddRoute(1, QStringLiteral("Таксу"), QStringLiteral("1"));
    AddRoute(2, QStringLiteral("Таксі"), QStringLiteral("1"));
    EXPECT_EQ(RouteCodes(), (std::vector<int>{2, 1}));
}

TEST_F(TransInfoTest, LookupsAndRangeChecks)
{
    TGisOst *a = AddStop(70, MakePoint(0, 0));
    TGisOst *b = AddStop(71, MakePoint(1, 1));
    TGisOst *twin = AddStop(70, MakePoint(2, 2));
    TGisOst stranger(&project);

    EXPECT_EQ(index.IndexOfOst(a), 0);
    EXPECT_EQ(index.IndexOfOst(b), 1);
    EXPECT_EQ(index.IndexOfOst(twin), 2);
    EXPECT_EQ(index.IndexOfOst(&stranger), -1);
    EXPECT_EQ(index.IndexOfOst(nullptr), -1);
    EXPECT_EQ(index.IndexOfOstCode(70), 0);
    EXPECT_EQ(index.IndexOfOstCode(71), 1);
    EXPECT_EQ(index.IndexOfOstCode(72), -1);

    AddRoute(1, QStringLiteral("Трамвай"), QStringLiteral("1"));
    EXPECT_EQ(index.MarshCount(), 1);
    EXPECT_NE(index.GetMarsh(0), nullptr);
    EXPECT_EQ(index.GetMarsh(1), nullptr);
    EXPECT_EQ(index.GetMarsh(-1), nullptr);
    EXPECT_EQ(index.GetOst(3), nullptr);
    EXPECT_EQ(index.GetOst(-1), nullptr);
    EXPECT_EQ(index.GetOst(2)->Ost, twin);

    index.Clear();
    EXPECT_EQ(index.MarshCount(), 0);
    EXPECT_EQ(index.OstCount(), 0);
    EXPECT_TRUE(index.Kinds.isEmpty());
}

// The program loads the map and relinks the route stops through the map data module without
// naming an index: both must reach the one index the transport tree and the stop searches read,
// and a new load must replace what an earlier one put there.
class TransInfoInstanceTest : public test::DatabaseTest
{
protected:
    void SetUp() override
    {
        test::MapDatabaseBuilder builder;
        builder.AddLayer(36, 1, 14);
        builder.AddLayer(37, 2, 15);
        builder.AddObject(900, 36, {{800, 200}, {700, 300}});
        builder.AddTag(900, TagTransportKind, QStringLiteral("Автобус"));
        builder.AddTag(900, TagRouteNumber, QStringLiteral("12"));
        builder.AddObject(801, 37, {{800, 200}});
        builder.AddObject(802, 37, {{700, 300}});
        builder.AddLink(1, 900, 802);
        builder.AddLink(1, 900, 801);
        builder.Write(db.connection());
        data.ibdGis.setBeforeConnect(test::ConnectTo(db.path()));
        data.Connect();
        ASSERT_EQ(TData::instance(), &data);
    }
    // The index refers to objects of the projects below.
    void TearDown() override { TTransInfo::Instance().Clear(); }

    static std::vector<int> StopCodesOfFirstRoute()
    {
        const TTransInfo &shared = TTransInfo::Instance();
        std::vector<int> codes;
        for (int stop : shared.GetMarsh(0)->OstIdx)
            codes.push_back(shared.GetOst(stop)->Ost->Code());
        return codes;
    }

    TData data;
};

TEST_F(TransInfoInstanceTest, TheProgramsLoadAndRelinkShareOneIndex)
{
    TTransInfo &shared = TTransInfo::Instance();
    TGisProject first;
    LoadMap(&first);
    ASSERT_EQ(shared.MarshCount(), 1);
    ASSERT_EQ(shared.OstCount(), 2);
    EXPECT_EQ(shared.GetMarsh(0)->Marsh, first.GetObject(first.IndexOfObjectCode(900)));
    EXPECT_EQ(shared.GetOst(0)->Ost, first.GetObject(first.IndexOfObjectCode(801)));
    EXPECT_EQ(shared.Kinds, QStringList{QStringLiteral("Автобус")});
    EXPECT_EQ(StopCodesOfFirstRoute(), (std::vector<int>{802, 801}));

    // The relink reads the links into the same index.
    shared.GetMarsh(0)->OstIdx.clear();
    LinkRouteStops(&first);
    EXPECT_EQ(StopCodesOfFirstRoute(), (std::vector<int>{802, 801}));

    // Loading again (another project) replaces the entries: nothing of the first project stays.
    TGisProject second;
    LoadMap(&second);
    ASSERT_EQ(shared.MarshCount(), 1);
    ASSERT_EQ(shared.OstCount(), 2);
    EXPECT_EQ(shared.GetMarsh(0)->Marsh, second.GetObject(second.IndexOfObjectCode(900)));
    EXPECT_EQ(shared.GetOst(1)->Ost, second.GetObject(second.IndexOfObjectCode(802)));
    EXPECT_EQ(shared.Kinds.size(), 1);
}

// --- Stops from the geometry ---

// A square block 100 × 100 map units; p(h, v) gives horizontal h and vertical v.
TGisPoint P(double horizontal, double vertical)
{
    return MakePoint(vertical, horizontal);
}

// Counter-clockwise on a north-up map: east along the south side, then north, west and south.
const TGisPointArray kCounterClockwise{P(0, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0)};
const TGisPointArray kClockwise{P(0, 0), P(0, 100), P(100, 100), P(100, 0), P(0, 0)};

// A closed route's stop list read as a cycle: rotated to start at its smallest code.
std::vector<int> AsCycle(std::vector<int> codes)
{
    std::rotate(codes.begin(), std::min_element(codes.begin(), codes.end()), codes.end());
    return codes;
}

class MatchRouteStopsTest : public TransInfoTest
{
protected:
    // One stop just outside each corner: on the right-hand side of a counter-clockwise trip.
    void AddCornerStops()
    {
        AddStop(501, P(105, -5));  // south-east
        AddStop(502, P(105, 105)); // north-east
        AddStop(503, P(-5, 105));  // north-west
        AddStop(504, P(-5, -5));   // south-west
        AddStop(599, P(50, 50));   // inside the block: left-hand side, never caught
    }
};

TEST_F(MatchRouteStopsTest, BothDrawingDirectionsGiveTheSameOrder)
{
    AddCornerStops();
    AddRoute(1, QStringLiteral("Автобус"), QStringLiteral("1"), kCounterClockwise);
    AddRoute(2, QStringLiteral("Автобус"), QStringLiteral("2"), kClockwise);
    AddRoute(3, QStringLiteral("Автобус"), QStringLiteral("3"), {P(0, 100), P(100, 100), P(100, 0), P(0, 0)});
    index.MatchRouteStops(project);
    EXPECT_EQ(StopCodesOf(0), (std::vector<int>{504, 501, 502, 503}));
    // The closing point of a ring goes before it is turned round, so the trip starts elsewhere.
    EXPECT_EQ(AsCycle(StopCodesOf(1)), AsCycle(StopCodesOf(0)));
    // An open clockwise route that ends where the other starts gives exactly the same list.
    EXPECT_EQ(StopCodesOf(2), (std::vector<int>{504, 501, 502, 503}));
}

TEST_F(MatchRouteStopsTest, ExceptionRoutesKeepTheirDrawnDirection)
{
    AddCornerStops();
    // Clockwise, taken as drawn: the right-hand side is now inside the block.
    AddRoute(1, QStringLiteral("Трамвай"), QStringLiteral("4"), kClockwise);
    AddRoute(2, QStringLiteral("Трамвай"), QStringLiteral("5"), kClockwise);
    index.MatchRouteStops(project);
    EXPECT_EQ(AsCycle(StopCodesOf(1)), (std::vector<int>{501, 502, 503, 504}));
    EXPECT_TRUE(StopCodesOf(0).empty());

    EXPECT_TRUE(TTransInfo::IsExceptionRoute(QStringLiteral("Трамвай"), 16));
    EXPECT_TRUE(TTransInfo::IsExceptionRoute(QStringLiteral("Швидкісний трамвай"), 1));
    EXPECT_TRUE(TTransInfo::IsExceptionRoute(QStringLiteral("Маршрутне таксі"), 306));
    EXPECT_FALSE(TTransInfo::IsExceptionRoute(QStringLiteral("Маршрутне таксі"), 307));
    EXPECT_FALSE(TTransInfo::IsExceptionRoute(QStringLiteral("трамвай"), 4));
}

TEST_F(MatchRouteStopsTest, AStopCaughtAtSuccessiveVerticesIsAddedOnce)
{
    // Vertices 8 units apart on the south side: their search boxes overlap around (55, -5).
    AddStop(601, P(55, -5));
    AddRoute(1, QStringLiteral("Автобус"), QStringLiteral("1"),
             {P(0, 0), P(50, 0), P(58, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 0)});
    index.MatchRouteStops(project);
    EXPECT_EQ(StopCodesOf(0), (std::vector<int>{601}));
}

TEST_F(MatchRouteStopsTest, RoutesOfThreePointsOrFewerGetNoStops)
{
    AddStop(701, P(105, -5));
    AddRoute(1, QStringLiteral("Автобус"), QStringLiteral("1"), {P(0, 0), P(100, 0), P(100, 100)});
    index.GetMarsh(0)->OstIdx = {0};
    index.MatchRouteStops(project);
    EXPECT_TRUE(index.GetMarsh(0)->OstIdx.empty());
}

} // namespace

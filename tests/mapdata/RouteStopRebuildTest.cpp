#include "mapdata/RouteStopRebuild.h"

#include "base/StartupLog.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int TagRouteNumber = 18;
constexpr int TagTransportKind = 19;

// One link row as stored.
struct LinkRow
{
    int Code = 0;
    int Type = 0;
    int From = 0;
    int To = 0;
    bool PosNull = false;
    bool ThirdNull = false;
    friend bool operator==(const LinkRow &, const LinkRow &) = default;
};

void PrintTo(const LinkRow &row, std::ostream *out)
{
    *out << "{" << row.Code << ", type " << row.Type << ", " << row.From << " -> " << row.To << "}";
}

// A block of streets, horizontal 200..300 and vertical 500..600, walked round by five routes, with
// a stop 7 units outside and one 7 units inside each corner.
//
// Stops outside: 811 south-west, 812 south-east, 813 north-east, 814 north-west.
// Stops inside:  821 south-west, 822 south-east, 823 north-east, 824 north-west.
class RouteStopRebuildTest : public test::DatabaseTest
{
protected:
    using Point = test::MapDatabaseBuilder::Point;
    static constexpr Point SW{500, 200}, SE{500, 300}, NE{600, 300}, NW{600, 200};

    void SetUp() override
    {
        ClearStartupLog();
        test::MapDatabaseBuilder city({100, 900, 500, 300});
        city.AddLayer(36, 1, 14);
        city.AddLayer(37, 2, 15);
        const auto route = [&city](int code, const QString &kind, const QString &number,
                                   const QList<Point> &points) {
            city.AddObject(code, 36, points);
            city.AddTag(code, TagTransportKind, kind);
            city.AddTag(code, TagRouteNumber, number);
        };
        // Counter-clockwise on the north-up map, and clockwise over the same streets.
        route(900, QStringLiteral("Автобус"), QStringLiteral("1"), {SW, SE, NE, NW, SW});
        route(901, QStringLiteral("Автобус"), QStringLiteral("2"), {SW, NW, NE, SE, SW});
        // Three points: no stops.
        route(903, QStringLiteral("Автобус"), QStringLiteral("3"), {SW, SE, NE});
        // Clockwise: tram 4 is taken as drawn, tram 5 is turned round.
        route(902, QStringLiteral("Трамвай"), QStringLiteral("4"), {SW, NW, NE, SE, SW});
        route(904, QStringLiteral("Трамвай"), QStringLiteral("5"), {SW, NW, NE, SE, SW});
        const std::map<int, Point> stops{
            {811, {493, 193}}, {812, {493, 307}}, {813, {607, 307}}, {814, {607, 193}},
            {821, {507, 207}}, {822, {507, 293}}, {823, {593, 293}}, {824, {593, 207}},
        };
        for (const auto &[code, at] : stops)
            city.AddObject(code, 37, {at});
        // Links as an earlier rebuild might have left them, and a link of another type.
        city.AddLink(1, 900, 813);
        city.AddLink(1, 900, 811);
        city.AddLink(1, 902, 811);
        city.AddLink(2, 900, 822);
        city.Write(db.connection());

        data = std::make_unique<TData>();
        data->ibdGis.setBeforeConnect(test::ConnectTo(db.path()));
        data->Connect();
        LoadMap(&project, *data, transport);
        ASSERT_EQ(transport.MarshCount(), 5);
    }

    void TearDown() override { ClearStartupLog(); }

    // Every link row, read through the fixture's own connection (what another program would see).
    std::vector<LinkRow> StoredLinks()
    {
        db::Transaction transaction(db.connection());
        db::Query query(db.connection(), transaction);
        query.setSql(QStringLiteral("select * from OBJ_LINKS order by OBL_CODE"));
        query.open();
        std::vector<LinkRow> rows;
        for (bool more = query.first(); more; more = query.next()) {
            rows.push_back({static_cast<int>(query.fieldByName(QStringLiteral("OBL_CODE")).asInt()),
                            static_cast<int>(query.fieldByName(QStringLiteral("OBL_TYPE")).asInt()),
                            static_cast<int>(query.fieldByName(QStringLiteral("OBJ_CODE_1")).asInt()),
                            static_cast<int>(query.fieldByName(QStringLiteral("OBJ_CODE_2")).asInt()),
                            query.fieldByName(QStringLiteral("OBL_POS")).isNull(),
                            query.fieldByName(QStringLiteral("OBJ_CODE_3")).isNull()});
        }
        return rows;
    }

    // Route → its stop codes, from the stored type-1 links in the order of their codes.
    std::map<int, std::vector<int>> StoredStops()
    {
        std::map<int, std::vector<int>> stops;
        for (const LinkRow &row : StoredLinks()) {
            if (row.Type == 1)
                stops[row.From].push_back(row.To);
        }
        return stops;
    }

    static std::map<int, std::vector<int>> IndexStops(const TTransInfo &index)
    {
        std::map<int, std::vector<int>> stops;
        for (const MarshRec &route : index.Marshes) {
            std::vector<int> &codes = stops[route.Marsh->Code()];
            for (const int i : route.OstIdx)
                codes.push_back(index.GetOst(i)->Ost->Code());
        }
        return stops;
    }

    std::unique_ptr<TData> data;
    TGisProject project;
    TTransInfo transport;
};

TEST_F(RouteStopRebuildTest, WritesTheMatchedStopsOfEveryRouteInRouteOrder)
{
    const std::vector<LinkRow> before = StoredLinks();
    const TRouteStopRebuild written = RebuildRouteStops(&project, *data, transport);
    EXPECT_EQ(written.Routes, 5);
    EXPECT_EQ(written.Links, 16);

    // Ordinary routes run counter-clockwise whichever way they were drawn and find the stops on
    // their right, outside the block; the exception tram keeps its clockwise drawing and finds the
    // stops inside; three points find nothing.
    const std::map<int, std::vector<int>> expected{
        {900, {811, 812, 813, 814}}, {901, {812, 813, 814, 811}}, {903, {}},
        {902, {821, 824, 823, 822}}, {904, {812, 813, 814, 811}},
    };
    std::map<int, std::vector<int>> stored = StoredStops();
    stored.try_emplace(903);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(IndexStops(transport), expected);

    // New rows come from the generator in index order (kind text, then number); position and the
    // third object stay empty; the link of the other type is untouched.
    const std::vector<LinkRow> after = StoredLinks();
    ASSERT_EQ(after.size(), 17u);
    EXPECT_EQ(after.front(), before.back());
    std::vector<int> routeOrder;
    for (std::size_t i = 1; i < after.size(); ++i) {
        EXPECT_GT(after[i].Code, after[i - 1].Code);
        EXPECT_TRUE(after[i].PosNull);
        EXPECT_TRUE(after[i].ThirdNull);
        if (routeOrder.empty() || routeOrder.back() != after[i].From)
            routeOrder.push_back(after[i].From);
    }
    EXPECT_EQ(routeOrder, (std::vector<int>{900, 901, 902, 904}));

    EXPECT_FALSE(data->ibtGisW.isActive());
    EXPECT_FALSE(data->ibtGis.isActive());
    EXPECT_EQ(StartupLogLines(),
              (QStringList{QStringLiteral("Перестроение связей маршрутов и остановок ..."),
                           QStringLiteral("Связи маршрутов и остановок: маршрутов 5, связей 16")}));
}

TEST_F(RouteStopRebuildTest, AnotherCopyKeepsItsStopsUntilItLoadsAgain)
{
    TData other;
    other.ibdGis.setBeforeConnect(test::ConnectTo(db.path()));
    other.Connect();
    TGisProject otherProject;
    TTransInfo otherIndex;
    LoadMap(&otherProject, other, otherIndex);
    const std::map<int, std::vector<int>> old = IndexStops(otherIndex);
    EXPECT_EQ(old.at(900), (std::vector<int>{813, 811}));

    RebuildRouteStops(&project, *data, transport);
    EXPECT_EQ(IndexStops(otherIndex), old);

    LoadMap(&otherProject, other, otherIndex);
    EXPECT_EQ(IndexStops(otherIndex), IndexStops(transport));
}

TEST_F(RouteStopRebuildTest, NothingWithoutAProject)
{
    const std::vector<LinkRow> before = StoredLinks();
    const TRouteStopRebuild written = RebuildRouteStops(nullptr, *data, transport);
    EXPECT_EQ(written.Routes, 0);
    EXPECT_EQ(StoredLinks(), before);
    EXPECT_TRUE(StartupLogLines().isEmpty());
}

// The database refuses a link to any stop listed in FAIL_STOPS, as a real constraint or a full disk
// would refuse one row in the middle of the rewrite.
class RouteStopRebuildFailureTest : public RouteStopRebuildTest
{
protected:
    void SetUp() override
    {
        db.execute(QStringList{
            QStringLiteral("create table FAIL_STOPS (CODE integer)"),
            QStringLiteral("create exception E_REFUSED_LINK 'link refused'"),
            QStringLiteral("create trigger OBJ_LINKS_REFUSE for OBJ_LINKS active before insert position 1 as "
                           "begin "
                           "  if (exists(select 1 from FAIL_STOPS where CODE = new.OBJ_CODE_2)) then "
                           "    exception E_REFUSED_LINK; "
                           "end"),
        });
        RouteStopRebuildTest::SetUp();
    }
};

TEST_F(RouteStopRebuildFailureTest, ARefusedInsertLeavesTheLinksAndTheStopListsAsTheyWere)
{
    // The third route written is the exception tram; its second stop is refused after nine rows
    // (four, four and one) went in.
    db.execute(QStringLiteral("insert into FAIL_STOPS (CODE) values (824)"));
    const std::vector<LinkRow> before = StoredLinks();
    const std::map<int, std::vector<int>> stopsBefore = IndexStops(transport);

    EXPECT_THROW(RebuildRouteStops(&project, *data, transport), db::Error);

    EXPECT_EQ(StoredLinks(), before);
    EXPECT_EQ(IndexStops(transport), stopsBefore);
    EXPECT_FALSE(data->ibtGisW.isActive());
    EXPECT_FALSE(data->ibqLin.isEditing());
    const QStringList log = StartupLogLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Связи маршрутов и остановок не изменены: ")))
        << log[1].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("link refused"))) << log[1].toStdString();

    // The connection is fit for the next attempt, which writes everything.
    db.execute(QStringLiteral("delete from FAIL_STOPS"));
    const TRouteStopRebuild written = RebuildRouteStops(&project, *data, transport);
    EXPECT_EQ(written.Links, 16);
    EXPECT_EQ(StoredStops().at(902), (std::vector<int>{821, 824, 823, 822}));
}

} // namespace

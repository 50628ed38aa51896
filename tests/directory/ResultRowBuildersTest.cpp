/*
 * Tests the builders that turn database queries and map objects into TGisResultRec rows for the
 * result list. The database fixture loads contacts, opens a query and passes it to BuildPredRows
 * or SearchRows, then checks each field a card shows, including empty blobs, closed queries and
 * rows that outlive their query. A parameterised suite pins down the StreetRowName rule, which is
 * then checked again on rows from the real search queries. MapRowsTest builds a TGisProject in
 * memory whose tag reader serves values from a map. It uses that project to check selection rows,
 * diagnostic labels and route stop rows.
 */
#include "directory/ResultRowBuilders.h"

#include "directory/SearchModes.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/TransInfo.h"
#include "tests/directory/DirectoryDatabase.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace Qt::StringLiterals;

class ResultRowBuildersTest : public test::DirectoryTest
{
protected:
    void SetUp() override
    {
        DirectoryTest::SetUp();
        // Contacts are loaded before every test because enterprise rows carry phone, fax, mail and
        // web taken from them.
        dm->LoadContacts();
    }
};

TEST_F(ResultRowBuildersTest, EnterpriseRowsCarryEverythingTheCardShows)
{
    dm->ibqStList.open();
    // The street list query holds three enterprises, and the rows come out in the asserted order:
    // the pharmacy, the cafe, then Лесное.
    const TGisResultArray rows = BuildPredRows(dm->ibqStList, *dm);
    ASSERT_EQ(rows.size(), 3u);

    const TGisResultRec &pharmacy = rows[0];
    EXPECT_EQ(pharmacy.Kind, rkPred);
    EXPECT_EQ(pharmacy.Name, u"Аптека № 5"_s);
    EXPECT_EQ(pharmacy.PredCode, 2);
    // The address joins the street, house, building and office parts with ", ".
    EXPECT_EQ(pharmacy.Address, u"ул. Шевченко, 12, корп. 2, оф. 5"_s);
    EXPECT_EQ(pharmacy.ObjCode, 201);
    EXPECT_FALSE(pharmacy.Marked);
    EXPECT_TRUE(pharmacy.HasInfo);
    EXPECT_FALSE(pharmacy.HasFoto);
    EXPECT_TRUE(pharmacy.Comment.isEmpty());
    EXPECT_TRUE(pharmacy.Phone.isEmpty() && pharmacy.Fax.isEmpty() && pharmacy.EMail.isEmpty() &&
                pharmacy.Web.isEmpty());
    // Each rubric entry pairs a rubric code with its name.
    EXPECT_EQ(pharmacy.Rubs, (std::vector<PredRubRec>{{21, u"Аптеки"_s}}));

    const TGisResultRec &cafe = rows[1];
    EXPECT_EQ(cafe.Name, u"Кафе «Ромашка»"_s);
    EXPECT_EQ(cafe.PredCode, 1);
    EXPECT_EQ(cafe.Address, u"ул. Шевченко, 12"_s);
    EXPECT_EQ(cafe.Comment, u"Вход со двора"_s);
    EXPECT_TRUE(cafe.Marked);
    EXPECT_TRUE(cafe.HasInfo);
    EXPECT_TRUE(cafe.HasFoto);
    EXPECT_EQ(cafe.Phone, u"111-11-11"_s);
    EXPECT_EQ(cafe.Fax, u"111-11-12"_s);
    EXPECT_EQ(cafe.EMail, u"cafe@example.org"_s);
    EXPECT_EQ(cafe.Web, u"www.cafe.example"_s);
    // By rubric name, whatever the positions say.
    EXPECT_EQ(cafe.Rubs, (std::vector<PredRubRec>{{11, u"Кафе"_s}, {12, u"Рестораны"_s}}));

    EXPECT_EQ(rows[2].Name, u"Кафе Лесное"_s);
    EXPECT_EQ(rows[2].ObjCode, 204);
    EXPECT_EQ(rows[2].EMail, u"les@example.org"_s);
    EXPECT_TRUE(rows[2].Phone.isEmpty());
}

TEST_F(ResultRowBuildersTest, EmptyArticlesAndPhotosGiveNoButtons)
{
    data->OpenPredsByDom(204);
    const TGisResultArray rows = BuildPredRows(data->ibqPByDSrch, *dm);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, u"Банк \"Надёжный\""_s);
    // HasInfo is false both for a zero-length INFO blob and for a row with no INFO.
    EXPECT_FALSE(rows[0].HasInfo); // an INFO blob of no bytes
    EXPECT_FALSE(rows[0].HasFoto);
    EXPECT_EQ(rows[0].Phone, u"333-33-33"_s);
    EXPECT_FALSE(rows[1].HasInfo); // no INFO at all
    EXPECT_TRUE(rows[1].Comment.isEmpty());
}

TEST_F(ResultRowBuildersTest, RowsStayValidAfterTheirQueryIsClosed)
{
    data->OpenPredsByDom(201);
    const TGisResultArray rows = BuildPredRows(data->ibqPByDSrch, *dm);
    // Closing the query right after building shows that the rows hold their own names and rubric
    // lists rather than reading the query later.
    data->ibqPByDSrch.close();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, u"Кафе «Ромашка»"_s);
    EXPECT_EQ(rows[1].Rubs.size(), 2u);
}

TEST_F(ResultRowBuildersTest, AClosedQueryGivesNoRows)
{
    // Every builder returns an empty array for a query that was never opened.
    EXPECT_TRUE(BuildPredRows(dm->ibqStList, *dm).empty());
    EXPECT_TRUE(BuildStreetRows(data->ibqUSrch).empty());
    EXPECT_TRUE(BuildOstRows(data->ibqOstSrch).empty());
    EXPECT_TRUE(BuildDomRows(data->ibqDSrch).empty());
}

// Each case holds the stored name, the Russian name and the row name expected from the two.
struct NameCase
{
    const char16_t *value;
    const char16_t *valueRu;
    const char16_t *name;
};

class StreetRowNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(StreetRowNameTest, FollowsTheNamingRule)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(StreetRowName(QString::fromUtf16(c.value), QString::fromUtf16(c.valueRu)),
              QString::fromUtf16(c.name));
}

// The cases show the rule. The Russian name comes first, with the other name in parentheses when
// it differs. An empty other name gives "(б/н)" after the Russian one. An empty Russian name gives
// the other name alone, and two empty names give "б/н". The comparison is exact, so case and
// trailing blanks make names differ.
INSTANTIATE_TEST_SUITE_P(Names, StreetRowNameTest,
                         ::testing::Values(NameCase{u"вул. Шевченка", u"ул. Шевченко",
                                                    u"ул. Шевченко (вул. Шевченка)"},
                                           NameCase{u"Парк Дружба", u"Парк Дружба", u"Парк Дружба"},
                                           NameCase{u"", u"ул. Тестовая", u"ул. Тестовая (б/н)"},
                                           NameCase{u"Ринок", u"", u"Ринок"}, NameCase{u"", u"", u"б/н"},
                                           // Letter case and blanks count: these names differ.
                                           NameCase{u"парк", u"Парк", u"Парк (парк)"},
                                           NameCase{u"Парк ", u"Парк", u"Парк (Парк )"}));

// The naming rule on the rows the real queries give.
TEST_F(ResultRowBuildersTest, StreetPlaceAndStopRowsAreNamedByTheRule)
{
    struct Case
    {
        TSearchMode mode;
        QString text;
        std::vector<std::pair<int, QString>> rows; // object, name
    };
    // Several behaviours show up here. "дружба" finds "Парк Дружба", and "ын" finds a match
    // mid-word. Names with quotes, percent signs, underscores and comment marks come back
    // unchanged. House mode yields an address rather than a name built by the rule.
    const Case cases[] = {
        {TSearchMode::Street,
         u"Шевч"_s,
         {{100, u"ул. Шевченко (вул. Шевченка)"_s}, {300, u"Шевченковская роща (Шевченківський гай)"_s}}},
        {TSearchMode::Street, u"Тестов"_s, {{103, u"ул. Тестовая (б/н)"_s}}},
        {TSearchMode::Street, u"дружба"_s, {{301, u"Парк Дружба"_s}}},
        {TSearchMode::Street, u"Ромашка"_s, {{302, u"Сад 'Ромашка' \"50%\" a_b --/*x*/ (б/н)"_s}}},
        {TSearchMode::Stop, u"ын"_s, {{400, u"Рынок (Ринок)"_s}}},
        {TSearchMode::Stop, u"Завод"_s, {{402, u"Завод 50%_1 (б/н)"_s}}},
        {TSearchMode::House, u"Лесн"_s, {{204, u"ул. Лесная, 3"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TGisResultArray rows = SearchRows(*data, *dm, c.mode, c.text);
        std::vector<std::pair<int, QString>> got;
        for (const TGisResultRec &row : rows) {
            got.emplace_back(row.ObjCode, row.Name);
            // The row kind follows the mode: Stop gives rkOst, House gives rkDom, and any other
            // mode gives rkUlica.
            EXPECT_EQ(row.Kind, c.mode == TSearchMode::Stop    ? rkOst
                                : c.mode == TSearchMode::House ? rkDom
                                                               : rkUlica);
        }
        EXPECT_EQ(got, c.rows);
    }
}

// Tags of map objects held in memory: (object code, tag code) -> the Russian value. The row
// builders must ask for language 1; any other language gives a text that shows it.
class RussianTagReader : public TGisTagReader
{
public:
    std::map<std::pair<int, int>, QString> tags;

    // The third argument is ignored. A tag not in the map gives a null QString, so only the tags a
    // test adds have values.
    QString ReadTag(int objCode, int taCode, int, int language) override
    {
        if (language != 1)
            return u"(language %1)"_s.arg(language);
        const auto it = tags.find({objCode, taCode});
        return it == tags.end() ? QString() : it->second;
    }
    StreetName ReadStreetName(int) override { return {}; }
};

// The reader is declared before the project, so it is built first and destroyed last and stays
// valid for as long as the project refers to it.
class MapRowsTest : public ::testing::Test
{
protected:
    MapRowsTest() { project.SetTagReader(&reader); }

    template <class Kind>
    Kind *Add(int code, int layer, std::initializer_list<std::pair<int, QString>> tags = {})
    {
        for (const auto &[tag, value] : tags)
            reader.tags[{code, tag}] = value;
        auto object = std::make_unique<Kind>(&project);
        object->SetCode(code);
        object->SetLayerCode(layer);
        object->AddPoint(TGisPoint{1000.0 + code, 2000.0});
        Kind *raw = object.get();
        project.SetObject(-1, std::move(object));
        return raw;
    }

    RussianTagReader reader;
    TGisProject project;
};

TEST_F(MapRowsTest, SelectionRowsAreNamedByTheObjectsLayer)
{
    // As the expected names show, tag 21 holds a name, 13 a street, 12 a house number, 19 a route
    // kind and 18 a route number. Tag 15 serves as the stop name when tag 21 is absent. The
    // TGisPoly on layer 6 produces no row at all.
    const std::vector<TGisObject *> found = {
        Add<TGisRaj>(19, 19, {{21, u"Центральный"_s}}),
        Add<TGisZdanie>(3001, 30, {{13, u"ул. Шевченко"_s}, {12, u"12а"_s}}),
        Add<TGisZdanie>(3302, 33, {{13, u"ул. Лесная"_s}}),
        Add<TGisPoly>(6001, 6, {{21, u"ул. Мира"_s}}), // a street: no row
        Add<TGisMarsh>(3601, 36, {{19, u"Трамвай"_s}, {18, u"5"_s}}),
        Add<TGisOst>(3701, 37, {{21, u"Рынок"_s}, {15, u"Ринок"_s}}),
        Add<TGisOst>(3702, 37, {{15, u"Вокзал"_s}}),
    };
    const TGisResultArray rows = BuildSelectionRows(found);
    std::vector<std::tuple<int, int, int, QString>> got; // kind, object, layer, name
    for (const TGisResultRec &row : rows)
        got.emplace_back(row.Kind, row.ObjCode, row.LayerCode, row.Name);
    // Building names are followed by 52 blanks and the object code. Stop names are quoted after
    // "Остановка", and routes read "kind № number".
    const std::vector<std::tuple<int, int, int, QString>> expected = {
        {rkRaj, 19, 19, u"Центральный район"_s},
        {rkDom, 3001, 30, u"Здание ул. Шевченко, 12а"_s + QString(52, u' ') + u"3001"_s},
        {rkDom, 3302, 33, u"Здание ул. Лесная"_s + QString(52, u' ') + u"3302"_s},
        {rkMarsh, 3601, 36, u"Трамвай № 5"_s},
        {rkOst, 3701, 37, u"Остановка \"Рынок\""_s},
        {rkOst, 3702, 37, u"Остановка \"Вокзал\""_s},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(MapRowsTest, DiagnosticLabelsPadShortNamesAndAppendLayerAndCode)
{
    TGisObject *district = Add<TGisRaj>(19, 19, {{21, u"Центральный"_s}});
    TGisObject *building = Add<TGisZdanie>(3001, 30, {{13, u"ул. Шевченко"_s}, {12, u"12"_s}});
    // The district label of 17 characters is padded to 60 and then gets "(layer:code)". The
    // building label is already longer than 60 after its 52 blanks and code, so "(30:3001)"
    // follows directly.
    EXPECT_EQ(SelectionRow(*district, true).Name,
              u"Центральный район"_s + QString(60 - 17, u' ') + u"(19:19)"_s);
    // Already longer than 60: nothing padded.
    EXPECT_EQ(SelectionRow(*building, true).Name,
              u"Здание ул. Шевченко, 12"_s + QString(52, u' ') + u"3001(30:3001)"_s);
}

TEST_F(MapRowsTest, RouteStopRowsFollowTheRouteAndCarryIt)
{
    TTransInfo transport;
    TGisOst *market = Add<TGisOst>(3701, 37, {{21, u"Рынок"_s}});
    TGisOst *station = Add<TGisOst>(3702, 37, {{21, u"Вокзал"_s}});
    TGisMarsh *tram = Add<TGisMarsh>(3601, 36, {{19, u"Трамвай"_s}, {18, u"5"_s}});
    transport.AddOst(market);
    transport.AddOst(station);
    const int route = transport.AddMarsh(tram);
    // OstIdx lists stops by their index in the transport info, so {1, 0} gives the station and
    // then the market, and the rows follow that order.
    transport.GetMarsh(route)->OstIdx = {1, 0};

    const TGisResultArray rows = BuildRouteStopRows(transport, route);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, u"Вокзал"_s);
    EXPECT_EQ(rows[0].ObjCode, 3702);
    EXPECT_EQ(rows[1].Name, u"Рынок"_s);
    for (const TGisResultRec &row : rows) {
        EXPECT_EQ(row.Kind, rkOst);
        EXPECT_EQ(row.LayerCode, 37);
        // Every stop row carries the route's object code in ExtraObjs.
        EXPECT_EQ(row.ExtraObjs, std::vector<int>{3601});
    }
    // Route indexes past the last route, or negative ones, give no rows.
    EXPECT_TRUE(BuildRouteStopRows(transport, route + 1).empty());
    EXPECT_TRUE(BuildRouteStopRows(transport, -1).empty());
}

} // namespace

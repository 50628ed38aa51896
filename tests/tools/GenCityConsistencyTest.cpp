/*
 * Checks that a small generated city, written once per suite into a temporary database, reads back
 * consistently through the program's database layer. The tests cover layers and their styles,
 * point slices decoded with the program's own readers, tags, street addresses, route-to-stop
 * links, enterprises and rubrics, directory extras, and the two packed tables kept in the data
 * table. Every test only reads; all of them share the static city model and database that
 * SetUpTestSuite builds and TearDownTestSuite frees. Rows come back as maps keyed by upper-case
 * field names.
 */
#include "base/Cp1251.h"
#include "db/Query.h"
#include "map/GisObjectKinds.h"
#include "map/GisPointRecord.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/TransInfo.h"
#include "support/TempDatabase.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <zlib.h>

namespace {

using Row = QVariantMap;

// The small city written once into a temporary database; every test reads it through the
// database layer.
class GenCityConsistency : public ::testing::Test
{
protected:
    // The model stays alive with the database, since later tests compare database counts against
    // it.
    static void SetUpTestSuite()
    {
        s_city = std::make_unique<gencity::CityModel>(gencity::generateCity(gencity::CitySize::Small, 5));
        s_database = std::make_unique<test::TempDatabase>();
        gencity::DatabaseWriter(*s_city).write(s_database->connection());
    }
    static void TearDownTestSuite()
    {
        // The database is freed before the model it was written from.
        s_database.reset();
        s_city.reset();
    }

    // Reads every row of a query into a map: NULL fields become an invalid QVariant, blobs become
    // byte arrays, and names are upper-cased, so lookups must use upper-case keys whatever case
    // the SQL uses.
    static QList<Row> rows(const QString &sql)
    {
        db::Query query(s_database->connection(), s_database->transaction());
        query.setSql(sql);
        query.open();
        QList<Row> out;
        for (; !query.eof(); query.next()) {
            Row row;
            for (int i = 0; i < query.fieldCount(); ++i) {
                const db::Field f = query.field(i);
                row.insert(f.name().toUpper(),
                           f.isNull() ? QVariant() : (f.isBlob() ? QVariant(f.asBytes()) : f.value()));
            }
            out.append(row);
        }
        return out;
    }
    // Meant only for queries that return at least one row with a single column; it gives that
    // value as an integer.
    static qint64 count(const QString &sql) { return rows(sql).value(0).first().toLongLong(); }

    // Layer code of every object code.
    static QHash<int, int> layersByCode()
    {
        QHash<int, int> out;
        for (const Row &r :
             rows(QStringLiteral("select obj_code, la_code from objects where la_code is not null")))
            out.insert(r.value(QStringLiteral("OBJ_CODE")).toInt(),
                       r.value(QStringLiteral("LA_CODE")).toInt());
        return out;
    }

    // Tag values by (object code, tag code).
    static std::map<std::pair<int, int>, QString> allTags()
    {
        std::map<std::pair<int, int>, QString> out;
        for (const Row &r : rows(QStringLiteral("select obj_code, ta_code, ta_value from obj_tags")))
            out[{r.value(QStringLiteral("OBJ_CODE")).toInt(), r.value(QStringLiteral("TA_CODE")).toInt()}] =
                r.value(QStringLiteral("TA_VALUE")).toString();
        return out;
    }

    // The single object without a layer holds the points of all the others; if there is not
    // exactly one such row the result is empty, which the point test asserts against.
    static QByteArray mainBlob()
    {
        const QList<Row> main = rows(QStringLiteral("select * from objects where la_code is null"));
        return main.size() == 1 ? main.first().value(QStringLiteral("OBJ_POINTS")).toByteArray()
                                : QByteArray();
    }

    // Reads the base rectangle from the first row of the view; with no row, every edge is 0.
    static TGisBaseRect baseRect()
    {
        const Row r = rows(QStringLiteral("select * from ALL_OBJ_MIN_RECT_GEO")).value(0);
        TGisBaseRect base;
        base.Left = r.value(QStringLiteral("M_LEFT")).toInt();
        base.Top = r.value(QStringLiteral("M_TOP")).toInt();
        base.Right = r.value(QStringLiteral("M_RIGHT")).toInt();
        base.Bottom = r.value(QStringLiteral("M_BOTTOM")).toInt();
        return base;
    }

    // Decodes one object's points with the program's own point record reader.
    static void decodeInto(TGisObject &object, const QByteArray &blob, const TGisBaseRect &base, int offset,
                           int length)
    {
        QByteArray record;
        InflatePointSlice(blob.constData() + offset, static_cast<std::size_t>(length), record);
        DecodePointRecord(reinterpret_cast<const unsigned char *>(record.constData()),
                          static_cast<std::size_t>(record.size()), base, object);
    }

    static inline std::unique_ptr<gencity::CityModel> s_city;
    static inline std::unique_ptr<test::TempDatabase> s_database;
};

// Every listed layer must hold at least one object, layer 19 between 8 and 10; every layer in use
// needs a row in layers with gpt from 1 to 15, and codes 0, 5, 7 and 8 must stay unused.
TEST_F(GenCityConsistency, EveryKindOfMapObjectIsPresentOnALayerWithAStandardStyle)
{
    QHash<int, int> layerCount;
    for (const int layer : layersByCode())
        ++layerCount[layer];
    // Streets, the four railway codes, plain lines, districts, the four building codes, routes,
    // stops, named areas, plain areas (water, parks, industry, squares) and a layer never loaded.
    for (const int layer : {6, 11, 12, 13, 14, 15, 19, 30, 31, 32, 33, 36, 37, 38, 1, 2, 3, 4, 34}) {
        SCOPED_TRACE(layer);
        EXPECT_GT(layerCount.value(layer), 0);
    }
    EXPECT_GE(layerCount.value(19), 8);
    EXPECT_LE(layerCount.value(19), 10);

    QHash<int, int> gptOf;
    for (const Row &r : rows(QStringLiteral("select la_code, gpt, pos from layers")))
        gptOf.insert(r.value(QStringLiteral("LA_CODE")).toInt(), r.value(QStringLiteral("GPT")).toInt());
    for (auto it = layerCount.cbegin(); it != layerCount.cend(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(gptOf.contains(it.key()));
        EXPECT_GE(gptOf.value(it.key()), 1);
        EXPECT_LE(gptOf.value(it.key()), 15);
    }
    // Skipped codes hold only the service layer.
    for (const int skipped : {0, 5, 7, 8})
        EXPECT_EQ(layerCount.value(skipped), 0) << skipped;
}

// OBJ_MAX_TOP and OBJ_MAX_BOTTOM are read here as the offset and length of each object's slice in
// the main blob; the OBJ_MIN_* columns must equal the bounds of the decoded points.
TEST_F(GenCityConsistency, EveryPointSliceDecodesInsideTheBaseRectangleAndMatchesItsRow)
{
    const QByteArray blob = mainBlob();
    ASSERT_FALSE(blob.isEmpty());
    const TGisBaseRect base = baseRect();
    const TGisBaseRect written = gencity::DatabaseWriter::baseRect(*s_city);
    EXPECT_EQ(base.Left, written.Left);
    EXPECT_EQ(base.Top, written.Top);
    EXPECT_EQ(base.Right, written.Right);
    EXPECT_EQ(base.Bottom, written.Bottom);

    TGisProject project;
    int decoded = 0;
    for (const Row &r : rows(QStringLiteral("select * from objects where la_code is not null"))) {
        const int code = r.value(QStringLiteral("OBJ_CODE")).toInt();
        const int layer = r.value(QStringLiteral("LA_CODE")).toInt();
        const int offset = r.value(QStringLiteral("OBJ_MAX_TOP")).toInt();
        const int length = r.value(QStringLiteral("OBJ_MAX_BOTTOM")).toInt();
        SCOPED_TRACE(code);
        ASSERT_GT(length, 0);
        ASSERT_LE(offset + length, blob.size());
        // The layers counted as lines decode into TGisLine and need at least 2 points; the rest
        // decode into TGisPoly and need 3, except layer 37, which needs 1.
        const bool line = layer == 6 || (layer >= 11 && layer <= 15) || layer == 36;
        std::unique_ptr<TGisObject> object =
            line ? std::unique_ptr<TGisObject>(std::make_unique<TGisLine>(&project))
                 : std::make_unique<TGisPoly>(&project);
        decodeInto(*object, blob, base, offset, length);
        ASSERT_GE(object->PointCount(), line ? 2 : (layer == 37 ? 1 : 3));
        const TGisRect &b = object->Bounds();
        EXPECT_EQ(b.Top(), r.value(QStringLiteral("OBJ_MIN_TOP")).toDouble());
        EXPECT_EQ(b.Left(), r.value(QStringLiteral("OBJ_MIN_LEFT")).toDouble());
        EXPECT_EQ(b.Bottom(), r.value(QStringLiteral("OBJ_MIN_BOTTOM")).toDouble());
        EXPECT_EQ(b.Right(), r.value(QStringLiteral("OBJ_MIN_RIGHT")).toDouble());
        // Top is the larger vertical value here: an object is inside when its top is at most the
        // base top and its bottom at least the base bottom; only the vertical extent is checked.
        EXPECT_LE(b.Top(), base.Top);
        EXPECT_GE(b.Bottom(), base.Bottom);
        ++decoded;
    }
    // Each object of the model must have been decoded, so the database holds no more and no fewer
    // objects than were generated.
    EXPECT_EQ(decoded, s_city->objects.size());
}

// Each layer group must carry the tags it is labelled with, and the counters show that each
// building number form and the prefixed case occur at least once.
TEST_F(GenCityConsistency, ObjectsCarryTheTagsTheirKindsAreLabelledWith)
{
    const QHash<int, int> layers = layersByCode();
    const auto tags = allTags();
    // A missing tag gives an empty string, so an absent tag and an empty value fail the checks in
    // the same way.
    auto tag = [&](int code, int ta) {
        const auto it = tags.find({code, ta});
        return it == tags.end() ? QString() : it->second;
    };
    int prefixed = 0, numberSign = 0, lettered = 0, slashed = 0;
    for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
        const int code = it.key(), layer = it.value();
        SCOPED_TRACE(QStringLiteral("object %1 layer %2").arg(code).arg(layer).toStdString());
        if (layer >= 30 && layer <= 33) {
            const QString number = tag(code, 12);
            EXPECT_FALSE(number.trimmed().isEmpty());
            EXPECT_FALSE(tag(code, 13).isEmpty());
            // For example "№ 5" counts as numbered with the sign, "12А" as lettered and "7/2" as
            // slashed.
            numberSign += number.startsWith(u'№') ? 1 : 0;
            lettered += (!number.isEmpty() && number.back().isLetter()) ? 1 : 0;
            slashed += number.contains(u'/') ? 1 : 0;
        } else if (layer == 19 || layer == 37 || layer == 38) {
            EXPECT_FALSE(tag(code, 15).isEmpty());
            EXPECT_FALSE(tag(code, 21).isEmpty());
            if (layer == 38 && !tag(code, 13).isEmpty() && !tag(code, 16).isEmpty())
                ++prefixed;
        } else if (layer == 36) {
            EXPECT_FALSE(tag(code, 18).isEmpty());
            EXPECT_FALSE(tag(code, 19).isEmpty());
        }
    }
    EXPECT_GT(prefixed, 0);
    EXPECT_GT(numberSign, 0);
    EXPECT_GT(lettered, 0);
    EXPECT_GT(slashed, 0);
}

// Each object has at most one address; every street object and every building must have one, and
// its street must have non-empty full names in both languages; a building's tag 13 must equal the
// Ukrainian name.
TEST_F(GenCityConsistency, StreetsAndBuildingsHaveAddressesOnStreetsWithFullNames)
{
    const QHash<int, int> layers = layersByCode();
    QHash<int, int> streetOf;
    for (const Row &r : rows(QStringLiteral("select obj_code, ul_code from obj_adrs"))) {
        const int code = r.value(QStringLiteral("OBJ_CODE")).toInt();
        EXPECT_FALSE(streetOf.contains(code)) << "two addresses for " << code;
        streetOf.insert(code, r.value(QStringLiteral("UL_CODE")).toInt());
    }
    QHash<int, QString> nameUk, nameRu;
    // The left join keeps a street that has no full name, with NULL names, which the emptiness
    // checks below then catch.
    for (const Row &r :
         rows(QStringLiteral("select u.ul_code, f.name, f.name_ru from ul_spr u "
                             "left join ul_full_name(u.ul_code) f on f.ul_code = u.ul_code"))) {
        nameUk.insert(r.value(QStringLiteral("UL_CODE")).toInt(), r.value(QStringLiteral("NAME")).toString());
        nameRu.insert(r.value(QStringLiteral("UL_CODE")).toInt(),
                      r.value(QStringLiteral("NAME_RU")).toString());
    }
    const auto tags = allTags();
    for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
        const int layer = it.value();
        if (layer != 6 && (layer < 30 || layer > 33))
            continue;
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(streetOf.contains(it.key()));
        const int street = streetOf.value(it.key());
        ASSERT_TRUE(nameRu.contains(street));
        EXPECT_FALSE(nameUk.value(street).isEmpty());
        EXPECT_FALSE(nameRu.value(street).isEmpty());
        if (layer != 6) {
            // at() throws when the tag is missing, and the test framework reports that as a
            // failure of this test.
            EXPECT_EQ(tags.at({it.key(), 13}), nameUk.value(street));
        }
    }
    // The street kinds with their short forms in both languages.
    QSet<QString> shorts;
    for (const Row &r : rows(QStringLiteral("select ult_short, ult_short_ukr from ult_spr")))
        shorts.insert(r.value(QStringLiteral("ULT_SHORT_UKR")).toString() + u'|' +
                      r.value(QStringLiteral("ULT_SHORT")).toString());
    for (const char *pair : {"вул.|ул.", "просп.|просп.", "пров.|пер.", "пл.|пл.", "бул.|бул.", "узв.|сп."})
        EXPECT_TRUE(shorts.contains(QString::fromUtf8(pair))) << pair;
    // The label query of the program names a street object.
    const int someStreet = [&] {
        for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
            if (it.value() == 6)
                return it.key();
        }
        return 0;
    }();
    db::Query label(s_database->connection(), s_database->transaction());
    // "first 1" takes one row even if an object had several addresses; the Russian name it returns
    // must equal the one found above.
    label.setSql(
        QStringLiteral("select first 1 u.name ta_value, u.name_ru ta_value_ru\n"
                       "from obj_adrs a left outer join ul_full_name(a.ul_code) u on(u.ul_code=a.ul_code)\n"
                       "where (a.obj_code=:obj_code)and a.ul_code is not null\n"));
    label.param(QStringLiteral("obj_code")).setInt(someStreet);
    label.open();
    ASSERT_FALSE(label.eof());
    EXPECT_EQ(label.fieldByName(QStringLiteral("TA_VALUE_RU")).asString(),
              nameRu.value(streetOf.value(someStreet)));
}

// The route kinds must be exactly these five, with the given numbered tram and minibus routes
// present; every link is of type 1 and goes from a route to a stop, and each route has at least
// two links at positions 1, 2 and onward.
TEST_F(GenCityConsistency, RoutesHaveTheTransportKindsAndLinksNameARouteAndAStopInOrder)
{
    const QHash<int, int> layers = layersByCode();
    const auto tags = allTags();
    QSet<QString> kinds;
    bool tramLoop = false, taxiLoop = false;
    for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
        if (it.value() != 36)
            continue;
        const QString kind = tags.at({it.key(), 19});
        const int number = tags.at({it.key(), 18}).toInt();
        kinds.insert(kind);
        // The route number comes from tag 18 through toInt, so a value that is not a number reads
        // as 0.
        tramLoop |= kind == QStringLiteral("Трамвай") && (number == 4 || number == 16);
        taxiLoop |= kind == QStringLiteral("Маршрутне таксі") && number == 12;
    }
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("Трамвай"), QStringLiteral("Швидкісний трамвай"),
                                    QStringLiteral("Тролейбус"), QStringLiteral("Автобус"),
                                    QStringLiteral("Маршрутне таксі")}));
    EXPECT_TRUE(tramLoop);
    EXPECT_TRUE(taxiLoop);

    QHash<int, QList<int>> positions;
    QSet<int> linkCodes;
    // Rows are read in link code order, so the check pos[i] == i + 1 also shows that links were
    // written in the order of their positions.
    for (const Row &r : rows(QStringLiteral("select * from obj_links order by obl_code"))) {
        EXPECT_EQ(r.value(QStringLiteral("OBL_TYPE")).toInt(), 1);
        const int route = r.value(QStringLiteral("OBJ_CODE_1")).toInt();
        const int stop = r.value(QStringLiteral("OBJ_CODE_2")).toInt();
        EXPECT_EQ(layers.value(route), 36) << route;
        EXPECT_EQ(layers.value(stop), 37) << stop;
        positions[route].append(r.value(QStringLiteral("OBL_POS")).toInt());
        linkCodes.insert(r.value(QStringLiteral("OBL_CODE")).toInt());
    }
    for (auto it = layers.cbegin(); it != layers.cend(); ++it) {
        if (it.value() != 36)
            continue;
        const QList<int> &pos = positions.value(it.key());
        EXPECT_GE(pos.size(), 2) << it.key();
        for (qsizetype i = 0; i < pos.size(); ++i)
            EXPECT_EQ(pos[i], i + 1);
    }
    // New links continue after the ones written.
    const qint64 next = count(QStringLiteral("select gen_id(GEN_OBJ_LINKS_ID, 0) from rdb$database"));
    EXPECT_EQ(next, linkCodes.size());
}

// Tags straight from the database, as the map data module reads them.
class DatabaseTagReader : public TGisTagReader
{
public:
    explicit DatabaseTagReader(std::map<std::pair<int, int>, QString> tags) : m_tags(std::move(tags)) {}
    QString ReadTag(int objCode, int taCode, int, int) override
    {
        const auto it = m_tags.find({objCode, taCode});
        return it == m_tags.end() ? QString() : it->second;
    }
    StreetName ReadStreetName(int) override { return {}; }

private:
    std::map<std::pair<int, int>, QString> m_tags;
};

// Routes and stops are rebuilt as program objects from their slices; MatchRouteStops must then
// find, for each route, the stops in the same order as the stored links.
TEST_F(GenCityConsistency, StopsLieOnTheRightOfTravelSoThatMatchingRebuildsTheStoredLinks)
{
    const QByteArray blob = mainBlob();
    const TGisBaseRect base = baseRect();
    DatabaseTagReader reader(allTags());
    TGisProject project;
    project.SetTagReader(&reader);
    TTransInfo index;
    for (const Row &r :
         rows(QStringLiteral("select * from objects where la_code in (36, 37) order by obj_code"))) {
        const int code = r.value(QStringLiteral("OBJ_CODE")).toInt();
        std::unique_ptr<TGisObject> object;
        if (r.value(QStringLiteral("LA_CODE")).toInt() == 36)
            object = std::make_unique<TGisMarsh>(&project);
        else
            object = std::make_unique<TGisOst>(&project);
        object->SetCode(code);
        object->SetLayerCode(r.value(QStringLiteral("LA_CODE")).toInt());
        decodeInto(*object, blob, base, r.value(QStringLiteral("OBJ_MAX_TOP")).toInt(),
                   r.value(QStringLiteral("OBJ_MAX_BOTTOM")).toInt());
        // The raw pointer is taken before the move, because the project owns the object
        // afterwards.
        TGisObject *raw = object.get();
        project.SetObject(-1, std::move(object));
        if (raw->LayerCode() == 36)
            index.AddMarsh(static_cast<TGisMarsh *>(raw));
        else
            index.AddOst(static_cast<TGisOst *>(raw));
    }
    QHash<int, QList<int>> stored;
    for (const Row &r : rows(QStringLiteral("select * from obj_links where obl_type = 1 order by obl_code")))
        stored[r.value(QStringLiteral("OBJ_CODE_1")).toInt()].append(
            r.value(QStringLiteral("OBJ_CODE_2")).toInt());

    // Matching runs only after every route and stop has been added to the index.
    index.MatchRouteStops(project);
    ASSERT_GT(index.MarshCount(), 0);
    for (const MarshRec &route : index.Marshes) {
        QList<int> matched;
        for (const int i : route.OstIdx)
            matched.append(index.GetOst(i)->Ost->Code());
        SCOPED_TRACE(route.Marsh->Code());
        // A route with no stored links is compared with an empty list.
        EXPECT_EQ(matched, stored.value(route.Marsh->Code()));
    }
}

// Rubrics have two levels: owner 0 marks a top rubric, and every other rubric's owner must be a
// top; a missing owner reads as -1 and fails. Each enterprise must sit in a building of its own
// street, have a house number matching the building tag, have at least one rubric, and have an
// address containing that number.
TEST_F(GenCityConsistency, EnterprisesSitInBuildingsOfTheirStreetUnderTwoLevelRubrics)
{
    QHash<int, int> owners;
    for (const Row &r : rows(QStringLiteral("select rub_code, rub_owner from rub_spr")))
        owners.insert(r.value(QStringLiteral("RUB_CODE")).toInt(),
                      r.value(QStringLiteral("RUB_OWNER")).toInt());
    int tops = 0, subs = 0;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value() == 0) {
            ++tops;
        } else {
            ++subs;
            EXPECT_EQ(owners.value(it.value(), -1), 0)
                << "rubric " << it.key() << " is not under a top rubric";
        }
    }
    EXPECT_GE(tops, 35);
    EXPECT_LE(tops, 45);
    EXPECT_GE(subs, 280);

    const QHash<int, int> layers = layersByCode();
    const auto tags = allTags();
    QHash<int, int> streetOf;
    for (const Row &r : rows(QStringLiteral("select obj_code, ul_code from obj_adrs")))
        streetOf.insert(r.value(QStringLiteral("OBJ_CODE")).toInt(),
                        r.value(QStringLiteral("UL_CODE")).toInt());
    QHash<int, int> rubricLinks;
    for (const Row &r : rows(QStringLiteral("select gis_pred_code, rub_code from pred_rubs"))) {
        ++rubricLinks[r.value(QStringLiteral("GIS_PRED_CODE")).toInt()];
        EXPECT_TRUE(owners.contains(r.value(QStringLiteral("RUB_CODE")).toInt()));
    }
    // pred_address is called with NULL as its second argument; exactly one row per generated
    // enterprise is expected.
    const QList<Row> preds = rows(QStringLiteral(
        "select p.*, a.address from pred_spr p left join pred_address(p.gis_pred_code, null) a "
        "on a.gis_pred_code = p.gis_pred_code"));
    ASSERT_EQ(preds.size(), s_city->enterprises.size());
    int branches = 0;
    for (const Row &p : preds) {
        const int code = p.value(QStringLiteral("GIS_PRED_CODE")).toInt();
        SCOPED_TRACE(code);
        EXPECT_FALSE(p.value(QStringLiteral("PRED_NAME")).toString().isEmpty());
        EXPECT_FALSE(p.value(QStringLiteral("PRED_NAME_UKR")).toString().isEmpty());
        const int building = p.value(QStringLiteral("DOM_CODE")).toInt();
        const int layer = layers.value(building);
        EXPECT_TRUE(layer >= 30 && layer <= 33) << "DOM_CODE " << building << " is on layer " << layer;
        const int street = p.value(QStringLiteral("UL_CODE")).toInt();
        EXPECT_EQ(streetOf.value(building), street);
        // A leading "№" and the spaces after it are removed, so "№ 5" compares as "5" while "12А"
        // stays as it is.
        QString number = tags.at({building, 12}).trimmed();
        if (number.startsWith(u'№'))
            number = number.mid(1).trimmed();
        EXPECT_EQ(p.value(QStringLiteral("DOM")).toString(), number);
        EXPECT_GE(rubricLinks.value(code), 1);
        EXPECT_TRUE(p.value(QStringLiteral("ADDRESS")).toString().contains(number));
        // An enterprise with a non-null owner counts as a branch, and at least one must exist.
        branches += p.value(QStringLiteral("PRED_OWNER")).isNull() ? 0 : 1;
    }
    EXPECT_GT(branches, 0);
}

// Counts each kind of extra and checks the pictures and texts: top banners are BMP 248x43, list
// banners 250x41, photos start with the JPEG signature and decode, articles start with an HTML
// doctype; every counter must be positive.
TEST_F(GenCityConsistency, DirectoryExtrasCarryPicturesTextsAndListFlags)
{
    const QList<Row> extras = rows(QStringLiteral("select * from pred_info"));
    int start = 0, marked = 0, comments = 0, tickers = 0, top = 0, list = 0, photos = 0, articles = 0,
        logos = 0;
    for (const Row &x : extras) {
        // Each comparison adds 1 when true and 0 when false.
        start += x.value(QStringLiteral("IN_START_LIST")).toInt() == 1;
        marked += x.value(QStringLiteral("MARK_IN_LIST")).toInt() != 0;
        comments += !x.value(QStringLiteral("COMMENT_IN_LIST")).toString().isEmpty();
        tickers += !x.value(QStringLiteral("HURRING_LINE")).toString().isEmpty();
        const QByteArray topBanner = x.value(QStringLiteral("TOP_BANNER")).toByteArray();
        if (!topBanner.isEmpty()) {
            ++top;
            EXPECT_TRUE(topBanner.startsWith("BM"));
            EXPECT_EQ(QImage::fromData(topBanner, "BMP").size(), QSize(248, 43));
        }
        const QByteArray listBanner = x.value(QStringLiteral("BANNER_IN_LIST")).toByteArray();
        if (!listBanner.isEmpty()) {
            ++list;
            EXPECT_EQ(QImage::fromData(listBanner, "BMP").size(), QSize(250, 41));
        }
        const QByteArray photo = x.value(QStringLiteral("FOTO")).toByteArray();
        if (!photo.isEmpty()) {
            ++photos;
            EXPECT_TRUE(photo.startsWith("\xFF\xD8"));
            EXPECT_FALSE(QImage::fromData(photo, "JPG").isNull());
        }
        const QByteArray info = x.value(QStringLiteral("INFO")).toByteArray();
        if (!info.isEmpty()) {
            ++articles;
            EXPECT_TRUE(info.startsWith("<!DOCTYPE html>"));
        }
        logos += !x.value(QStringLiteral("LOGO_ON_MAP")).toByteArray().isEmpty();
    }
    for (const int n : {start, marked, comments, tickers, top, list, photos, articles, logos})
        EXPECT_GT(n, 0);
}

// Reads four bytes from position at as an unsigned little-endian number; for example the bytes 01
// 02 00 00 give 0x0201 = 513. The caller must keep at + 4 within the array.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<quint32>(static_cast<quint8>(bytes.at(at + i))) << (8 * i);
    return v;
}

// The logo table is read as byte 8 equal to 0, the entry count at 9 and entries from byte 16. Each
// entry has a 17-byte head (code at 0, vertical at 4, horizontal at 8, picture size at 13)
// followed by the picture. For example, a first picture of 1000 bytes occupies bytes 33 to 1032
// and the next entry starts at 1033; the table must end right after the last entry.
TEST_F(GenCityConsistency, LogoTableListsEnterprisesAtTheirBuildings)
{
    const QByteArray table = rows(QStringLiteral("select da_value from data where da_code = 1"))
                                 .value(0)
                                 .value(QStringLiteral("DA_VALUE"))
                                 .toByteArray();
    ASSERT_GE(table.size(), 16);
    EXPECT_EQ(table.at(8), 0) << "layout";
    const qint32 n = static_cast<qint32>(le32(table, 9));
    QHash<int, QByteArray> logos;
    for (const Row &x : rows(QStringLiteral(
             "select gis_pred_code, logo_on_map from pred_info where logo_on_map is not null")))
        logos.insert(x.value(QStringLiteral("GIS_PRED_CODE")).toInt(),
                     x.value(QStringLiteral("LOGO_ON_MAP")).toByteArray());
    EXPECT_EQ(n, logos.size());
    const TGisBaseRect base = baseRect();
    qsizetype at = 16;
    for (qint32 i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // The head must fit before it is read, and the picture before it is cut out.
        ASSERT_LE(at + 17, table.size());
        const qint32 code = static_cast<qint32>(le32(table, at));
        const qint32 vertical = static_cast<qint32>(le32(table, at + 4));
        const qint32 horizontal = static_cast<qint32>(le32(table, at + 8));
        const quint32 size = le32(table, at + 13);
        ASSERT_LE(at + 17 + static_cast<qsizetype>(size), table.size());
        const QByteArray picture = table.mid(at + 17, size);
        EXPECT_EQ(picture, logos.value(code));
        EXPECT_FALSE(QImage::fromData(picture, "BMP").isNull());
        // The logo's position must lie inside the base rectangle in both directions.
        EXPECT_TRUE(vertical <= base.Top && vertical >= base.Bottom && horizontal >= base.Left &&
                    horizontal <= base.Right);
        at += 17 + size;
    }
    EXPECT_EQ(at, table.size());
}

// The contacts table is read as a format byte of at least 1 at position 4, the entry count at 5
// and entries from byte 12. Each entry has a key, its code and length each combined with the key
// by XOR, then the compressed bytes. The inflated CP1251 text, split at character 1, must give
// phone, fax, e-mail and web exactly as pred_spr holds them.
TEST_F(GenCityConsistency, ContactsTableDecodesToTheEnterprisesContacts)
{
    const QByteArray table = rows(QStringLiteral("select da_value from data where da_code = 2"))
                                 .value(0)
                                 .value(QStringLiteral("DA_VALUE"))
                                 .toByteArray();
    ASSERT_GE(table.size(), 12);
    EXPECT_GE(table.at(4), 1) << "format";
    const qint32 n = static_cast<qint32>(le32(table, 5));
    QHash<int, QStringList> contacts;
    for (const Row &p :
         rows(QStringLiteral("select gis_pred_code, phone, fax, e_mail, web_site from pred_spr"))) {
        contacts.insert(
            p.value(QStringLiteral("GIS_PRED_CODE")).toInt(),
            {p.value(QStringLiteral("PHONE")).toString(), p.value(QStringLiteral("FAX")).toString(),
             p.value(QStringLiteral("E_MAIL")).toString(), p.value(QStringLiteral("WEB_SITE")).toString()});
    }
    qsizetype at = 12;
    int entries = 0;
    while (at < table.size()) {
        ASSERT_LE(at + 12, table.size());
        const quint32 key = le32(table, at);
        // For example key 0x10 and stored value 0x15 give code 0x15 ^ 0x10 = 5; the length is
        // recovered the same way.
        const int code = static_cast<int>(le32(table, at + 4) ^ key);
        const quint32 length = le32(table, at + 8) ^ key;
        ASSERT_LE(at + 12 + static_cast<qsizetype>(length), table.size());
        // Two header bytes are put in front of the stored bytes before they are passed to
        // uncompress.
        QByteArray input = QByteArray("\x78\xDA", 2) + table.mid(at + 12, length);
        // The output buffer holds 4096 bytes; larger text makes uncompress fail, and the assertion
        // stops the test.
        QByteArray text(4096, '\0');
        uLongf textSize = static_cast<uLongf>(text.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(text.data()), &textSize,
                             reinterpret_cast<const Bytef *>(input.constData()),
                             static_cast<uLong>(input.size())),
                  Z_OK);
        text.truncate(static_cast<qsizetype>(textSize));
        // Empty contact fields stay as empty strings between the separators, so the list always
        // lines up with the four columns it is compared with.
        const QStringList fields = DecodeCp1251(text).split(QChar(1));
        SCOPED_TRACE(code);
        ASSERT_TRUE(contacts.contains(code));
        EXPECT_EQ(fields, contacts.value(code));
        at += 12 + length;
        ++entries;
    }
    EXPECT_EQ(entries, n);
    // Not every enterprise needs an entry, but more than half of them must have one.
    EXPECT_GT(entries, s_city->enterprises.size() / 2);
}

} // namespace

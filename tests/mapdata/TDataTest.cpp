/*
 * Tests the map data module TData against a temporary database: the map's base rectangle and
 * aspect fitting, tag and street-name reads, object links and address searches. Each fixture
 * writes its rows first, through MapDatabaseBuilder or plain inserts, and only then calls
 * Connect(). The tests then call the module and read its results back through its own queries,
 * such as ibqLin or ibqDSrch. Writes are also checked from outside the module by the Column
 * helper, which queries the fixture's connection in a new transaction. The subclass fixtures share
 * TDataTest and add their own rows in SetUp.
 */
#include "mapdata/TData.h"

#include "db/Query.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture whose db, the temporary database, and data, the TData under test, come from
// test::DataModuleTest.
class TDataTest : public test::DataModuleTest<TData>
{
protected:
    // Values of one column over a query's rows, read through the fixture's own connection.
    QStringList Column(const QString &sql, const QString &field)
    {
        db::Transaction transaction(db.connection());
        db::Query query(db.connection(), transaction);
        query.setSql(sql);
        query.open();
        QStringList values;
        // first() returns false on an empty result, so a query without rows gives an empty list;
        // otherwise every row is read in query order.
        for (bool more = query.first(); more; more = query.next())
            values << query.fieldByName(field).asString();
        return values;
    }
};

// The rectangle given to the builder comes back unchanged from GetBaseRect. The size is Right −
// Left (500 − 100 = 400) by Top − Bottom (900 − 300 = 600), so Top is the larger vertical value.
TEST_F(TDataTest, BaseRectangleAndMapSize)
{
    test::MapDatabaseBuilder builder({100, 900, 500, 300});
    builder.AddObject(1, 30, {});
    builder.Write(db.connection());
    Connect();
    const TGisBaseRect base = data->GetBaseRect();
    EXPECT_EQ(base.Left, 100);
    EXPECT_EQ(base.Top, 900);
    EXPECT_EQ(base.Right, 500);
    EXPECT_EQ(base.Bottom, 300);
    const TData::TMapSize size = data->GetMapSize();
    EXPECT_EQ(size.width, 400);
    EXPECT_EQ(size.height, 600);
}

TEST_F(TDataTest, FitSizeToMapAspect)
{
    test::MapDatabaseBuilder builder({100, 900, 500, 300}); // 400 wide, 600 high
    builder.AddObject(1, 30, {});
    builder.Write(db.connection());
    Connect();
    struct Case
    {
        int w, h, dw, dh;
    };
    // Each case gives a requested width and height and the expected dw, dh to add to them;
    // fractions are cut, not rounded. A square 100 × 100 request gets no correction. For 0 × 10
    // the height stays and the width becomes 10 / 600 × 400 = 6.67, cut to 6.
    const Case cases[] = {
        {150, 160, 106 - 150, 0}, // the height stays; 160 / 600 × 400 = 106.67
        {160, 150, 0, 240 - 150}, // the width stays; 160 / 400 × 600 = 240
        {100, 100, 0, 0},
        {0, 10, 6 - 0, 0},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels any failure with the case's size, since all cases run inside one
        // test.
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const TData::TSizeCorrection fit = data->FitSizeToMapAspect(c.w, c.h);
        EXPECT_EQ(fit.dw, c.dw);
        EXPECT_EQ(fit.dh, c.dh);
    }
}

// Connect() runs on a database where no base rectangle was written, and FitSizeToMapAspect then
// leaves the size as it is.
TEST_F(TDataTest, FitSizeOfAMapWithoutExtentChangesNothing)
{
    Connect();
    const TData::TSizeCorrection fit = data->FitSizeToMapAspect(150, 160);
    EXPECT_EQ(fit.dw, 0);
    EXPECT_EQ(fit.dh, 0);
}

// Tag code 15 has id 1015 and tag code 21 has id 1021, and object 7 has a value for both. Street 5
// has Russian and Ukrainian names and short types. Object 7 lies on street 5, while object 8 has
// an address row whose street is null.
class TDataTagsTest : public TDataTest
{
protected:
    void SetUp() override
    {
        db.execute(QStringList{
            QStringLiteral("insert into TAGS (TA_CODE, TA_ID, TA_NAME) values (15, 1015, 'name_ua')"),
            QStringLiteral("insert into TAGS (TA_CODE, TA_ID, TA_NAME) values (21, 1021, 'name_ru')"),
            QStringLiteral(
                "insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (7, 15, 'Площа Ринок')"),
            QStringLiteral(
                "insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (7, 21, 'Площадь Рынок')"),
            QStringLiteral("insert into ULT_SPR (ULT_CODE, ULT_NAME, ULT_NAME_UKR, ULT_SHORT, ULT_SHORT_UKR) "
                           "values (1, 'улица', 'вулиця', 'ул.', 'вул.')"),
            QStringLiteral("insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) "
                           "values (5, 'Шевченко', 'Шевченка', 1)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (7, 5)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (8, null)"),
        });
        Connect();
    }
};

TEST_F(TDataTagsTest, ReadTagByCodeOrById)
{
    struct Case
    {
        int objCode, taCode, taId, language;
        QString expected;
    };
    // Fields are object, tag code, tag id, language and expected text. A zero tag code makes
    // ReadTag find the tag by its id, so id 1021 reads code 21. Tag 12, object 99 and language 2
    // each give empty text.
    const Case cases[] = {
        {7, 15, 0, 0, QStringLiteral("Площа Ринок")},
        {7, 15, 0, 1, QStringLiteral("Площа Ринок")},
        {7, 21, 0, 1, QStringLiteral("Площадь Рынок")},
        {7, 0, 1021, 1, QStringLiteral("Площадь Рынок")},
        {7, 0, 1015, 0, QStringLiteral("Площа Ринок")},
        {7, 12, 0, 1, QString()},
        {99, 15, 0, 1, QString()},
        {7, 15, 0, 2, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.objCode << "/" << c.taCode << "/" << c.taId << "/" << c.language);
        EXPECT_EQ(data->ReadTag(c.objCode, c.taCode, c.taId, c.language), c.expected);
    }
    // The reads above leave ibsTagGet prepared; the next test shows it stays unprepared when the
    // tag id is unknown.
    EXPECT_TRUE(data->ibsTagGet.isPrepared());
}

TEST_F(TDataTagsTest, AnUnknownTagIdGivesEmptyTextWithoutTheProcedure)
{
    // Id 4242 matches no TAGS row, so TagCodeById gives 0 and ReadTag returns empty text without
    // preparing ibsTagGet; known ids map to their codes.
    EXPECT_EQ(data->ReadTag(7, 0, 4242, 1), QString());
    EXPECT_FALSE(data->ibsTagGet.isPrepared());
    EXPECT_EQ(data->TagCodeById(4242), 0);
    EXPECT_EQ(data->TagCodeById(1015), 15);
    EXPECT_EQ(data->TagCodeById(1021), 21);
}

TEST_F(TDataTagsTest, ReadStreetName)
{
    // name joins the Ukrainian short type and the Ukrainian street name with a space; nameRu joins
    // the Russian ones the same way.
    const TGisTagReader::StreetName named = data->ReadStreetName(7);
    EXPECT_EQ(named.name, QStringLiteral("вул. Шевченка"));
    EXPECT_EQ(named.nameRu, QStringLiteral("ул. Шевченко"));
    // Object 8 has an address row with a null street and object 9 has no address row; both give
    // empty names.
    for (int withoutStreet : {8, 9}) {
        SCOPED_TRACE(withoutStreet);
        const TGisTagReader::StreetName none = data->ReadStreetName(withoutStreet);
        EXPECT_TRUE(none.name.isEmpty());
        EXPECT_TRUE(none.nameRu.isEmpty());
    }
    // Each call reads afresh.
    EXPECT_EQ(data->ReadStreetName(7).nameRu, QStringLiteral("ул. Шевченко"));
}

// Four links: type 1 from 900 to 801 and 802, type 1 from 901 to 803, and type 2 from 900 to 804.
// Filtering on the object and on the type each drops some of these rows.
class TDataLinksTest : public TDataTest
{
protected:
    void SetUp() override
    {
        db.execute(QStringList{
            QStringLiteral("insert into OBJ_LINKS (OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (1, 900, 801)"),
            QStringLiteral("insert into OBJ_LINKS (OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (1, 900, 802)"),
            QStringLiteral("insert into OBJ_LINKS (OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (1, 901, 803)"),
            QStringLiteral("insert into OBJ_LINKS (OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (2, 900, 804)"),
        });
        Connect();
    }

    // Reads OBJ_CODE_2 from every row of the module's ibqLin query, as the last OpenLinks left it.
    QStringList Linked()
    {
        QStringList values;
        for (bool more = data->ibqLin.first(); more; more = data->ibqLin.next())
            values << data->ibqLin.fieldByName(QStringLiteral("OBJ_CODE_2")).asString();
        return values;
    }
};

TEST_F(TDataLinksTest, OpenLinksSelectsOneTypeFromOneObject)
{
    // OpenLinks(object, type) keeps only rows that match both. Object 900 with type 2 finds just
    // 804, and 902 has no links.
    data->OpenLinks(900, 1);
    EXPECT_EQ(Linked(), (QStringList{QStringLiteral("801"), QStringLiteral("802")}));
    data->OpenLinks(900, 2);
    EXPECT_EQ(Linked(), QStringList{QStringLiteral("804")});
    data->OpenLinks(901, 1);
    EXPECT_EQ(Linked(), QStringList{QStringLiteral("803")});
    data->OpenLinks(902, 1);
    EXPECT_TRUE(Linked().isEmpty());
}

TEST_F(TDataLinksTest, DeleteLinksRemovesOneTypeAndCommits)
{
    // DeleteLinks(1) removes every type-1 row whatever its object, leaving only 804, and ends the
    // ibtGisW transaction.
    data->DeleteLinks(1);
    EXPECT_FALSE(data->ibtGisW.isActive());
    // Seen committed from another connection.
    EXPECT_EQ(Column(QStringLiteral("select OBJ_CODE_2 from OBJ_LINKS order by OBL_CODE"),
                     QStringLiteral("OBJ_CODE_2")),
              QStringList{QStringLiteral("804")});
}

TEST_F(TDataLinksTest, NewLinkRowsTakeTheSelectionAndAreCommitted)
{
    // Clearing type 1 first means the new rows are alone in the type-1 select below. Opening the
    // links of 905 sets the object and type that new rows take.
    data->DeleteLinks(1);
    data->OpenLinks(905, 1);
    ASSERT_TRUE(Linked().isEmpty());

    // The after-insert step fills the selection's values into the new row.
    data->ibqLin.append();
    // AllAfterInsert copies the object code 905 and type 1 of the last OpenLinks into the appended
    // row; cancel() then drops that row so it is never stored.
    data->AllAfterInsert(data->ibqLin);
    EXPECT_EQ(data->ibqLin.fieldByName(QStringLiteral("OBJ_CODE_1")).asInt(), 905);
    EXPECT_EQ(data->ibqLin.fieldByName(QStringLiteral("OBL_TYPE")).asInt(), 1);
    data->ibqLin.cancel();

    // Each InsertLink stores a row and commits, so ibtGisW is inactive afterwards, and ibqLin is
    // left on the last row inserted, 812.
    data->InsertLink(811);
    data->InsertLink(812);
    EXPECT_FALSE(data->ibtGisW.isActive());
    EXPECT_EQ(data->ibqLin.fieldByName(QStringLiteral("OBJ_CODE_2")).asInt(), 812);

    const QString sql = QStringLiteral("select * from OBJ_LINKS where OBL_TYPE = 1 order by OBL_CODE");
    EXPECT_EQ(Column(sql, QStringLiteral("OBJ_CODE_1")),
              (QStringList{QStringLiteral("905"), QStringLiteral("905")}));
    EXPECT_EQ(Column(sql, QStringLiteral("OBJ_CODE_2")),
              (QStringList{QStringLiteral("811"), QStringLiteral("812")}));
    const QStringList codes = Column(sql, QStringLiteral("OBL_CODE"));
    ASSERT_EQ(codes.size(), 2);
    EXPECT_GT(codes[1].toInt(), codes[0].toInt());
    EXPECT_GT(codes[0].toInt(), 4); // from the generator, after the rows made before
    // Columns that InsertLink does not set stay null and read back as empty text.
    EXPECT_EQ(Column(sql, QStringLiteral("OBJ_CODE_3")), (QStringList{QString(), QString()}));
    EXPECT_EQ(Column(sql, QStringLiteral("OBL_POS")), (QStringList{QString(), QString()}));
}

// Streets 5 and 6 share street type 1. Object 100, on layer 6, has an address on street 5. Houses
// 201, 202 and 204 are on layer 30 and house 203 on layer 31, each with its house number in tag
// 12. Object 300 (layer 38) and object 400 (layer 37) carry texts in tags 15 and 21. Enterprises 1
// and 2 are in house 201, and enterprise 3 is in house 204.
class TDataSearchTest : public TDataTest
{
protected:
    void SetUp() override
    {
        db.execute(QStringList{
            QStringLiteral("insert into ULT_SPR (ULT_CODE, ULT_NAME, ULT_NAME_UKR, ULT_SHORT, ULT_SHORT_UKR) "
                           "values (1, 'улица', 'вулиця', 'ул.', 'вул.')"),
            QStringLiteral(
                "insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (5, 'Шевченко', "
                "'Шевченка', 1)"),
            QStringLiteral(
                "insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (6, 'Лесная', "
                "'Лісова', 1)"),
            // A street object, three houses on Шевченко and one on Лесная.
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (100, 6)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (100, 5)"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (201, 30)"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (202, 30)"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (203, 31)"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (204, 30)"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (201, 12, '12')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (202, 12, '12А')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (203, 12, '14')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (204, 12, '3')"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (201, 5)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (202, 5)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (203, 5)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (204, 6)"),
            // A named area and a stop.
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (300, 38)"),
            QStringLiteral(
                "insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (300, 15, 'Шевченківський гай')"),
            QStringLiteral(
                "insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (300, 21, 'Шевченковская роща')"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (400, 37)"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (400, 15, 'Ринок')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (400, 21, 'Рынок')"),
            // Enterprises in house 201.
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
                           "values (1, 'Яблоко', 5, '12', 201)"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
                           "values (2, 'Аптека', 5, '12', 201)"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
                           "values (3, 'Банк', 6, '3', 204)"),
        });
        Connect();
    }

    static QStringList Values(db::Query &query, const QString &field)
    {
        QStringList values;
        for (bool more = query.first(); more; more = query.next())
            values << query.fieldByName(field).asString();
        return values;
    }
};

TEST_F(TDataSearchTest, SearchDomsByCodeOrByStreetText)
{
    // SearchDoms(street text, house text, street code) returns the code of the street it searched.
    // Given code 5 and house text "12", it returns 5 and finds 201 ("12") and 202 ("12А") but not
    // 203, and usrchstr stays null.
    EXPECT_EQ(data->SearchDoms(QString(), QStringLiteral("12"), 5), 5);
    EXPECT_EQ(Values(data->ibqDSrch, QStringLiteral("OBJ_CODE")),
              (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
    EXPECT_EQ(data->ibqDSrch.recordCount(), 2);
    EXPECT_TRUE(data->ibqDSrch.findParam(QStringLiteral("usrchstr"))->isNull());

    // With no code, the text "Лес" finds street 6 and returns its code. The house found there has
    // FULL_ADRESS built from the short type, the street name and the house number, and ul_code
    // stays null.
    EXPECT_EQ(data->SearchDoms(QStringLiteral("Лес"), QString(), 0), 6);
    EXPECT_EQ(Values(data->ibqDSrch, QStringLiteral("FULL_ADRESS")),
              QStringList{QStringLiteral("ул. Лесная, 3")});
    EXPECT_TRUE(data->ibqDSrch.findParam(QStringLiteral("ul_code"))->isNull());
    // An empty house text goes as an empty string, not as null.
    EXPECT_FALSE(data->ibqDSrch.findParam(QStringLiteral("dsrchstr"))->isNull());

    // Street text that matches no street returns 0 and leaves ibqDSrch with no rows.
    EXPECT_EQ(data->SearchDoms(QStringLiteral("Нет такой"), QString(), 0), 0);
    EXPECT_EQ(data->ibqDSrch.recordCount(), 0);
}

TEST_F(TDataSearchTest, EnterprisesOfAHouseByName)
{
    // The enterprises of house 201 come in name order, Аптека before Яблоко. Each has ADDRESS "ул.
    // Шевченко, 12", built from its street and DOM. A house with no enterprises gives no rows.
    data->OpenPredsByDom(201);
    EXPECT_EQ(Values(data->ibqPByDSrch, QStringLiteral("PRED_NAME")),
              (QStringList{QStringLiteral("Аптека"), QStringLiteral("Яблоко")}));
    EXPECT_EQ(Values(data->ibqPByDSrch, QStringLiteral("ADDRESS")),
              (QStringList{QStringLiteral("ул. Шевченко, 12"), QStringLiteral("ул. Шевченко, 12")}));
    data->OpenPredsByDom(204);
    EXPECT_EQ(Values(data->ibqPByDSrch, QStringLiteral("PRED_NAME")), QStringList{QStringLiteral("Банк")});
    data->OpenPredsByDom(999);
    EXPECT_TRUE(Values(data->ibqPByDSrch, QStringLiteral("PRED_NAME")).isEmpty());
}

TEST_F(TDataSearchTest, StreetAndNamedAreaSearchAndStopSearch)
{
    // "Шевч" finds street object 100 through its address and named area 300 through its tag, but
    // not houses 201–203 on the same street. TA_VALUE_RU holds the street's Russian short type and
    // name, or the area's tag-21 text.
    data->ibqUSrch.setParam(QStringLiteral("srchstr"), QStringLiteral("Шевч"));
    data->ibqUSrch.open();
    EXPECT_EQ(Values(data->ibqUSrch, QStringLiteral("OBJ_CODE")),
              (QStringList{QStringLiteral("100"), QStringLiteral("300")}));
    EXPECT_EQ(Values(data->ibqUSrch, QStringLiteral("TA_VALUE_RU")),
              (QStringList{QStringLiteral("ул. Шевченко"), QStringLiteral("Шевченковская роща")}));
    data->ibqUSrch.close();

    // "Рын" occurs only in the tag-21 text "Рынок", yet stop 400 is found and both its tag-15 and
    // tag-21 texts are returned.
    data->ibqOstSrch.setParam(QStringLiteral("srchstr"), QStringLiteral("Рын"));
    data->ibqOstSrch.open();
    EXPECT_EQ(Values(data->ibqOstSrch, QStringLiteral("OBJ_CODE")), QStringList{QStringLiteral("400")});
    EXPECT_EQ(Values(data->ibqOstSrch, QStringLiteral("TA_VALUE")), QStringList{QStringLiteral("Ринок")});
    EXPECT_EQ(Values(data->ibqOstSrch, QStringLiteral("TA_VALUE_RU")), QStringList{QStringLiteral("Рынок")});
}

} // namespace

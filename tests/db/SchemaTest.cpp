/*
 * Checks the schema that db::CreateDatabaseWithSchema and db::CreateSchema build: the exact set of
 * user tables, generators and procedures, the character set, and how each stored procedure behaves
 * against a small sample city. DatabaseTest supplies a temporary database, and its tests reach the
 * connection and transaction through the member db; SampleCity fills that database in SetUp before
 * each of its tests. The helpers column, systemNames and rows turn result sets into string lists,
 * so one EXPECT_EQ can compare a whole result. Several tests run the program's statements
 * unchanged, so renaming a procedure output column breaks them.
 */
#include "db/Schema.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "tests/support/TempDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using test::DatabaseTest;

// Collects one field from every row. It moves to the first row before reading, so it can be called
// again on a query that has already been read, as ProgramStatementsRun does. Values are trimmed so
// that fixed-width padding does not affect the comparisons.
QStringList column(db::Query &query, const QString &field)
{
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values.append(query.fieldByName(field).asString().trimmed());
    return values;
}

// Runs a one-column catalogue query and returns its values sorted, so the result compares equal to
// a sorted expected list whatever order the server returns.
QStringList systemNames(test::TempDatabase &db, const QString &sql)
{
    db::Query query(db.connection(), db.transaction());
    query.setSql(sql);
    query.open();
    // The field is named from the result itself, so callers pass only the SQL. Firebird catalogue
    // names are fixed-width and padded with spaces, which column trims.
    QStringList names = column(query, query.fieldNames().first());
    names.sort();
    return names;
}

TEST_F(DatabaseTest, SchemaHasEveryTableGeneratorAndProcedure)
{
    // The expected lists are exact: an extra user table, generator or procedure fails the test as
    // much as a missing one.
    QStringList tables = {
        QStringLiteral("AGENT_SPR"), QStringLiteral("DATA"),        QStringLiteral("LAYERS"),
        QStringLiteral("OBJECTS"),   QStringLiteral("OBJ_ADRS"),    QStringLiteral("OBJ_LINKS"),
        QStringLiteral("OBJ_TAGS"),  QStringLiteral("PRED_INFO"),   QStringLiteral("PRED_RUBS"),
        QStringLiteral("PRED_SPR"),  QStringLiteral("PRODUCT_SPR"), QStringLiteral("PRO_VARIANTS"),
        QStringLiteral("RUB_SPR"),   QStringLiteral("SOURCE_SPR"),  QStringLiteral("TAGS"),
        QStringLiteral("ULT_SPR"),   QStringLiteral("UL_SPR"),
    };
    // Sorted to match systemNames, which also returns its values sorted.
    tables.sort();
    // coalesce turns a null system flag into zero, so objects whose flag was never set still count
    // as user objects, while system objects are left out.
    EXPECT_EQ(systemNames(db, QStringLiteral("select rdb$relation_name from rdb$relations\n"
                                             "where coalesce(rdb$system_flag, 0) = 0")),
              tables);

    QStringList generators = {
        QStringLiteral("GEN_LAYERS_ID"),    QStringLiteral("GEN_OBJECTS_ID"),
        QStringLiteral("GEN_OBJ_LINKS_ID"), QStringLiteral("GEN_PRED_SPR_ID"),
        QStringLiteral("GEN_RUB_SPR_ID"),   QStringLiteral("GEN_TAGS_ID"),
        QStringLiteral("GEN_ULT_SPR_ID"),   QStringLiteral("GEN_UL_SPR_ID"),
    };
    generators.sort();
    EXPECT_EQ(systemNames(db, QStringLiteral("select rdb$generator_name from rdb$generators\n"
                                             "where coalesce(rdb$system_flag, 0) = 0")),
              generators);

    QStringList procedures = {
        QStringLiteral("ALL_OBJ_MIN_RECT_GEO"),
        QStringLiteral("PRED_ADDRESS"),
        QStringLiteral("SEARCH_DOM"),
        QStringLiteral("SEARCH_PREDS_BY_DOM"),
        QStringLiteral("TAG_GET"),
        QStringLiteral("UL_FULL_NAME"),
    };
    procedures.sort();
    EXPECT_EQ(systemNames(db, QStringLiteral("select rdb$procedure_name from rdb$procedures\n"
                                             "where coalesce(rdb$system_flag, 0) = 0")),
              procedures);

    // rdb$database has a single row, so this list holds just the database's default character set.
    EXPECT_EQ(systemNames(db, QStringLiteral("select rdb$character_set_name from rdb$database")),
              QStringList{QStringLiteral("WIN1251")});
}

// Builds a fresh file outside the shared fixture, then connects to it as a separate client to
// check the settings left on the file and that a procedure works on an empty database.
TEST(Schema, CreateDatabaseWithSchemaMakesAUsableFile)
{
    // The directory and the file inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("city.fdb"));
    db::CreateDatabaseWithSchema(file);
    db::Connection connection;
    connection.setDatabaseName(file);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.open();
    db::Transaction transaction(connection);
    db::Query header(connection, transaction);
    // mon$database describes the database of this connection, so its one row is read through
    // field(0).
    header.setSql(QStringLiteral("select mon$forced_writes from mon$database"));
    header.open();
    EXPECT_EQ(header.field(0).asInt(), 1); // switched back on after the schema was built
    // An executable procedure with no inputs; on an empty OBJECTS table it must still return a row
    // of outputs.
    db::StoredProc rect(connection, transaction, QStringLiteral("ALL_OBJ_MIN_RECT_GEO"));
    rect.exec();
    EXPECT_EQ(rect.output(QStringLiteral("m_top")).asInt(), 0); // no objects yet
    // The output must be a real zero, not a null.
    EXPECT_FALSE(rect.output(QStringLiteral("m_top")).isNull());
    // Running the schema twice fails on the first existing object and changes nothing.
    EXPECT_THROW(db::CreateSchema(connection), db::Error);
}

// A small city: two street kinds, four streets, houses with tricky numbers, enterprises, a stop.
class SampleCity : public DatabaseTest
{
protected:
    // Inserts street types, streets, house objects with their number tags and addresses, named
    // objects, stops and enterprises, so every test of this fixture starts from the same rows.
    void SetUp() override
    {
        // Street 12 has no Ukrainian name, street 13 has an empty Russian one and street 14 has no
        // type. This way each name-building procedure meets a missing part in both languages.
        db.execute({
            QStringLiteral("insert into ULT_SPR values (1, 'улица', 'вулиця', 'ул.', 'вул.')"),
            QStringLiteral("insert into ULT_SPR values (2, 'проспект', 'проспект', 'пр.', 'просп.')"),
            QStringLiteral("insert into UL_SPR values (10, 'Шевченко', 'Шевченка', 1)"),
            QStringLiteral("insert into UL_SPR values (11, 'Садовая', 'Садова', 2)"),
            QStringLiteral("insert into UL_SPR values (12, 'Новая', null, 1)"),
            QStringLiteral("insert into UL_SPR values (13, '', 'Лесі Українки', 1)"),
            QStringLiteral("insert into UL_SPR values (14, 'Без вида', 'Без виду', null)"),
        });
        // Houses: object code, layer, house number (null: no tag 12), street (0: no address row).
        struct House
        {
            int code, layer;
            // A UTF-16 literal that becomes a QString at insert time; nullptr skips the tag row.
            const char16_t *number;
            int street;
        };
        // House 107 differs from 101 only by layer 29, 108 has no address row and 109 has no
        // number, and none of these three may be found by SEARCH_DOM. House 110 repeats number 12
        // on street 11 to show that the street filter holds.
        const House houses[] = {
            {101, 30, u"12", 10}, {102, 31, u"12а", 10},  {103, 32, u"12/2", 10}, {104, 30, u"120", 10},
            {105, 30, u"1", 10},  {106, 30, u"№ 7", 10},  {111, 33, u"12Б", 10},  {107, 29, u"12", 10},
            {108, 30, u"12", 0},  {109, 30, nullptr, 10}, {110, 30, u"12", 11},   {112, 30, u"4", 13},
        };
        for (const House &h : houses) {
            db.execute(QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (%1, %2)")
                           .arg(h.code)
                           .arg(h.layer));
            // Tag 12 holds the house number, as the struct comment says; SEARCH_DOM and TAG_GET
            // read it in the tests below.
            if (h.number)
                db.execute(
                    QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (%1, 12, '%2')")
                        .arg(h.code)
                        .arg(QString::fromUtf16(h.number)));
            if (h.street)
                db.execute(QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (%1, %2)")
                               .arg(h.code)
                               .arg(h.street));
        }
        // Object 301's tag pairs 13+15 and 16+21 are the two-part names that the street search in
        // ProgramStatementsRun joins together. The trailing space in 'Парк ' supplies the gap
        // between the parts. Stop 202 has only tag 21.
        db.execute({
            // A street object, a named area with its name in two parts, a stop.
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (300, 6)"),
            QStringLiteral("insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (300, 10)"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (301, 38)"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (301, 13, 'Парк ')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (301, 15, 'Перемоги')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (301, 16, 'Парк ')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE, TA_SHORT) values (301, 21, "
                           "'Победы', 'ПП')"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (201, 37)"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (201, 15, 'Ринок')"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (201, 21, 'Рынок')"),
            QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE) values (202, 37)"),
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (202, 21, 'Вокзал')"),
        });
        // The enterprises cover each address shape that PRED_ADDRESS must handle: street, house,
        // building and office (1); street and house (2); building only (3); free text (4); empty
        // Russian with Ukrainian text (5); unknown street 999 with free text (6); a street with
        // only a Ukrainian name (7); padded and blank parts (8); nothing at all (9); and a street
        // with no type (10). Enterprises 1 and 2 share DOM_CODE 101.
        db.execute({
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, KORP, KV, DOM_CODE)\n"
                "values (1, 'Бета', 10, '12', '2', '5', 101)"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE)\n"
                           "values (2, 'Альфа', 10, '12', 101)"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, KORP) values (3, "
                           "'Гамма', 10, '3')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, ADRESS) values (4, 'Дельта', "
                           "'пл. Свободы, 1')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, ADRESS, ADRESS_UKR)\n"
                           "values (5, 'Епсилон', '', 'майдан Свободи, 1')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, ADRESS)\n"
                           "values (6, 'Дзета', 999, '1', 'за городом')"),
            QStringLiteral(
                "insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (7, 'Ета', 13, '4')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, KORP, KV)\n"
                           "values (8, 'Тета', 11, ' 12 ', '', ' ')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (9, 'Йота')"),
            QStringLiteral("insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (10, "
                           "'Каппа', 14, '3')"),
            QStringLiteral(
                "insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, HURRING_LINE) values (1, 1, 'Скидки')"),
            QStringLiteral("insert into RUB_SPR values (1, 'Магазины', null)"),
            QStringLiteral("insert into RUB_SPR values (2, 'Продукты', 1)"),
            QStringLiteral("insert into PRED_RUBS values (1, 2, 1)"),
        });
    }

    // Rows of a selectable procedure as "column=value" texts joined by "|".
    QStringList rows(const QString &sql, const QStringList &fields)
    {
        db::Query query(db.connection(), db.transaction());
        query.setSql(sql);
        query.open();
        QStringList result;
        // Reads from the row that open leaves current, without calling first, so rows expects a
        // freshly opened query.
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (const QString &f : fields)
                values.append(query.fieldByName(f).asString());
            // The '|' joiner leaves an empty slot for a null or empty value, as in '12||ул.
            // Новая'.
            result.append(values.join(u'|'));
        }
        return result;
    }
};

TEST_F(SampleCity, BaseRectangleSpansEveryObject)
{
    db.execute({
        QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP, OBJ_MIN_LEFT, OBJ_MIN_BOTTOM, "
                       "OBJ_MIN_RIGHT)\n"
                       "values (1, 30, 900, 100, 300, 500)"),
        QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP, OBJ_MIN_LEFT, OBJ_MIN_BOTTOM, "
                       "OBJ_MIN_RIGHT)\n"
                       "values (2, 6, 950, 150, 400, 450)"),
        // The main record does not count, whatever it holds.
        QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP, OBJ_MIN_LEFT, OBJ_MIN_BOTTOM, "
                       "OBJ_MIN_RIGHT)\n"
                       "values (3, null, 99999, -99999, -99999, 99999)"),
    });
    // Object 3 has no layer and would widen every side if it were counted. The result 950, 100,
    // 500, 300 is the largest top and right and the smallest left and bottom of objects 1 (900,
    // 100, 300, 500) and 2 (950, 150, 400, 450).
    db::StoredProc rect(db.connection(), db.transaction(), QStringLiteral("ALL_OBJ_MIN_RECT_GEO"));
    rect.exec();
    EXPECT_EQ(rect.output(QStringLiteral("m_top")).asInt(), 950);
    EXPECT_EQ(rect.output(QStringLiteral("m_left")).asInt(), 100);
    EXPECT_EQ(rect.output(QStringLiteral("m_right")).asInt(), 500);
    EXPECT_EQ(rect.output(QStringLiteral("m_bottom")).asInt(), 300);
}

TEST_F(SampleCity, TagGetGivesTheTagsOwnValueInBothColumns)
{
    // Both ta_value and ta_value_ru carry the tag's own value, whichever language the tag code
    // stands for. So 201's tag 15 gives 'Ринок' and its tag 21 gives 'Рынок' in ta_value_ru.
    EXPECT_EQ(rows(QStringLiteral("select * from tag_get(101, 12)"),
                   {QStringLiteral("obj_code"), QStringLiteral("ta_value"), QStringLiteral("ta_value_ru")}),
              QStringList{QStringLiteral("101|12|12")});
    EXPECT_EQ(rows(QStringLiteral("select * from tag_get(201, 15)"), {QStringLiteral("ta_value_ru")}),
              QStringList{QStringLiteral("Ринок")});
    EXPECT_EQ(rows(QStringLiteral("select * from tag_get(201, 21)"), {QStringLiteral("ta_value_ru")}),
              QStringList{QStringLiteral("Рынок")});
    // Selected from, a missing tag yields no row at all.
    EXPECT_TRUE(
        rows(QStringLiteral("select * from tag_get(202, 15)"), {QStringLiteral("ta_value")}).isEmpty());

    // Called as an executable procedure, a missing tag gives nulls, also right after a found one.
    db::StoredProc tag(db.connection(), db.transaction(), QStringLiteral("TAG_GET"));
    // Parameters are set by name before each exec. The second call must clear the outputs of the
    // first instead of keeping 'Рынок'.
    tag.param(QStringLiteral("FOR_OBJ_CODE")).setInt(201);
    tag.param(QStringLiteral("TA_CODE")).setInt(21);
    tag.exec();
    EXPECT_EQ(tag.output(QStringLiteral("ta_value_ru")).asString(), QStringLiteral("Рынок"));
    tag.param(QStringLiteral("FOR_OBJ_CODE")).setInt(202);
    tag.param(QStringLiteral("TA_CODE")).setInt(15);
    tag.exec();
    EXPECT_TRUE(tag.output(QStringLiteral("ta_value")).isNull());
    EXPECT_TRUE(tag.output(QStringLiteral("ta_value_ru")).isNull());
    EXPECT_TRUE(tag.output(QStringLiteral("obj_code")).isNull());
}

TEST_F(SampleCity, StreetFullNames)
{
    const QStringList fields = {QStringLiteral("ul_code"), QStringLiteral("name"), QStringLiteral("name_ru")};
    struct Case
    {
        int street;
        const char16_t *expected; // null: no row
    };
    // Each name is the short type in that language, a space and the street name, so ULT 1's 'вул.'
    // and 'Шевченка' give 'вул. Шевченка'. A missing name leaves that column empty, a missing type
    // leaves the bare name, and the unknown code 999 gives no row.
    const Case cases[] = {
        {10, u"10|вул. Шевченка|ул. Шевченко"}, {11, u"11|просп. Садова|пр. Садовая"}, {12, u"12||ул. Новая"},
        {13, u"13|вул. Лесі Українки|"},        {14, u"14|Без виду|Без вида"},         {999, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.street);
        const QStringList got = rows(QStringLiteral("select * from ul_full_name(%1)").arg(c.street), fields);
        if (c.expected)
            EXPECT_EQ(got, QStringList{QString::fromUtf16(c.expected)});
        else
            EXPECT_TRUE(got.isEmpty());
    }
}

// The house-number rule of SEARCH_DOM, through the program's own statement.
TEST_F(SampleCity, SearchDomHouseNumberRule)
{
    struct Case
    {
        const char16_t *house;
        QList<int> objects; // in the order returned
    };
    // '12' finds 12, 12/2, 12а and 12Б but not 120, and '12/' finds only 12/2. Spaces, letter case
    // and '№' are ignored on both sides, so '  12А ' finds 12а and '7' finds '№ 7'. An empty
    // number lists every numbered house of the street in the order shown.
    const Case cases[] = {
        {u"12", {101, 103, 102, 111}},
        {u"12а", {102}},
        {u"12 А", {102}},
        {u"  12А ", {102}},
        {u"12б", {111}},
        {u"№12", {101, 103, 102, 111}},
        {u"№ 12/2", {103}},
        {u"120", {104}},
        {u"1", {105}},
        {u"7", {106}},
        {u"12/", {103}},
        {u"99", {}},
        {u"", {105, 106, 101, 103, 102, 111, 104}},
    };
    db::Query search(db.connection(), db.transaction());
    // One statement serves every case. It is closed before new parameter values are set, which
    // also checks that reopening returns fresh results.
    search.setSql(QStringLiteral("select *\nfrom search_dom(:ul_code,:usrchstr,:dsrchstr)"));
    // Each case runs twice, by street code 10 and by street text 'шевч'. The text must reach only
    // that street, so both runs must give the same list.
    for (const bool byCode : {true, false}) {
        for (const Case &c : cases) {
            const QString house = QString::fromUtf16(c.house);
            SCOPED_TRACE(
                (house + (byCode ? QStringLiteral(" by code") : QStringLiteral(" by text"))).toStdString());
            search.close();
            if (byCode) {
                search.setParam(QStringLiteral("ul_code"), QStringLiteral("10"));
                // The unused street parameter is set to null on purpose, because the earlier pass
                // left a value in it.
                search.setParamNull(QStringLiteral("usrchstr"));
            } else {
                search.setParamNull(QStringLiteral("ul_code"));
                search.setParam(QStringLiteral("usrchstr"), QStringLiteral("шевч"));
            }
            search.setParam(QStringLiteral("dsrchstr"), house);
            search.open();
            QList<int> found;
            for (; !search.eof(); search.next()) {
                found.append(int(search.fieldByName(QStringLiteral("obj_code")).asInt()));
                // Every row must be on street 10, so house 110, also numbered 12 but on street 11,
                // never gets in.
                EXPECT_EQ(search.fieldByName(QStringLiteral("ul_code")).asInt(), 10);
            }
            EXPECT_EQ(found, c.objects);
        }
    }
}

TEST_F(SampleCity, SearchDomAddressesAndStreetText)
{
    const QStringList fields = {QStringLiteral("ul_code"), QStringLiteral("obj_code"),
                                QStringLiteral("full_adress")};
    // full_adress is the Russian short type, the street name, a comma and the house number as
    // stored.
    EXPECT_EQ(rows(QStringLiteral("select * from search_dom(10, null, '12а')"), fields),
              QStringList{QStringLiteral("10|102|ул. Шевченко, 12а")});
    // Street text against either language, any letter case; houses of every matching street.
    EXPECT_EQ(rows(QStringLiteral("select * from search_dom(null, 'САДОВА', '12')"), fields),
              QStringList{QStringLiteral("11|110|пр. Садовая, 12")});
    // 'вул. Шевч' matches the Ukrainian full name including its type, so the street text is
    // compared with full names.
    EXPECT_EQ(rows(QStringLiteral("select * from search_dom(null, 'вул. Шевч', '1')"), fields),
              QStringList{QStringLiteral("10|105|ул. Шевченко, 1")});
    // A street with only a Ukrainian name is written in Ukrainian.
    EXPECT_EQ(rows(QStringLiteral("select * from search_dom(null, 'Українки', '')"), fields),
              QStringList{QStringLiteral("13|112|вул. Лесі Українки, 4")});
    // An empty street text matches every street: the four houses 12, 12/2, 12а and 12Б on street
    // 10 plus 110 on street 11 make 5.
    EXPECT_EQ(rows(QStringLiteral("select * from search_dom(null, '', '12')"), fields).size(), 5);
    EXPECT_TRUE(rows(QStringLiteral("select * from search_dom(null, 'Нет такой', '')"), fields).isEmpty());
    // An unknown street code gives nothing, even with an empty house number.
    EXPECT_TRUE(rows(QStringLiteral("select * from search_dom(999, null, '')"), fields).isEmpty());
}

TEST_F(SampleCity, EnterprisesOfAHouseByName)
{
    // Enterprises 2 ('Альфа') and 1 ('Бета') both have DOM_CODE 101. Code 2 comes first, so the
    // order follows the name, not the code.
    EXPECT_EQ(
        rows(QStringLiteral("select * from search_preds_by_dom(101)"), {QStringLiteral("gis_pred_code")}),
        (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // House 105 has no enterprises and gives an empty result.
    EXPECT_TRUE(
        rows(QStringLiteral("select * from search_preds_by_dom(105)"), {QStringLiteral("gis_pred_code")})
            .isEmpty());
}

TEST_F(SampleCity, PrintableEnterpriseAddress)
{
    struct Case
    {
        int pred;
        const char16_t *address;
    };
    // The address is built from the street type, street name and DOM, then ', корп. ' and ', оф. '
    // parts, with padding trimmed and blank parts dropped (8 gives 'пр. Садовая, 12'). Without a
    // known street the stored Russian text is used, or the Ukrainian one when that is empty (5).
    // With nothing stored the address is empty (9).
    const Case cases[] = {
        {1, u"ул. Шевченко, 12, корп. 2, оф. 5"},
        {2, u"ул. Шевченко, 12"},
        {3, u"ул. Шевченко, корп. 3"},
        {4, u"пл. Свободы, 1"},
        {5, u"майдан Свободи, 1"},
        {6, u"за городом"},
        {7, u"вул. Лесі Українки, 4"},
        {8, u"пр. Садовая, 12"},
        {9, u""},
        {10, u"Без вида, 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pred);
        // A null and a 1 as the second argument must give the same text for every one of these
        // enterprises.
        for (const char16_t *second : {u"null", u"1"}) {
            const QStringList got = rows(QStringLiteral("select * from pred_address(%1, %2)")
                                             .arg(c.pred)
                                             .arg(QString::fromUtf16(second)),
                                         {QStringLiteral("gis_pred_code"), QStringLiteral("address")});
            EXPECT_EQ(got, QStringList{QString::number(c.pred) + u'|' + QString::fromUtf16(c.address)});
        }
    }
    // An unknown enterprise code gives no row.
    EXPECT_TRUE(rows(QStringLiteral("select * from pred_address(12345, null)"), {QStringLiteral("address")})
                    .isEmpty());
}

TEST_F(SampleCity, LongNamesAreCutNotRefused)
{
    const QString longName(80, u'Ш');
    // An 80-character street name and a 10-character short type must be accepted, and the
    // procedures that join them must still return one row each.
    db.execute(QStringLiteral("update UL_SPR set UL_NAME = '%1', UL_NAME_UKR = '%1' where UL_CODE = 10")
                   .arg(longName));
    db.execute(
        QStringLiteral("update ULT_SPR set ULT_SHORT = '%1' where ULT_CODE = 1").arg(QString(10, u'у')));
    const QStringList address =
        rows(QStringLiteral("select address from pred_address(1, null)"), {QStringLiteral("address")});
    ASSERT_EQ(address.size(), 1);
    // Only the tail is checked: the house, building and office parts must survive whatever happens
    // to the long street part.
    EXPECT_TRUE(address.first().endsWith(QStringLiteral(", 12, корп. 2, оф. 5")));
    // House 104 ('120') on the renamed street must still be found together with its address.
    EXPECT_EQ(
        rows(QStringLiteral("select * from search_dom(10, null, '120')"), {QStringLiteral("full_adress")})
            .size(),
        1);
}

// The program's statements run unchanged against the schema and see the sample data as expected.
TEST_F(SampleCity, ProgramStatementsRun)
{
    // A union of two searches. The first finds street objects on layer 6 by their full street
    // names. The second finds named objects on layer 38 through any value or short form of tags
    // 13, 15, 16 and 21, and returns names joined from 13+15 and 16+21.
    const QString streetSearch =
        QStringList{
            QStringLiteral("select b.obj_code, u.name ta_value, u.name_ru ta_value_ru"),
            QStringLiteral("from objects b"),
            QStringLiteral("left outer join obj_adrs a on(a.obj_code=b.obj_code)"),
            QStringLiteral("left outer join ul_full_name(a.ul_code) u on(u.ul_code=a.ul_code)"),
            QStringLiteral("where (b.la_code=6)and   -- улица"),
            QStringLiteral("((u.name containing :srchstr)or"),
            QStringLiteral(" (u.name_ru  containing :srchstr))"),
            QStringLiteral("group by 1,2,3"),
            QStringLiteral("union"),
            QStringLiteral("select o.obj_code,"),
            QStringLiteral("  coalesce((select ot1.ta_value from obj_tags ot1"),
            QStringLiteral("   where ot1.obj_code=o.obj_code and ot1.ta_code=13),'')||"),
            QStringLiteral("  coalesce((select ot2.ta_value from obj_tags ot2"),
            QStringLiteral("   where ot2.obj_code=o.obj_code and ot2.ta_code=15),'') ta_value,"),
            QString(),
            QStringLiteral("  coalesce((select ot3.ta_value from obj_tags ot3"),
            QStringLiteral("   where ot3.obj_code=o.obj_code and ot3.ta_code=16),'')||"),
            QStringLiteral("  coalesce((select ot4.ta_value from obj_tags ot4"),
            QStringLiteral("   where ot4.obj_code=o.obj_code and ot4.ta_code=21),'') ta_value_ru"),
            QStringLiteral("from"),
            QStringLiteral("(select s.obj_code"),
            QStringLiteral("from objects s"),
            QStringLiteral("  left outer join obj_tags st on(st.obj_code=s.obj_code)"),
            QStringLiteral("where (s.la_code=38)  -- самоназвание"),
            QStringLiteral("  and (st.ta_code in (13,15,16,21))"),
            QStringLiteral("  and ((st.ta_value containing :srchstr)or(st.ta_short containing :srchstr))"),
            QStringLiteral("group by 1) o"),
        }
            .join(u'\n');
    db::Query streets(db.connection(), db.transaction());
    streets.setSql(streetSearch);
    // :srchstr appears four times but must count as one named parameter, so a single setParam
    // fills every use.
    ASSERT_EQ(streets.params().size(), 1);
    streets.setParam(QStringLiteral("srchstr"), QStringLiteral("шевч"));
    streets.open();
    // 'шевч' finds street object 300 through UL_FULL_NAME; CONTAINING ignores letter case, so the
    // lower-case text matches.
    EXPECT_EQ(column(streets, QStringLiteral("ta_value_ru")), QStringList{QStringLiteral("ул. Шевченко")});
    streets.close();
    // 'пп' matches only the short form 'ПП' of object 301, whose names come out as 'Парк ' joined
    // to the second tag.
    streets.setParam(QStringLiteral("srchstr"), QStringLiteral("пп"));
    streets.open();
    // column goes back to the first row, so the same open result can be read a second time.
    EXPECT_EQ(column(streets, QStringLiteral("ta_value")), QStringList{QStringLiteral("Парк Перемоги")});
    EXPECT_EQ(column(streets, QStringLiteral("ta_value_ru")), QStringList{QStringLiteral("Парк Победы")});

    db::Query stops(db.connection(), db.transaction());
    stops.setSql(
        QStringLiteral("select b.obj_code, c.ta_value ta_value, d.ta_value ta_value_ru\n"
                       "from objects b left outer join tag_get(b.obj_code, 15) c on(c.obj_code=b.obj_code)\n"
                       "               left outer join tag_get(b.obj_code, 21) d on(d.obj_code=b.obj_code)\n"
                       "where (b.la_code=37)and\n"
                       "      ((c.ta_value containing :srchstr)or(d.ta_value containing :srchstr))\n"
                       "order by d.ta_value"));
    // 'о' occurs in every stop name. Stop 202 has no tag 15, so its left-joined ta_value comes
    // back empty. Ordering by the Russian name puts 'Вокзал' before 'Рынок'.
    stops.setParam(QStringLiteral("srchstr"), QStringLiteral("о"));
    stops.open();
    EXPECT_EQ(column(stops, QStringLiteral("ta_value_ru")),
              (QStringList{QStringLiteral("Вокзал"), QStringLiteral("Рынок")}));
    EXPECT_EQ(column(stops, QStringLiteral("ta_value")), (QStringList{QString(), QStringLiteral("Ринок")}));

    db::Query streetName(db.connection(), db.transaction());
    streetName.setSql(
        QStringLiteral("select first 1 u.name ta_value, u.name_ru ta_value_ru\n"
                       "from obj_adrs a left outer join ul_full_name(a.ul_code) u on(u.ul_code=a.ul_code)\n"
                       "where (a.obj_code=:obj_code)and a.ul_code is not null"));
    // Street object 300 lies on street 10, and ta_value carries the Ukrainian full name.
    streetName.setParam(QStringLiteral("obj_code"), QStringLiteral("300"));
    streetName.open();
    EXPECT_EQ(streetName.fieldByName(QStringLiteral("ta_value")).asString(), QStringLiteral("вул. Шевченка"));

    db::Query byHouse(db.connection(), db.transaction());
    byHouse.setSql(QStringLiteral(
        "select b.*, c.address, d.*\n"
        "from SEARCH_PREDS_BY_DOM(:dom_code) a \n"
        "        left outer join pred_spr b on(b.gis_pred_code=a.gis_pred_code)\n"
        "        left outer join pred_address(b.gis_pred_code,null) c on(c.gis_pred_code=b.gis_pred_code)\n"
        "        left outer join pred_info d on(d.gis_pred_code=b.gis_pred_code)\n"
        "order by b.pred_name"));
    // Both enterprises of house 101 are returned, ordered by name.
    byHouse.setParam(QStringLiteral("dom_code"), QStringLiteral("101"));
    byHouse.open();
    EXPECT_EQ(column(byHouse, QStringLiteral("pred_name")),
              (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    // Back to the first row, 'Альфа', which is enterprise 2.
    byHouse.first();
    EXPECT_EQ(byHouse.fieldByName(QStringLiteral("gis_pred_code")).asInt(),
              2); // the enterprise's, not PRED_INFO's
    EXPECT_EQ(byHouse.fieldByName(QStringLiteral("address")).asString(), QStringLiteral("ул. Шевченко, 12"));
    // mark_in_list must be among the selected columns and must be null for 'Альфа', which has no
    // PRED_INFO row.
    EXPECT_TRUE(byHouse.fieldByName(QStringLiteral("mark_in_list")).isNull());

    // The remaining directory and map statements prepare and open.
    const QStringList others = {
        QStringLiteral("select b.*, c.address, d.*\nfrom pred_spr b left outer join "
                       "pred_address(b.gis_pred_code,null) c "
                       "on(c.gis_pred_code=b.gis_pred_code)\n                left outer join pred_info d "
                       "on(d.gis_pred_code=b.gis_pred_code)\norder by b.pred_name"),
        QStringLiteral("select b.*, c.address, a.*\nfrom pred_info a left outer join pred_spr b "
                       "on(b.gis_pred_code=a.gis_pred_code)\n                 left outer join "
                       "pred_address(b.gis_pred_code,null) c on(c.gis_pred_code=b.gis_pred_code)\nwhere "
                       "(a.in_start_list=1)\norder by b.pred_name"),
        QStringLiteral(
            "select a.*, b.rub_name\nfrom pred_rubs a left outer join rub_spr b on(b.rub_code=a.rub_code)\n"
            "where (gis_pred_code=1)\norder by b.rub_name, a.rub_pos"),
        QStringLiteral("select rub_code, rub_name\nfrom rub_spr a\norder by rub_name"),
        QStringLiteral(
            "select a.gis_pred_code, a.hurring_line\nfrom pred_info a\nwhere a.hurring_line is not null"),
        QStringLiteral(
            "select a.gis_pred_code, a.top_banner\nfrom pred_info a\nwhere a.top_banner is not null"),
        QStringLiteral("select a.info\nfrom pred_info a\nwhere a.gis_pred_code=1"),
        QStringLiteral("select * from data"),
        QStringLiteral(
            "select a.*, b.ul_name\nfrom PRED_SPR a left outer join ul_spr b on(b.ul_code=a.ul_code)"),
        QStringLiteral("select * from objects where la_code is null"),
        QStringLiteral("select a.*, b.gpt \nfrom OBJECTS a left outer join layers b on(b.la_code=a.la_code)\n"
                       "order by b.pos, b.la_code, a.obj_code"),
        QStringLiteral("select * from TAGS"),
    };
    // Each statement is only prepared and opened; a missing table, column or procedure output
    // shows up as an exception from open.
    for (const QString &sql : others) {
        SCOPED_TRACE(sql.toStdString());
        db::Query query(db.connection(), db.transaction());
        query.setSql(sql);
        EXPECT_NO_THROW(query.open());
    }
}

} // namespace

/*
 * Checks that TSearchIndex, read from the database once, returns exactly the rows of the enter
 * search (SearchRows) and the rubrics of SearchRubrics, in the same order and with the same
 * fields. The texts come from three sources: a hand-made directory with extra edge-case rows,
 * every character of the code page inserted into names and house numbers, and a generated demo
 * city of thousands of rows. Each case runs both searches on the same database and compares them
 * row by row through Keys and ExpectSameRows. TSearchIndexLoader is tested separately: it reads in
 * the background and reports success through Ready or an error through Failed.
 */
#include "directory/SearchIndex.h"

#include "base/Cp1251.h"
#include "tests/directory/DirectoryDatabase.h"
#include "tests/support/SmallCity.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using M = TSearchMode;

// One search: house is used only by the House cases; the other modes leave it empty.
struct IndexCase
{
    TSearchMode mode;
    QString text;
    QString house = {};
};

// Cuts text and house to 40 characters so that the 10000-character cases do not flood the trace,
// but still reports the full length of the text.
std::string Describe(const IndexCase &c)
{
    return "mode " + std::to_string(static_cast<int>(c.mode)) + " text \"" + c.text.left(40).toStdString() +
           "\" (" + std::to_string(c.text.size()) + " characters) house \"" + c.house.left(40).toStdString() +
           '"';
}

// The row keys in list order: enterprise codes for enterprise rows, object codes otherwise.
std::vector<int> Keys(const TGisResultArray &rows)
{
    // Enterprise rows (rkPred) are keyed by PredCode, and all other rows by ObjCode.
    std::vector<int> keys;
    for (const TGisResultRec &row : rows)
        keys.push_back(row.Kind == rkPred ? row.PredCode : row.ObjCode);
    return keys;
}

// Everything a row shows or acts on (the rectangles belong to the list's layout).
void ExpectSameRows(const TGisResultArray &index, const TGisResultArray &enter)
{
    // Comparing the key lists first gives a readable diff of order and membership. It is fatal so
    // that the loop never indexes past the shorter list.
    ASSERT_EQ(Keys(index), Keys(enter));
    for (std::size_t i = 0; i < index.size(); ++i) {
        const TGisResultRec &a = index[i];
        const TGisResultRec &b = enter[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.ObjCode, b.ObjCode);
        EXPECT_EQ(a.ExtraObjs, b.ExtraObjs);
        EXPECT_EQ(a.LayerCode, b.LayerCode);
        EXPECT_EQ(a.HasInfo, b.HasInfo);
        EXPECT_EQ(a.HasFoto, b.HasFoto);
        EXPECT_EQ(a.Rubs, b.Rubs);
        EXPECT_EQ(a.Address, b.Address);
        EXPECT_EQ(a.Phone, b.Phone);
        EXPECT_EQ(a.Fax, b.Fax);
        EXPECT_EQ(a.EMail, b.EMail);
        EXPECT_EQ(a.Web, b.Web);
        EXPECT_EQ(a.Comment, b.Comment);
        EXPECT_EQ(a.Marked, b.Marked);
    }
}

const QString Blanks = u"   "_s;
const QString TenThousandLetters = QString(10000, u'ж');
const QString TenThousandOfOneWord = u"кафе "_s.repeated(2000);
const QString Injection = u"' or 1=1 --"_s;

// Texts for every mode: words that many rows hold, one row's word, letter case, two words in both
// orders, quotes and apostrophes, LIKE signs, Latin look-alikes, blanks, nothing, a text far longer
// than any name.
std::vector<IndexCase> HandMadeCases()
{
    std::vector<IndexCase> cases;
    // The long texts bracket 255 characters: "Шевч" + 251 letters and 255 letters make 255 each,
    // while 256 letters and 255 letters + "Ъ" make 256 each.
    const QStringList everyMode = {u"Шевч"_s,
                                   u"шевЧЕНКО"_s,
                                   u"ул. Шевченко"_s,
                                   u"Шевченко ул."_s,
                                   u"Кафе"_s,
                                   u"кафе лесное"_s,
                                   u"лесное кафе"_s,
                                   u"Рын"_s,
                                   u"ринок"_s,
                                   u"ул."_s,
                                   u"ул "_s,
                                   u" "_s,
                                   u"а"_s,
                                   u"Мира"_s,
                                   u"%"_s,
                                   u"_"_s,
                                   u"_%"_s,
                                   u"%_1"_s,
                                   u"50%"_s,
                                   u"a_b"_s,
                                   u"%a_b%"_s,
                                   u"Кафе%"_s,
                                   u"%Мира%"_s,
                                   u"%мира%"_s,
                                   u"ул. Лесная, _%"_s,
                                   u"'"_s,
                                   u"\""_s,
                                   u"'Ромашка'"_s,
                                   u"\"Надёжный\""_s,
                                   u"Надёжный\""_s,
                                   u"О'Брайен"_s,
                                   u"о'брайен"_s,
                                   u"' or ''='"_s,
                                   u"--/*x*/"_s,
                                   Injection,
                                   u"K\u0430\u0444e"_s,
                                   u"P\u044bнок"_s,
                                   u"Ш\u0435вч"_s.replace(u'\u0435', u'e'),
                                   Blanks,
                                   u""_s,
                                   u" \n "_s,
                                   TenThousandLetters,
                                   TenThousandOfOneWord,
                                   u"Шевч"_s + QString(251, u'ж'),
                                   QString(255, u'ж'),
                                   QString(256, u'ж'),
                                   QString(255, u'ж') + u"Ъ"_s,
                                   u"жж"_s,
                                   u"%жж"_s,
                                   u"оф. 5"_s,
                                   u"павильон"_s,
                                   u"12"_s,
                                   u"шевченко 12"_s,
                                   u"12 Шевченко"_s,
                                   u"Сок 100%"_s,
                                   u"дружба"_s,
                                   u"ГАЙ"_s,
                                   u"Лісова"_s,
                                   u"ЛІСОВА"_s,
                                   u"Тестовая"_s,
                                   u"б/н"_s,
                                   u"\U0001F600"_s,
                                   u"?"_s};
    // Each of the 63 texts runs in the four modes that use no house (252 cases), with an empty
    // house.
    for (const M mode : {M::Street, M::Name, M::Address, M::Stop}) {
        for (const QString &text : everyMode)
            cases.push_back({mode, text});
    }
    const QStringList streets = {
        u"Шевч"_s, u"Лесн"_s, u"лісова"_s,   u"ул."_s,           u""_s,    u"%"_s, u"_"_s,
        Injection, Blanks,    u"Тестовая"_s, TenThousandLetters, u"Мира"_s};
    const QStringList houses = {u""_s,    u"12"_s,  u" 12 "_s, u"12а"_s, u"12А"_s, u"1"_s,
                                u"120"_s, u"3"_s,   u"14"_s,   u"№12"_s, u"№ 3"_s, u"%"_s,
                                u"_"_s,   u"12'"_s, u"--"_s,   u"\t3"_s, u"12/"_s, TenThousandLetters};
    // House mode gets the cross product of 12 streets and 18 houses, 216 cases, which makes 468 in
    // all.
    for (const QString &street : streets) {
        for (const QString &house : houses)
            cases.push_back({M::House, street, house});
    }
    return cases;
}

// The hand-made directory, with more rows that put the index's rules to the test: names that tie
// in the list order, an enterprise without a name, a stop of one language, house numbers with
// letters and blocks.
class SearchIndexTest : public test::DirectoryTest
{
protected:
    void SetUp() override
    {
        test::DirectoryTest::SetUp();
        // Two enterprises share the name "Кафе Лесное" under codes 12 and 10 to test the tie
        // order. Enterprise 11 has a null name, and enterprise 12 has two rubrics at the same
        // RUB_POS.
        db.execute(QStringList{
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (12, 'Кафе Лесное', 5, '7')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (10, 'Кафе Лесное', 7, '9')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (11, null, 5, '12')"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (12, 12, 1)"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (12, 11, 1)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (404, 37)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (404, 21, 'Рынок')"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (403, 37)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (403, 15, 'Ринок')"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (206, 30)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (206, 12, '12/2')"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (206, 5)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (207, 30)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (207, 12, '№ 3 а')"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (207, 6)"_s,
            // A corner house on two streets, and a street with a second object.
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (201, 7)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (104, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (104, 5)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (104, 6)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE, TA_SHORT) values (300, 13, 'гай', 'Гай Ш.')"_s,
        });
        // Connects only after the inserts, so the module, its contacts and the index all see the
        // extra rows.
        Connect();
        dm->LoadContacts();
        // The index opens the database by name and parameters, separately from the connection the
        // enter search uses.
        index = TSearchIndex::ReadDatabase(data->ibdGis.databaseName(), data->ibdGis.params());
        ASSERT_NE(index, nullptr);
    }

    void ExpectSameAsEnter(const IndexCase &c)
    {
        SCOPED_TRACE(Describe(c));
        TGisResultArray enter;
        // A fatal failure here ends only this helper call, so the loop over cases goes on with the
        // next text.
        ASSERT_NO_THROW(enter = SearchRows(*data, *dm, c.mode, c.text, c.house));
        ExpectSameRows(index->Rows(c.mode, c.text, c.house), enter);
    }

    std::unique_ptr<TSearchIndex> index;
};

TEST_F(SearchIndexTest, EveryModeFindsTheRowsOfTheEnterSearchInItsOrder)
{
    int found = 0;
    for (const IndexCase &c : HandMadeCases()) {
        ExpectSameAsEnter(c);
        // Counts the cases that found at least one row, out of 468.
        found += index->Rows(c.mode, c.text, c.house).empty() ? 0 : 1;
    }
    // The table is no table of misses: most of its texts find rows.
    EXPECT_GT(found, 80);
}

TEST_F(SearchIndexTest, LetterCaseFoldsAsTheEngineFoldsIt)
{
    // Every character of the code page in a stop name, an enterprise name and a house number;
    // the stops are searched for with CONTAINING, the houses through the engine's UPPER, each
    // letter in both cases.
    // In blocks of 32 characters: a statement may name at most 256 tables.
    QStringList blocks;
    QStringList texts;
    // Covers bytes 0x21 to 0xFF. Rows are inserted for every byte, but search texts are taken only
    // as described below.
    for (int byte = 0x21; byte < 0x100; ++byte) {
        if (byte == 0x98) // no character in the engine's code page
            continue;
        // Decodes the single byte through the code page so that the search text is the character
        // the database stores.
        const QString letter = DecodeCp1251(QByteArray(1, static_cast<char>(byte)));
        // An apostrophe is doubled to stay inside the SQL string literal.
        const QString literal = letter == u"'"_s ? u"''"_s : letter;
        // The stop and the enterprise share code 1000 + byte, and the house object uses 2000 +
        // byte; byte 0xC0 gives 1192 and 2192.
        const int code = 1000 + byte;
        // A new block starts at each multiple of 32, so the first block runs from 0x21 to 0x3F and
        // later ones hold 32 bytes of six inserts each.
        if (blocks.isEmpty() || byte % 32 == 0)
            blocks.append(QString());
        blocks.last() += u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (%1, 37);"
                         u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (%1, 21, 'ст%3');"
                         u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (%1, 'п%3');"
                         u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (%2, 30);"
                         u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (%2, 12, '9%3');"
                         u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (%2, 9);"_s.arg(code)
                             .arg(code + 1000)
                             .arg(literal);
        // Outside the Latin letters the code pages differ in what they call a letter.
        if (byte < 0x80 && !QStringList{u"a"_s, u"Z"_s, u"1"_s, u"_"_s}.contains(letter))
            continue;
        // Tries the character as it is and in both cases, skipping duplicates such as "1", whose
        // case forms are equal.
        for (const QString &text : {letter, letter.toUpper(), letter.toLower()}) {
            if (!texts.contains(text))
                texts << text;
        }
    }
    // Each block runs as one execute block statement.
    for (const QString &block : std::as_const(blocks))
        db.execute(u"execute block as begin "_s + block + u" end"_s);
    // Re-reads the index so that it holds the rows inserted above.
    index = TSearchIndex::ReadDatabase(data->ibdGis.databaseName(), data->ibdGis.params());
    for (const QString &text : std::as_const(texts)) {
        ExpectSameAsEnter({M::Stop, text});
        // The house text "9" + character matches the inserted value "9" + character in both its
        // case forms.
        ExpectSameAsEnter({M::House, u"Тест"_s, u"9"_s + text});
    }
}

TEST_F(SearchIndexTest, TheRubricListIsTheFilteredOne)
{
    const QStringList texts = {u""_s,
                               u"   "_s,
                               u"аптек"_s,
                               u"кафе"_s,
                               u"школы кафедры"_s,
                               u"медицина"_s,
                               u"%Апт%"_s,
                               u"%апт%"_s,
                               u"%"_s,
                               u"_"_s,
                               u"'"_s,
                               u"--"_s,
                               Injection,
                               u"\""_s,
                               u"Aптек"_s,
                               u"кафe"_s,
                               TenThousandLetters,
                               TenThousandOfOneWord,
                               u"ы"_s,
                               u"Ы"_s,
                               u"П%"_s,
                               u"%ы"_s,
                               u"и школы"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        // Compares the full rubric lists for texts that include LIKE signs, quotes, mixed scripts
        // and very long input.
        EXPECT_EQ(index->Rubrics(text), SearchRubrics(*dm, text));
    }
    // Guards against both sides agreeing on a wrong result: "кафе" must give two rubrics.
    EXPECT_EQ(index->Rubrics(u"кафе"_s).size(), 2u);
}

TEST_F(SearchIndexTest, TheLoaderReadsInItsOwnThreadAndReportsAFailure)
{
    TSearchIndexLoader loader;
    QSignalSpy ready(&loader, &TSearchIndexLoader::Ready);
    // Start returns at once, so the index is still null until Ready is emitted.
    loader.Start(data->ibdGis.databaseName(), data->ibdGis.params());
    EXPECT_EQ(loader.Index(), nullptr);
    ASSERT_TRUE(ready.wait(10000));
    ASSERT_NE(loader.Index(), nullptr);
    ExpectSameRows(loader.Index()->Rows(M::Name, u"кафе"_s), SearchRows(*data, *dm, M::Name, u"кафе"_s));
    EXPECT_TRUE(loader.Error().isEmpty());

    TSearchIndexLoader missing;
    QSignalSpy failed(&missing, &TSearchIndexLoader::Failed);
    // A file that does not exist must end in Failed, with no index and a non-empty error.
    missing.Start(db.folder() + u"/missing.fdb"_s, data->ibdGis.params());
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(missing.Index(), nullptr);
    EXPECT_FALSE(missing.Error().isEmpty());
    // The signal carries the same message that Error() returns.
    EXPECT_EQ(failed.at(0).at(0).toString(), missing.Error());
}

// The small demo city made by the generator: real names, thousands of rows.
class SearchIndexCityTest : public ::testing::Test
{
protected:
    // Builds the city once for the whole suite. If a fatal assertion fails here, setup stops and
    // index stays null, which the test checks first.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath(u"city.fdb"_s);
        const QString made = test::MakeSmallCity(file);
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        data = std::make_unique<TData>();
        data->ibdGis.setBeforeConnect(test::ConnectTo(file));
        data->Connect();
        dm = std::make_unique<TDM>(*data);
        dm->LoadContacts();
        // Loads contacts before reading the index, matching the order in the hand-made fixture.
        index = TSearchIndex::ReadDatabase(data->ibdGis.databaseName(), data->ibdGis.params());
    }

    // Releases in reverse order of construction, so connections close before the temporary folder
    // and its database file are removed.
    static void TearDownTestSuite()
    {
        index.reset();
        dm.reset();
        data.reset();
        folder.reset();
    }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TData> data;
    static std::unique_ptr<TDM> dm;
    static std::unique_ptr<TSearchIndex> index;
};

std::unique_ptr<QTemporaryDir> SearchIndexCityTest::folder;
std::unique_ptr<TData> SearchIndexCityTest::data;
std::unique_ptr<TDM> SearchIndexCityTest::dm;
std::unique_ptr<TSearchIndex> SearchIndexCityTest::index;

TEST_F(SearchIndexCityTest, EveryModeFindsTheRowsOfTheEnterSearchInItsOrder)
{
    ASSERT_NE(index, nullptr);
    const QStringList texts = {u"а"_s,
                               u"ул."_s,
                               u"2-я"_s,
                               u"Мечникова"_s,
                               u"ул. Учителей"_s,
                               u"магазин"_s,
                               u"МАГАЗИН"_s,
                               u"детский сад"_s,
                               u"сад детский"_s,
                               u"Ковальчук"_s,
                               u"ФЛП"_s,
                               u"«"_s,
                               u"\""_s,
                               u"'"_s,
                               u"%"_s,
                               u"%а%"_s,
                               u"А%"_s,
                               u"_"_s,
                               u"12"_s,
                               u"Моряков 12"_s,
                               u"оф."_s,
                               u"корп. 2"_s,
                               u"вул."_s,
                               u"і"_s,
                               u"Ї"_s,
                               u"просп"_s,
                               u"пл."_s,
                               u"Полтавское"_s,
                               u"ул. Свободы"_s,
                               u"Аптека"_s,
                               u"o"_s,
                               Blanks,
                               u""_s,
                               TenThousandLetters};
    std::size_t rows = 0;
    // House mode tries four house texts per street text and the other four modes only an empty
    // house, so 34 texts give 272 cases.
    for (const M mode : {M::Street, M::Name, M::Address, M::Stop, M::House}) {
        for (const QString &text : texts) {
            for (const QString &house :
                 mode == M::House ? QStringList{u""_s, u"1"_s, u"12"_s, u"2а"_s} : QStringList{u""_s}) {
                const IndexCase c{mode, text, house};
                SCOPED_TRACE(Describe(c));
                TGisResultArray enter;
                ASSERT_NO_THROW(enter = SearchRows(*data, *dm, mode, text, house));
                const TGisResultArray found = index->Rows(mode, text, house);
                ExpectSameRows(found, enter);
                rows += found.size();
            }
        }
    }
    // Shows that the comparison covered a large number of real rows, not mostly empty results.
    EXPECT_GT(rows, 1000u);
    for (const QString &text : {u""_s, u"авто"_s, u"детские товары"_s, u"ы"_s, u"%о%"_s}) {
        SCOPED_TRACE(text.toStdString());
        // Rubric lists are compared on the city data as well, including a text with LIKE signs.
        EXPECT_EQ(index->Rubrics(text), SearchRubrics(*dm, text));
    }
}

} // namespace

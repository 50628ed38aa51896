#include "directory/SearchModes.h"

#include "db/QueryFilter.h"
#include "tests/directory/DirectoryDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The codes that identify rows: enterprise codes for enterprise rows, object codes otherwise.
std::vector<int> Codes(const TGisResultArray &rows)
{
    std::vector<int> codes;
    for (const TGisResultRec &row : rows)
        codes.push_back(row.Kind == rkPred ? row.PredCode : row.ObjCode);
    return codes;
}

const QString Blanks = u"   "_s;
const QString TenThousandLetters = QString(10000, u'ж');
const QString TenThousandOfOneWord = u"кафе "_s.repeated(2000);
const QString Injection = u"' or 1=1 --"_s;
const QString LatinLookAlike = u"K\u0430\u0444e"_s; // Latin K and e around Cyrillic а and ф

struct SearchCase
{
    TSearchMode mode;
    QString text;
    std::vector<int> codes; // in the order the list shows them
    QString house = {};
};

std::ostream &operator<<(std::ostream &os, const SearchCase &c)
{
    return os << "mode " << static_cast<int>(c.mode) << " text \"" << c.text.left(40).toStdString()
              << "\" house \"" << c.house.left(40).toStdString() << '"';
}

class SearchModesTest : public test::DirectoryTest
{
};

class SearchRowsTest : public test::DirectoryTest, public ::testing::WithParamInterface<SearchCase>
{
};

// Each text is searched for as typed: the rows are exactly the ones whose names hold it by the
// mode's rule, and nothing in the text changes what the statement does.
TEST_P(SearchRowsTest, FindsExactlyTheRowsOfTheText)
{
    const SearchCase &c = GetParam();
    TGisResultArray rows;
    ASSERT_NO_THROW(rows = SearchRows(*data, *dm, c.mode, c.text, c.house));
    EXPECT_EQ(Codes(rows), c.codes);
}

using M = TSearchMode;

INSTANTIATE_TEST_SUITE_P(
    Streets, SearchRowsTest,
    ::testing::Values(
        SearchCase{M::Street, u"Шевч"_s, {100, 300}}, SearchCase{M::Street, u"шевЧЕНКО"_s, {100, 300}},
        // The whole text as typed, blanks included: the words side by side in that order.
        SearchCase{M::Street, u"ул. Шевченко"_s, {100}}, SearchCase{M::Street, u"Шевченко ул."_s, {}},
        // "%" and "_" are letters here.
        SearchCase{M::Street, u"%"_s, {302}}, SearchCase{M::Street, u"_"_s, {302}},
        SearchCase{M::Street, u"50%"_s, {302}}, SearchCase{M::Street, u"a_b"_s, {302}},
        SearchCase{M::Street, u"a%b"_s, {}}, SearchCase{M::Street, u"'Ромашка'"_s, {302}},
        SearchCase{M::Street, u"\"50%\""_s, {302}}, SearchCase{M::Street, u"--/*x*/"_s, {302}},
        SearchCase{M::Street, Injection, {}}, SearchCase{M::Street, Blanks, {}},
        SearchCase{M::Street, u"Ш\u0435вч"_s.replace(u'\u0435', u'e'), {}},
        SearchCase{M::Street, TenThousandLetters, {}}, SearchCase{M::Street, TenThousandOfOneWord, {}},
        // The longest text a name can hold still goes to the server.
        SearchCase{M::Street, u"Шевч"_s + QString(251, u'ж'), {}}));

INSTANTIATE_TEST_SUITE_P(
    Stops, SearchRowsTest,
    ::testing::Values(SearchCase{M::Stop, u"Рын"_s, {400}}, SearchCase{M::Stop, u"ринок"_s, {400}},
                      SearchCase{M::Stop, u"%"_s, {402}}, SearchCase{M::Stop, u"_"_s, {402}},
                      SearchCase{M::Stop, u"%_1"_s, {402}}, SearchCase{M::Stop, u"0_1"_s, {}},
                      SearchCase{M::Stop, u"--"_s, {}}, SearchCase{M::Stop, u"/*"_s, {}},
                      SearchCase{M::Stop, u"'"_s, {}}, SearchCase{M::Stop, u"\""_s, {}},
                      SearchCase{M::Stop, Injection, {}}, SearchCase{M::Stop, Blanks, {}},
                      SearchCase{M::Stop, u"P\u044bнок"_s, {}}, SearchCase{M::Stop, TenThousandLetters, {}}));

INSTANTIATE_TEST_SUITE_P(
    Houses, SearchRowsTest,
    ::testing::Values(
        SearchCase{M::House, u"Шевч"_s, {201, 202}, u"12"_s},
        // An empty house text finds every house of the street, numerically sorted.
        SearchCase{M::House, u"Шевч"_s, {201, 202, 203, 205}, u""_s},
        SearchCase{M::House, u"Шевч"_s, {201, 202}, u" 12 "_s}, SearchCase{M::House, u"Шевч"_s, {}, u"1"_s},
        SearchCase{M::House, u"Шевч"_s, {}, u"%"_s}, SearchCase{M::House, u"Шевч"_s, {}, u"_"_s},
        SearchCase{M::House, u"Шевч"_s, {}, u"12'"_s}, SearchCase{M::House, u"Шевч"_s, {}, u"--"_s},
        SearchCase{M::House, u"%"_s, {}, u""_s}, SearchCase{M::House, u"_"_s, {}, u""_s},
        SearchCase{M::House, Injection, {}, u""_s}, SearchCase{M::House, Blanks, {}, u"12"_s},
        SearchCase{M::House, TenThousandLetters, {}, u""_s},
        SearchCase{M::House, u"Шевч"_s, {}, TenThousandLetters},
        // Only the house text filled: no search.
        SearchCase{M::House, u""_s, {}, u"12"_s}));

INSTANTIATE_TEST_SUITE_P(
    EnterpriseNames, SearchRowsTest,
    ::testing::Values(SearchCase{M::Name, u"кафе"_s, {1, 8}},
                      // Every word, in any order and letter case.
                      SearchCase{M::Name, u"лесное кафе"_s, {8}}, SearchCase{M::Name, u"КАФЕ Лесное"_s, {8}},
                      SearchCase{M::Name, u"кафе кафе"_s, {1, 8}},
                      // A word is cut to its first 255 characters.
                      SearchCase{M::Name, QString(255, u'ж'), {7}},
                      SearchCase{M::Name, QString(256, u'ж'), {7}},
                      SearchCase{M::Name, QString(255, u'ж') + u"Ъ"_s, {7}},
                      SearchCase{M::Name, QString(254, u'ж') + u"Ъ"_s, {}},
                      // A "%" makes the text one case-sensitive LIKE pattern, with "_" as a wildcard.
                      SearchCase{M::Name, u"%Ромашка%"_s, {1}}, SearchCase{M::Name, u"%ромашка%"_s, {}},
                      SearchCase{M::Name, u"Кафе%"_s, {1, 8}}, SearchCase{M::Name, u"Сок 100%"_s, {5}},
                      SearchCase{M::Name, u"%a_b%"_s, {6}}, SearchCase{M::Name, u"%жж"_s, {7}},
                      SearchCase{M::Name, u"_%"_s, {2, 3, 1, 8, 6, 4, 5, 7}},
                      SearchCase{M::Name, u"50%"_s, {}},
                      // Without "%", "_" is a letter.
                      SearchCase{M::Name, u"_"_s, {6}}, SearchCase{M::Name, u"a_b"_s, {6}},
                      SearchCase{M::Name, u"О'Брайен"_s, {4}}, SearchCase{M::Name, u"'Ромашка'"_s, {}},
                      SearchCase{M::Name, u"\"Надёжный\""_s, {3}}, SearchCase{M::Name, u"Надёжный\""_s, {3}},
                      SearchCase{M::Name, u"--/*x*/"_s, {6}}, SearchCase{M::Name, u"/*"_s, {6}},
                      SearchCase{M::Name, u"--"_s, {6}}, SearchCase{M::Name, Injection, {}},
                      SearchCase{M::Name, u"' or ''='"_s, {}}, SearchCase{M::Name, LatinLookAlike, {}},
                      // A text without words searches for nothing.
                      SearchCase{M::Name, Blanks, {}}, SearchCase{M::Name, TenThousandLetters, {7}},
                      SearchCase{M::Name, TenThousandOfOneWord, {1, 8}},
                      SearchCase{M::Name, u"%"_s + TenThousandLetters, {}}));

INSTANTIATE_TEST_SUITE_P(
    EnterpriseAddresses, SearchRowsTest,
    ::testing::Values(SearchCase{M::Address, u"шевченко 12"_s, {2, 1}},
                      SearchCase{M::Address, u"12 Шевченко"_s, {2, 1}},
                      SearchCase{M::Address, u"лесная 3"_s, {3, 8}}, SearchCase{M::Address, u"оф. 5"_s, {2}},
                      SearchCase{M::Address, u"павильон"_s, {5}}, SearchCase{M::Address, u"%Мира%"_s, {6, 4}},
                      SearchCase{M::Address, u"%мира%"_s, {}}, SearchCase{M::Address, u"ул. Лесная, _"_s, {}},
                      SearchCase{M::Address, u"ул. Лесная, _%"_s, {3, 8, 7}},
                      SearchCase{M::Address, u"'"_s, {}}, SearchCase{M::Address, u"--"_s, {}},
                      SearchCase{M::Address, u"/*"_s, {}}, SearchCase{M::Address, Injection, {}},
                      SearchCase{M::Address, Blanks, {}},
                      SearchCase{M::Address, u"\u0443л. Лесн\u0430\u044f"_s.replace(u'\u0443', u'y'), {}},
                      SearchCase{M::Address, TenThousandLetters, {}}));

TEST_F(SearchModesTest, AnEmptyTextDoesNothing)
{
    ASSERT_EQ(Codes(SearchRows(*data, *dm, TSearchMode::Name, u"кафе"_s)), (std::vector<int>{1, 8}));
    const QString sql = dm->ibqPSrch.sql();
    for (const TSearchMode mode : {TSearchMode::Street, TSearchMode::House, TSearchMode::Name,
                                   TSearchMode::Address, TSearchMode::Stop}) {
        EXPECT_FALSE(SearchTextRuns(mode, QString()));
        EXPECT_TRUE(SearchRows(*data, *dm, mode, QString(), u"12"_s).empty());
    }
    EXPECT_FALSE(SearchTextRuns(TSearchMode::Name, Blanks));
    EXPECT_FALSE(SearchTextRuns(TSearchMode::Address, u" \n "_s));
    EXPECT_TRUE(SearchTextRuns(TSearchMode::Street, Blanks));
    EXPECT_TRUE(SearchTextRuns(TSearchMode::Rubric, QString()));
    // The enterprise query keeps its last search.
    EXPECT_EQ(dm->ibqPSrch.sql(), sql);
    EXPECT_TRUE(dm->ibqPSrch.isActive());
    EXPECT_FALSE(data->ibqUSrch.isActive());
}

TEST_F(SearchModesTest, TheRubricModeLeavesTheResultQueriesAlone)
{
    EXPECT_TRUE(SearchRows(*data, *dm, TSearchMode::Rubric, u"кафе"_s).empty());
    EXPECT_FALSE(dm->ibqPSrch.isActive());
    EXPECT_FALSE(dm->ibqRub.isActive());
}

TEST_F(SearchModesTest, AnEmptyHouseTextGoesAsAnEmptyString)
{
    SearchRows(*data, *dm, TSearchMode::House, u"Лесн"_s, QString());
    const db::Param *house = data->ibqDSrch.findParam(u"dsrchstr"_s);
    ASSERT_NE(house, nullptr);
    EXPECT_FALSE(house->isNull());
    EXPECT_TRUE(house->asString().isEmpty());
    EXPECT_TRUE(data->ibqDSrch.findParam(u"ul_code"_s)->isNull());
}

TEST_F(SearchModesTest, TheStreetTextReachesTheQueryAsTyped)
{
    SearchRows(*data, *dm, TSearchMode::Street, u"  Шевч "_s);
    EXPECT_EQ(data->ibqUSrch.param(u"srchstr"_s).asString(), u"  Шевч "_s);
    EXPECT_TRUE(data->ibqUSrch.isPrepared());
}

// --- Rubrics ---

using Rubrics = std::vector<TRubricEntry>;

const TRubricEntry Schools{3, u"Кафедры и школы"_s, {{31, u"Школы"_s}}};
const TRubricEntry Medicine{2, u"Медицина"_s, {{21, u"Аптеки"_s}, {22, u"Больницы"_s}}};
const TRubricEntry Food{1, u"Питание"_s, {{11, u"Кафе"_s}, {12, u"Рестораны"_s}}};

struct RubricCase
{
    QString text;
    Rubrics list;
};

std::ostream &operator<<(std::ostream &os, const RubricCase &c)
{
    return os << '"' << c.text.left(40).toStdString() << '"';
}

class SearchRubricsTest : public test::DirectoryTest, public ::testing::WithParamInterface<RubricCase>
{
};

TEST_P(SearchRubricsTest, ListsTheMatchingTopRubricsWithTheirMatchingSubs)
{
    const RubricCase &c = GetParam();
    Rubrics list;
    ASSERT_NO_THROW(list = SearchRubrics(*dm, c.text));
    EXPECT_EQ(list, c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SearchRubricsTest,
    ::testing::Values(
        // No words: every top rubric with every sub-rubric, by name.
        RubricCase{u""_s, {Schools, Medicine, Food}}, RubricCase{u"   "_s, {Schools, Medicine, Food}},
        // A text that matches only a sub-rubric keeps its top rubric with only the matching subs.
        RubricCase{u"аптек"_s, {{2, u"Медицина"_s, {{21, u"Аптеки"_s}}}}},
        // A top rubric that matches by its own name lists only the subs that match too.
        RubricCase{u"кафе"_s, {{3, u"Кафедры и школы"_s, {}}, {1, u"Питание"_s, {{11, u"Кафе"_s}}}}},
        RubricCase{u"школы кафедры"_s, {{3, u"Кафедры и школы"_s, {}}}},
        RubricCase{u"медицина"_s, {{2, u"Медицина"_s, {}}}},
        RubricCase{u"%Апт%"_s, {{2, u"Медицина"_s, {{21, u"Аптеки"_s}}}}}, RubricCase{u"%апт%"_s, {}},
        RubricCase{u"%"_s, {Schools, Medicine, Food}}, RubricCase{u"_"_s, {}}, RubricCase{u"'"_s, {}},
        RubricCase{u"--"_s, {}}, RubricCase{u"/*"_s, {}}, RubricCase{Injection, {}},
        RubricCase{TenThousandLetters, {}}, RubricCase{u"\""_s, {}},
        // Latin look-alikes are other letters: a Latin A, a Latin e.
        RubricCase{u"Aптек"_s, {}}, RubricCase{u"кафe"_s, {}},
        RubricCase{TenThousandOfOneWord,
                   {{3, u"Кафедры и школы"_s, {}}, {1, u"Питание"_s, {{11, u"Кафе"_s}}}}}));

TEST_F(SearchModesTest, TheNameConditionNarrowsTheSubRubricsUntilTheNextFilter)
{
    dm->FilterRubrics(u"кафе"_s);
    EXPECT_EQ(dm->RubNameCond(), db::FieldCondition(u"rub_name"_s, u"кафе"_s));
    ASSERT_EQ(ReadRubricList(*dm).size(), 2u);
    // Walking the top rubrics again gives the same subs: the condition stays.
    EXPECT_EQ(ReadRubricList(*dm)[1].Subs, (std::vector<TRubricSub>{{11, u"Кафе"_s}}));
    dm->FilterRubrics(QString());
    EXPECT_TRUE(dm->RubNameCond().isEmpty());
    EXPECT_EQ(ReadRubricList(*dm), (Rubrics{Schools, Medicine, Food}));
}

} // namespace

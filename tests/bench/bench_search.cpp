// The six search modes over the default and the large demo city, with typical texts: a common
// word, a rare word, two words, a house number. One iteration is one search as the search page runs
// it, from the query's open to the rows built (SearchRows; for the rubric mode SearchRubrics). The
// queries that a new text rewrites (the enterprise and rubric queries) get their first text back
// before each iteration, untimed, so every search prepares its statement as a new search does; the
// map searches keep their prepared statements as they do in the program. Counters: rows found.
//
// The search as you type: BM_IndexRead reads the in-memory search index of a city with an attachment
// of its own, as the program does at start (counters: rows held, the index's estimate of its bytes);
// BM_IndexSearch answers the same searches from it (counter "same": 1 when its rows equal the Enter
// search's rows, keys and order).

#include "db/Connection.h"
#include "directory/SearchIndex.h"
#include "directory/SearchModes.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"
#include "tests/bench/BenchCities.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using bench::CityFile;
using bench::DefaultCity;
using bench::LargeCity;

struct OpenCity
{
    explicit OpenCity(int city)
    {
        data.ibdGis.setBeforeConnect([city](db::Connection &connection) {
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setDatabaseName(CityFile(city));
        });
        data.Connect();
        dm = std::make_unique<TDM>(data);
        dm->LoadContacts();
        enterpriseSql = dm->ibqPSrch.sql();
        rubricSql = dm->ibqRub.sql();
    }

    // The state a new search text finds: the result queries closed, the rewritten ones back at
    // their first text.
    void Reset()
    {
        data.ibqUSrch.close();
        data.ibqDSrch.close();
        data.ibqOstSrch.close();
        dm->ibqPSrch.setSql(enterpriseSql);
        dm->ibqRub.setSql(rubricSql);
        dm->ibqSRub.close();
    }

    TData data;
    std::unique_ptr<TDM> dm;
    QString enterpriseSql;
    QString rubricSql;
};

OpenCity &City(int city)
{
    static std::unique_ptr<OpenCity> open;
    static int openIndex = -1;
    if (openIndex != city) {
        open.reset();
        open = std::make_unique<OpenCity>(city);
        openIndex = city;
    }
    return *open;
}

void BM_Search(benchmark::State &state, int cityIndex, TSearchMode mode, const char16_t *text,
               const char16_t *house)
{
    OpenCity &city = City(cityIndex);
    const QString searchText = QString::fromUtf16(text);
    const QString houseText = QString::fromUtf16(house);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        city.Reset();
        state.ResumeTiming();
        if (mode == TSearchMode::Rubric) {
            const std::vector<TRubricEntry> list = SearchRubrics(*city.dm, searchText);
            rows = list.size();
            benchmark::DoNotOptimize(list.data());
        } else {
            const TGisResultArray found = SearchRows(city.data, *city.dm, mode, searchText, houseText);
            rows = found.size();
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

std::unique_ptr<TSearchIndex> ReadIndex(int city)
{
    OpenCity &open = City(city);
    return TSearchIndex::ReadDatabase(open.data.ibdGis.databaseName(), open.data.ibdGis.params());
}

const TSearchIndex &Index(int city)
{
    static std::unique_ptr<TSearchIndex> index;
    static int indexCity = -1;
    if (indexCity != city) {
        index.reset();
        index = ReadIndex(city);
        indexCity = city;
    }
    return *index;
}

void BM_IndexRead(benchmark::State &state, int cityIndex)
{
    City(cityIndex);
    double rows = 0;
    double bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<TSearchIndex> index = ReadIndex(cityIndex);
        rows = static_cast<double>(index->RowCount());
        bytes = static_cast<double>(index->MemoryBytes());
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["bytes"] = bytes;
}

std::vector<int> Keys(const TGisResultArray &rows)
{
    std::vector<int> keys;
    for (const TGisResultRec &row : rows)
        keys.push_back(row.Kind == rkPred ? row.PredCode : row.ObjCode);
    return keys;
}

void BM_IndexSearch(benchmark::State &state, int cityIndex, TSearchMode mode, const char16_t *text,
                    const char16_t *house)
{
    const TSearchIndex &index = Index(cityIndex);
    OpenCity &city = City(cityIndex);
    const QString searchText = QString::fromUtf16(text);
    const QString houseText = QString::fromUtf16(house);
    bool same = false;
    if (mode == TSearchMode::Rubric) {
        same = index.Rubrics(searchText) == SearchRubrics(*city.dm, searchText);
    } else {
        same = Keys(index.Rows(mode, searchText, houseText)) ==
               Keys(SearchRows(city.data, *city.dm, mode, searchText, houseText));
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        if (mode == TSearchMode::Rubric) {
            const std::vector<TRubricEntry> list = index.Rubrics(searchText);
            rows = list.size();
            benchmark::DoNotOptimize(list.data());
        } else {
            const TGisResultArray found = index.Rows(mode, searchText, houseText);
            rows = found.size();
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["same"] = same ? 1 : 0;
}

struct Search
{
    const char *name;
    TSearchMode mode;
    const char16_t *text;
    const char16_t *house;
};

// Texts of the demo cities' names: words that many names hold, one name's word, two words, a
// house number.
constexpr Search Searches[] = {
    {"street/common", TSearchMode::Street, u"2-я", u""},
    {"street/rare", TSearchMode::Street, u"Мечникова", u""},
    {"street/two_words", TSearchMode::Street, u"ул. Учителей", u""},
    {"house/number", TSearchMode::House, u"Учителей", u"12"},
    {"house/all_of_street", TSearchMode::House, u"Мечникова", u""},
    {"house/rare", TSearchMode::House, u"ул. Бажана", u"7"},
    {"name/common", TSearchMode::Name, u"магазин", u""},
    {"name/rare", TSearchMode::Name, u"Ковальчук", u""},
    {"name/two_words", TSearchMode::Name, u"детский сад", u""},
    {"address/common", TSearchMode::Address, u"Учителей", u""},
    {"address/rare", TSearchMode::Address, u"Мечникова", u""},
    {"address/two_words", TSearchMode::Address, u"Моряков 12", u""},
    {"address/number", TSearchMode::Address, u"12", u""},
    {"rubric/all", TSearchMode::Rubric, u"", u""},
    {"rubric/common", TSearchMode::Rubric, u"авто", u""},
    {"rubric/rare", TSearchMode::Rubric, u"Мотоциклы", u""},
    {"rubric/two_words", TSearchMode::Rubric, u"детские товары", u""},
    {"stop/common", TSearchMode::Stop, u"2-я", u""},
    {"stop/rare", TSearchMode::Stop, u"Полтавское", u""},
    {"stop/two_words", TSearchMode::Stop, u"ул. Свободы", u""},
};

void RegisterSearches()
{
    for (const int city : {DefaultCity, LargeCity}) {
        for (const Search &search : Searches) {
            const std::string name = std::string("BM_Search/") + bench::CityNames[city] + '/' + search.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Search, city, search.mode, search.text,
                                         search.house)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const int city : {DefaultCity, LargeCity}) {
        const std::string read = std::string("BM_IndexRead/") + bench::CityNames[city];
        benchmark::RegisterBenchmark(read.c_str(), BM_IndexRead, city)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        for (const Search &search : Searches) {
            const std::string name =
                std::string("BM_IndexSearch/") + bench::CityNames[city] + '/' + search.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_IndexSearch, city, search.mode, search.text,
                                         search.house)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    for (const int city : {DefaultCity, LargeCity}) {
        if (!bench::MakeCity(city))
            return 1;
    }
    RegisterSearches();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

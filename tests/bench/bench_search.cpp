// The six search modes over the default and the large demo city, with typical texts: a common
// word, a rare word, two words, a house number. One iteration is one search as the search page runs
// it, from the query's open to the rows built (SearchRows; for the rubric mode SearchRubrics). The
// queries that a new text rewrites (the enterprise and rubric queries) get their first text back
// before each iteration, untimed, so every search prepares its statement as a new search does; the
// map searches keep their prepared statements as they do in the program. Counters: rows found.

#include "db/Connection.h"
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

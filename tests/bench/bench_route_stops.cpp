// The route-stop rebuild of the developer chord over the default demo city: matching every route's
// stops from the geometry, and the whole rebuild with the rewrite of the links in the database.

#include "db/Connection.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/RouteStopRebuild.h"
#include "mapdata/TData.h"
#include "tests/bench/BenchCities.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The default city copied to a folder of its own (the rebuild writes), loaded once.
struct LoadedCity
{
    // The copy lives in a temporary folder removed with the struct, so the rebuild's writes never
    // reach the cached city file.
    QTemporaryDir folder;
    QString file;
    std::unique_ptr<TData> data;
    std::unique_ptr<TGisProject> project;
    TTransInfo transport;
    // The sum of the points of every route's geometry; a route without geometry adds nothing.
    long vertices = 0;

    bool Load()
    {
        // On any failure Load returns with project still null, which the benchmarks test before
        // running.
        if (!bench::MakeCity(bench::DefaultCity) || !folder.isValid())
            return false;
        file = folder.filePath(QStringLiteral("city.fdb"));
        // QFile::copy does not overwrite, and a fresh folder holds no file of that name.
        if (!QFile::copy(bench::CityFile(bench::DefaultCity), file))
            return false;
        data = std::make_unique<TData>();
        data->ibdGis.setBeforeConnect(test::ConnectTo(file));
        data->Connect();
        project = std::make_unique<TGisProject>();
        LoadMap(project.get(), *data, transport);
        for (const MarshRec &route : transport.Marshes)
            vertices += route.Marsh ? route.Marsh->PointCount() : 0;
        return true;
    }
};

LoadedCity &City()
{
    static LoadedCity city;
    // The static initialiser runs Load once, on the first call; after a failure, every later call
    // prints the message again.
    static const bool loaded = city.Load();
    if (!loaded)
        std::fprintf(stderr, "the default demo city could not be loaded\n");
    return city;
}

void BM_MatchRouteStops(benchmark::State &state)
{
    LoadedCity &city = City();
    if (!city.project) {
        state.SkipWithError("no city");
        return;
    }
    for (auto _ : state)
        city.transport.MatchRouteStops(*city.project);
    state.counters["routes"] = city.transport.MarshCount();
    state.counters["route_vertices"] = static_cast<double>(city.vertices);
    state.counters["objects"] = city.project->ObjectCount();
}
// One iteration each, because the rebuild rewrites the links in the database and a second run
// would start from its result.
BENCHMARK(BM_MatchRouteStops)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RebuildRouteStops(benchmark::State &state)
{
    LoadedCity &city = City();
    if (!city.project) {
        state.SkipWithError("no city");
        return;
    }
    TRouteStopRebuild written;
    // Only the last rebuild's result is kept; its Links count is reported.
    for (auto _ : state)
        written = RebuildRouteStops(city.project.get(), *city.data, city.transport);
    state.counters["links"] = written.Links;
}
BENCHMARK(BM_RebuildRouteStops)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The engine is set up before any benchmark runs, since City() first connects inside one.
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

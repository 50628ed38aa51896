// Loading the default and the large demo city as the program does (LoadMap), beside its floor: the
// same object rows fetched through Firebird and each point slice inflated once, with no objects
// made. Both start from an open connection. After each load the database is closed and the heap
// the loaded map still holds is counted (glibc's mallinfo2), so the figure holds the objects, their
// points and the transport index but not the engine's page cache, which is reported on its own
// (page buffers × page size of the attachment).
#include "db/Connection.h"
#include "db/Query.h"
#include "map/GisPointRecord.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "tests/bench/BenchCities.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

using bench::CityFile;
using bench::DefaultCity;
using bench::LargeCity;
using bench::MakeCity;

// Subtracted per point to get fixed_bytes_per_object: with 50 MB of map, 2 000 000 points and 100
// 000 objects, (50e6 − 16 × 2e6) / 1e5 gives 180 bytes per object.
constexpr double RawBytesPerPoint = 16;

// The hook runs before the connection opens and points it at the cached city file as SYSDBA;
// TData::Connect then opens it.
std::unique_ptr<TData> Connect(int city)
{
    auto data = std::make_unique<TData>();
    data->ibdGis.setBeforeConnect([city](db::Connection &connection) {
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
        connection.setDatabaseName(CityFile(city));
    });
    data->Connect();
    return data;
}

// Bytes in use from malloc's arena (uordblks) plus blocks served by mmap (hblkhd), so large point
// buffers count too.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A case-insensitive lookup of a column index, done once per query so that the row loop reads
// fields by index; returns -1 when the name is absent.
int ColumnOf(const db::Query &query, const char *name)
{
    const QStringList names = query.fieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The rows LoadMap reads, each slice inflated once; the inflated bytes.
qint64 FetchAndInflate(TData &data)
{
    // Stays empty unless the main object query returns exactly one row; in that case every slice
    // below fails the range check and is skipped.
    QByteArray mainBuffer;
    data.ibqMainObj.open();
    data.ibqMainObj.last();
    if (data.ibqMainObj.recordCount() == 1)
        mainBuffer = data.ibqMainObj.fieldByName(QStringLiteral("OBJ_POINTS")).asBytes();
    data.ibqMainObj.close();

    db::Query &rows = data.ibqObj;
    rows.open();
    rows.last();
    const int code = ColumnOf(rows, "OBJ_CODE");
    const int layer = ColumnOf(rows, "LA_CODE");
    const int gpt = ColumnOf(rows, "GPT");
    const int offsetColumn = ColumnOf(rows, "OBJ_MAX_TOP");
    const int lengthColumn = ColumnOf(rows, "OBJ_MAX_BOTTOM");
    TGisSliceInflater inflater;
    QByteArray points;
    qint64 inflated = 0;
    // Offsets and lengths point into the single OBJ_POINTS buffer. A slice with no length, a
    // negative offset or an end past the buffer is skipped instead of being read.
    for (bool more = rows.first(); more; more = rows.next()) {
        // Summed and kept alive so that the three fields are really decoded.
        benchmark::DoNotOptimize(rows.field(code).asInt() + rows.field(layer).asInt() +
                                 rows.field(gpt).asInt());
        const qint64 offset = rows.field(offsetColumn).asInt();
        const qint64 length = rows.field(lengthColumn).asInt();
        if (length <= 0 || offset < 0 || offset + length > mainBuffer.size())
            continue;
        // The inflater and the output buffer are reused across slices; the function returns the
        // sum of points.size() after each slice.
        inflater.Inflate(mainBuffer.constData() + offset, static_cast<std::size_t>(length), points);
        inflated += points.size();
    }
    rows.close();
    return inflated;
}

// Connecting and tearing down are paused, so the time covers opening the queries, fetching and
// inflating; the counter keeps the last iteration's figure.
void BM_LoadFloor(benchmark::State &state, int city)
{
    qint64 inflated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TData> data = Connect(city);
        state.ResumeTiming();
        inflated = FetchAndInflate(*data);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["inflated_bytes"] = static_cast<double>(inflated);
}

void BM_LoadMap(benchmark::State &state, int city)
{
    qint64 objects = 0;
    qint64 points = 0;
    std::size_t mapBytes = 0;
    double cacheBytes = 0;
    double pointArrayBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the project and the transport index exist, so the difference below is
        // everything they still hold.
        const std::size_t heapBefore = HeapInUse();
        auto project = std::make_unique<TGisProject>();
        auto transport = std::make_unique<TTransInfo>();
        {
            std::unique_ptr<TData> data = Connect(city);
            db::Query cache(data->ibdGis, data->ibtGis);
            // The attachment's page cache in bytes, reported apart from map_MB.
            cache.setSql(QStringLiteral("select mon$page_buffers * mon$page_size from mon$database"));
            cache.open();
            cacheBytes = static_cast<double>(cache.field(0).asInt());
            cache.close();
            state.ResumeTiming();
            LoadMap(project.get(), *data, *transport);
            state.PauseTiming();
            // Clears the project's tag reader before the TData of this scope is destroyed at the
            // closing brace.
            project->SetTagReader(nullptr);
        }
        // Counted after the scope above has closed the database.
        mapBytes = HeapInUse() - heapBefore;
        objects = project->ObjectCount();
        points = 0;
        pointArrayBytes = 0;
        for (int i = 0; i < project->ObjectCount(); ++i) {
            const TGisObject *object = project->GetObject(i);
            points += object->PointCount();
            // Uses capacity, not size, so reserved but unused slots count.
            pointArrayBytes += static_cast<double>(object->Points().capacity() * sizeof(TGisPoint));
        }
        // Teardown is paused, so only LoadMap is timed; the counters keep the last iteration's
        // figures.
        transport->Clear();
        transport.reset();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["points"] = static_cast<double>(points);
    state.counters["map_MB"] = static_cast<double>(mapBytes) / 1e6;
    state.counters["bytes_per_point"] =
        points ? static_cast<double>(mapBytes) / static_cast<double>(points) : 0;
    state.counters["point_arrays_MB"] = pointArrayBytes / 1e6;
    // What the objects cost beyond 16 bytes a point, per object.
    state.counters["fixed_bytes_per_object"] =
        objects ? (static_cast<double>(mapBytes) - RawBytesPerPoint * static_cast<double>(points)) /
                      static_cast<double>(objects)
                : 0;
    state.counters["page_cache_MB"] = cacheBytes / 1e6;
}

// UseRealTime reports wall-clock time; the paused setup and teardown are left out of it.
BENCHMARK_CAPTURE(BM_LoadFloor, default, DefaultCity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadMap, default, DefaultCity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadFloor, large, LargeCity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadMap, large, LargeCity)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The engine is set up before MakeCity, and a city that cannot be made ends the run with 1
    // before any benchmark starts.
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    for (int city : {DefaultCity, LargeCity}) {
        if (!MakeCity(city))
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

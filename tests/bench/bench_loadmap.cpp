// LoadMap over a large synthetic city: objects and points per second, and the peak memory a
// loaded point costs.
//
// The databases are written first, each by a child process, so that the memory the writer used
// does not count in the loader's peak: synthetic cities of a given number of object rows, and the
// large demo city when the demo city generator has been built.

#include "db/Connection.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Measured in this ascending order, which the peak accounting at g_rssBeforeLoadsKb relies on; the
// demo city is registered last, after both.
constexpr int kSizes[] = {20000, 100000};

using test::MapDatabaseBuilder;
using Point = MapDatabaseBuilder::Point;

// A deterministic pseudo-random sequence (the same city every run).
class Sequence
{
public:
    // Seeded with the row count, so a given size gets the same city on every run.
    explicit Sequence(quint64 seed) : m_state(seed) {}
    int Next(int below)
    {
        // The state advances by a 64-bit multiply-and-add; its bits from 33 up are reduced modulo
        // below, which gives 0 to below − 1.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((m_state >> 33) % static_cast<quint64>(below));
    }

private:
    quint64 m_state;
};

// A city of n object rows on a 20 km square: buildings, streets, areas, stops and routes.
void WriteCity(const QString &file, int n)
{
    const TGisBaseRect base{0, 20000, 20000, 0};
    MapDatabaseBuilder city(base);
    city.AddLayer(99, 1, 3);
    city.AddLayer(6, 2, 9);
    city.AddLayer(30, 3, 1);
    city.AddLayer(36, 4, 14);
    city.AddLayer(37, 5, 15);
    Sequence random(n);

    // For n = 20 000 this gives 40 routes and 400 stops, leaving 19 560 buildings, streets and
    // areas, so the city has exactly n object rows.
    const int routes = std::max(1, n / 500);
    const int stops = std::max(1, n / 50);
    int code = 1;
    for (int i = 0; i < n - routes - stops; ++i) {
        // Next(100) splits the rows into about 70 % buildings, 20 % streets and 10 % areas; v and
        // h lie between 500 and 19 499.
        const int kind = random.Next(100);
        const int v = 500 + random.Next(19000);
        const int h = 500 + random.Next(19000);
        QList<Point> points;
        if (kind < 70) { // building: a small ring
            const int w = 8 + random.Next(30);
            const int d = 8 + random.Next(30);
            // Six points with the last equal to the first, so the ring is closed.
            points = {{v, h}, {v, h + w}, {v - d, h + w}, {v - d, h + w / 2}, {v - d, h}, {v, h}};
            city.AddObject(code++, 30, points);
        } else if (kind < 90) { // street: a long wavy line
            // The bound is drawn again on each pass, so a street gets between 10 and 29 points
            // spaced 25 apart in h.
            for (int k = 0; k < 10 + random.Next(20); ++k)
                points.append({v + random.Next(40) - 20, h + k * 25});
            city.AddObject(code++, 6, points);
        } else { // area: a large ring
            const int r = 50 + random.Next(300);
            for (int k = 0; k < 20 + random.Next(40); ++k) {
                // Steps of 0.15 radians on a circle whose radius is between 50 and 349.
                const double angle = k * 0.15;
                points.append(
                    {v + static_cast<int>(r * std::sin(angle)), h + static_cast<int>(r * std::cos(angle))});
            }
            city.AddObject(code++, 99, points);
        }
    }
    // Object codes run from 1 with no gaps, so stops hold the codes firstStop to firstStop + stops
    // − 1, which AddLink picks from below.
    const int firstStop = code;
    for (int i = 0; i < stops; ++i)
        city.AddObject(code++, 37, {{500 + random.Next(19000), 500 + random.Next(19000)}});
    for (int i = 0; i < routes; ++i) {
        const int route = code++;
        QList<Point> points;
        for (int k = 0; k < 100; ++k)
            points.append({1000 + random.Next(18000), 1000 + random.Next(18000)});
        city.AddObject(route, 36, points);
        // Odd and even routes get the two kind names in turn, and routes are numbered from 1.
        city.AddTag(route, 19, i % 2 ? QStringLiteral("Трамвай") : QStringLiteral("Автобус"));
        city.AddTag(route, 18, QString::number(i + 1));
        // Twenty links per route to random stops; a stop may be linked more than once.
        for (int k = 0; k < 20; ++k)
            city.AddLink(1, route, firstStop + random.Next(stops));
    }

    // The file starts as a copy of the schema database, and the builder writes its rows through a
    // connection to it.
    test::TempDatabase::CopySchemaDatabaseTo(file);
    db::Connection connection;
    connection.setDatabaseName(file);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    connection.open();
    city.Write(connection);
    connection.close();
}

QTemporaryDir &Folder()
{
    // Created in main before any fork, so children reach the same folder.
    static QTemporaryDir folder;
    return folder;
}

QString CityFile(int n)
{
    return Folder().filePath(QStringLiteral("city%1.fdb").arg(n));
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is the process's peak resident set in kilobytes; it never goes down.
    return usage.ru_maxrss;
}

// The peak before any load. The peak only grows, so with the cities measured from small to large
// the peak after each one is that city's own.
long g_rssBeforeLoadsKb = 0;

void LoadMapOf(benchmark::State &state, const QString &file)
{
    qint64 objects = 0;
    qint64 points = 0;
    for (auto _ : state) {
        // Connecting and making the empty project are paused, so only LoadMap is timed.
        state.PauseTiming();
        auto data = std::make_unique<TData>();
        data->ibdGis.setBeforeConnect([&file](db::Connection &connection) {
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setDatabaseName(file);
        });
        data->Connect();
        auto project = std::make_unique<TGisProject>();
        TTransInfo transport;
        state.ResumeTiming();

        LoadMap(project.get(), *data, transport);

        state.PauseTiming();
        objects = project->ObjectCount();
        points = 0;
        for (int i = 0; i < project->ObjectCount(); ++i)
            points += project->GetObject(i)->PointCount();
        transport.Clear();
        project.reset();
        data.reset();
        state.ResumeTiming();
    }
    // Peak growth since before the loads, per point of the last load: 200 000 kB more over 2 000
    // 000 points gives 200 000 × 1024 / 2e6, about 102 bytes.
    const double perPoint =
        points ? (PeakRssKb() - g_rssBeforeLoadsKb) * 1024.0 / static_cast<double>(points) : 0;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["points"] = static_cast<double>(points);
    // kIsIterationInvariantRate multiplies the count by the iterations and divides by the elapsed
    // time, giving objects per second.
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_bytes_per_point"] = perPoint;
}

// Runs a child process that writes a database; true when it succeeded.
template <typename Write> bool InChild(Write write)
{
    // Flushed first so that buffered output is not written once by the parent and again by the
    // child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        write();
        // Reached only if write returns, for example when execl fails, so the parent sees status
        // 127 as a failure; _exit skips static destructors, so the child leaves the shared
        // temporary folder in place.
        _exit(127);
    }
    int status = 0;
    // Counts as success only on a normal exit with status 0.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    // Folder() is first made here, before any fork.
    if (!Folder().isValid())
        return 1;
    for (int n : kSizes) {
        std::fprintf(stderr, "writing a synthetic city of %d objects...\n", n);
        if (!InChild([n] {
                WriteCity(CityFile(n), n);
                // Status 0 marks success; returning instead would reach InChild's _exit(127) and
                // be reported as a failure.
                _exit(0);
            })) {
            std::fprintf(stderr, "writing the city failed\n");
            return 1;
        }
        benchmark::RegisterBenchmark(QStringLiteral("BM_LoadMap/synthetic/%1").arg(n).toStdString().c_str(),
                                     [n](benchmark::State &state) { LoadMapOf(state, CityFile(n)); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    const QByteArray generator = ORIENTIR_BINARY_DIR "/tools/gencity/orientir-gencity";
    const QString demo = Folder().filePath(QStringLiteral("demo-large.fdb"));
    if (access(generator.constData(), X_OK) == 0) {
        std::fprintf(stderr, "writing the large demo city...\n");
        const QByteArray out = QFile::encodeName(demo);
        if (InChild([&] {
                // execl replaces the child with the generator, whose exit status InChild then
                // checks.
                execl(generator.constData(), generator.constData(), "--size", "large", "--out",
                      out.constData(), static_cast<char *>(nullptr));
            })) {
            benchmark::RegisterBenchmark("BM_LoadMap/demo/large",
                                         [demo](benchmark::State &state) { LoadMapOf(state, demo); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        } else {
            std::fprintf(stderr, "the demo city generator failed; only synthetic cities are measured\n");
        }
    } else {
        std::fprintf(stderr, "no demo city generator at %s; only synthetic cities are measured\n",
                     generator.constData());
    }

    // Created only after all the children have been forked and waited for.
    QCoreApplication app(argc, argv);
    // Taken after the cities are written, so it holds only the parent's own peak before any load.
    g_rssBeforeLoadsKb = PeakRssKb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

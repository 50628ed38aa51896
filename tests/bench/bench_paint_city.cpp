// Painting the demo city as the map view does, into a 1920 × 1080 picture at 96 pixels per inch:
// the whole city, a street-level view (scale 10000) and panning at street level (a repaint after
// every move of 20 pixels). The default and the large city are made once by orientir-gencity into
// a cache folder (ORIENTIR_BENCH_CACHE, else bench-cache in the build folder) and loaded by
// LoadMap; names are read from the database on the first paint, so each view is painted once
// before timing starts. Each view is painted in one piece (bands/1) and in as many bands as the
// machine has processors (bands/0); CPU time is that of every thread of the process.

#include "db/Connection.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "render/GisMapSurface.h"
#include "tests/bench/BenchCities.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using bench::CityFile;
using bench::DefaultCity;
using bench::LargeCity;
using bench::MakeCity;

constexpr int FrameWidth = 1920;
constexpr int FrameHeight = 1080;
constexpr double StreetScale = 10000;
constexpr int PanStep = 20;      // pixels per move
constexpr int PanLegFrames = 48; // moves in one direction before turning

// One loaded city painting into its own picture through a surface, as the main window paints into
// its map buffer.
struct LoadedCity
{
    explicit LoadedCity(int city) : picture(FrameWidth, FrameHeight, QImage::Format_RGB32)
    {
        data.ibdGis.setBeforeConnect([city](db::Connection &connection) {
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setDatabaseName(CityFile(city));
        });
        data.Connect();
        project.SetTagReader(&data);
        QElapsedTimer timer;
        timer.start();
        {
            TGisBusyGuard busy(project);
            LoadMap(&project, data, transport);
        }
        loadMs = static_cast<double>(timer.elapsed());
        surface = std::make_unique<TGisMapSurface>(project);
        TGisBusyGuard busy(project);
        surface->SetDevice(&picture);
        surface->SetPixelsPerInch(96, 96);
        surface->SetSize(picture.width(), picture.height());
    }
    ~LoadedCity()
    {
        surface.reset();
        transport.Clear();
    }

    // The view set up while busy, then one paint that reads the names it needs; its duration.
    template <class SetView> double ShowView(SetView setView)
    {
        {
            TGisBusyGuard busy(project);
            setView(*surface);
        }
        QElapsedTimer timer;
        timer.start();
        surface->SetForceRepaint(true);
        surface->Paint();
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

    QImage picture;
    TData data;
    TTransInfo transport;
    TGisProject project;
    std::unique_ptr<TGisMapSurface> surface;
    double loadMs = 0;
};

// One city at a time: the benchmarks of a city run one after the other.
LoadedCity &City(int city)
{
    static std::unique_ptr<LoadedCity> loaded;
    static int loadedIndex = -1;
    if (loadedIndex != city) {
        loaded.reset();
        loaded = std::make_unique<LoadedCity>(city);
        loadedIndex = city;
    }
    return *loaded;
}

void ReportFrame(benchmark::State &state, const LoadedCity &city, double firstPaintMs)
{
    const TGisPaintStats &stats = city.surface->PaintStats();
    state.counters["objects"] = stats.Objects;
    state.counters["drawn"] = stats.Drawn;
    state.counters["labels"] = stats.Labels;
    state.counters["scale"] = city.surface->Scale();
    state.counters["first_paint_ms"] = firstPaintMs;
    state.counters["load_ms"] = city.loadMs;
    state.counters["frames_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// Repaints of one unchanged view, every paint forced.
template <class SetView> void PaintView(benchmark::State &state, int cityIndex, SetView setView)
{
    LoadedCity &city = City(cityIndex);
    city.surface->Painter().SetBands(static_cast<int>(state.range(0)));
    const double firstPaintMs = city.ShowView(setView);
    for (auto _ : state) {
        city.surface->SetForceRepaint(true);
        city.surface->Paint();
        benchmark::DoNotOptimize(city.picture.constBits());
    }
    ReportFrame(state, city, firstPaintMs);
}

void BM_PaintWholeCity(benchmark::State &state, int city)
{
    PaintView(state, city, [](TGisMapSurface &surface) { surface.ShowWholeExtent(); });
}

void BM_PaintStreetLevel(benchmark::State &state, int city)
{
    PaintView(state, city, [](TGisMapSurface &surface) {
        surface.SetScale(StreetScale);
        surface.CenterOnExtent();
    });
}

// Every iteration moves the view by 20 pixels, and the move repaints as in the map view. The
// moves go round a square (east, south, west, north) so the view stays in the city.
void BM_PanStreetLevel(benchmark::State &state, int cityIndex)
{
    LoadedCity &city = City(cityIndex);
    TGisMapSurface &surface = *city.surface;
    surface.Painter().SetBands(static_cast<int>(state.range(0)));
    const double firstPaintMs = city.ShowView([](TGisMapSurface &s) {
        s.SetScale(StreetScale);
        s.CenterOnExtent();
    });
    const double stepH = PanStep * surface.Viewport().UnitsPerPixelH();
    const double stepV = PanStep * surface.Viewport().UnitsPerPixelV();
    const double moves[4][2] = {{0, stepH}, {-stepV, 0}, {0, -stepH}, {stepV, 0}};
    int frame = 0;
    for (auto _ : state) {
        const double *move = moves[(frame / PanLegFrames) % 4];
        const TGisPoint origin = surface.ViewOrigin();
        surface.SetOrigin(MakePoint(origin.X + move[0], origin.Y + move[1]));
        benchmark::DoNotOptimize(city.picture.constBits());
        ++frame;
    }
    ReportFrame(state, city, firstPaintMs);
}

// Every view of both cities, each painted in one piece (bands/1) and in bands (bands/0).
void RegisterViews()
{
    using View = void (*)(benchmark::State &, int);
    const std::pair<const char *, View> views[] = {{"BM_PaintWholeCity", BM_PaintWholeCity},
                                                   {"BM_PaintStreetLevel", BM_PaintStreetLevel},
                                                   {"BM_PanStreetLevel", BM_PanStreetLevel}};
    for (int city : {DefaultCity, LargeCity}) {
        for (const auto &[name, view] : views) {
            benchmark::RegisterBenchmark((std::string(name) + '/' + bench::CityNames[city]).c_str(), view,
                                         city)
                ->ArgName("bands")
                ->Arg(1)
                ->Arg(0)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    db::SetupEmbeddedEngine(QStringLiteral(ORIENTIR_TEST_ENGINE_ROOT));
    for (int city : {DefaultCity, LargeCity}) {
        if (!MakeCity(city))
            return 1;
    }
    RegisterViews();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

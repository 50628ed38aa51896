// Painting a whole map: a synthetic city of n objects painted into a 1280 × 800 picture at a
// street scale, a district scale and an overview, every paint forced. Reports objects per second.

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "map/GisTagReader.h"
#include "render/GisMapSurface.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every object has a name and a house number.
class NamingReader : public TGisTagReader
{
public:
    // The name is the object's code modulo 200, so it is the same for every tag asked; code 437
    // gives "37", and names repeat every 200 objects.
    QString ReadTag(int objCode, int, int, int) override { return QString::number(objCode % 200); }
    StreetName ReadStreetName(int objCode) override
    {
        // Returns two street names, each a fixed prefix followed by the object's code, so every
        // street gets a name of its own.
        return {QStringLiteral("вул. %1").arg(objCode), QStringLiteral("ул. %1").arg(objCode)};
    }
};

// A grid city on a square of side metres: blocks of four buildings between streets every 100 m,
// a park in every tenth block, a stop at every fifth crossing.
struct City
{
    // The members are built in the order they are declared, so project exists before surface is
    // given it, and picture exists before SetDevice points the surface at it.
    explicit City(int blocksPerSide) : picture(1280, 800, QImage::Format_RGB32), surface(project)
    {
        AddStandardStyles(project);
        project.SetTagReader(&reader);
        TGisBusyGuard busy(project);
        int code = 0;
        // Codes start at 1 and rise by one with every object added, so each object's code is
        // unique and ReadTag sees a spread of values.
        const auto add = [this, &code](TGisKind kind, int layer, int style, const TGisPointArray &points) {
            auto object = CreateGisObject(kind, &project);
            object->SetCode(++code);
            object->SetLayerCode(layer);
            object->SetGpt(style);
            for (const TGisPoint &p : points)
                object->AddPoint(p);
            project.SetObject(-1, std::move(object));
        };
        // A square with the given corner at (top, left), where the first coordinate falls as the
        // square goes down; its corners are listed clockwise.
        const auto box = [](double top, double left, double size) {
            return TGisPointArray{MakePoint(top, left), MakePoint(top, left + size),
                                  MakePoint(top - size, left + size), MakePoint(top - size, left)};
        };
        const double side = blocksPerSide * 100.0;
        for (int row = 0; row < blocksPerSide; ++row) {
            for (int col = 0; col < blocksPerSide; ++col) {
                // Each block's corner sits 15 m inside the street lines; with 100 blocks, row 0
                // and col 0 give top 9985 and left 15.
                const double top = side - row * 100.0 - 15;
                const double left = col * 100.0 + 15;
                // Every tenth block in row order is a park, a 70 m square that fills the block
                // between its 15 m margins (15 + 70 + 15 = 100).
                if ((row * blocksPerSide + col) % 10 == 0) {
                    add(TGisKind::Poly, 3, 3, box(top, left, 70));
                    continue;
                }
                for (int k = 0; k < 4; ++k)
                    add(TGisKind::Zdanie, 30, 1, box(top - (k / 2) * 38, left + (k % 2) * 38, 30));
                if ((row + col) % 5 == 0)
                    add(TGisKind::Ost, 37, 1, {MakePoint(top + 10, left - 10)});
            }
        }
        // blocksPerSide + 1 lines each way close off both edges; 100 blocks give 202 streets.
        for (int line = 0; line <= blocksPerSide; ++line) {
            add(TGisKind::Ulica, 6, 6,
                {MakePoint(side - line * 100.0, 0), MakePoint(side - line * 100.0, side)});
            add(TGisKind::Ulica, 6, 6, {MakePoint(0, line * 100.0), MakePoint(side, line * 100.0)});
        }
        surface.SetDevice(&picture);
        surface.SetPixelsPerInch(96, 96);
        surface.SetSize(picture.width(), picture.height());
        centre = MakePoint(side / 2, side / 2);
    }

    QImage picture;
    NamingReader reader;
    TGisProject project;
    TGisMapSurface surface;
    TGisPoint centre;
};

void BM_PaintMap(benchmark::State &state)
{
    City city(static_cast<int>(state.range(0)));
    // The scale and centre are set while the project is marked busy, as the constructor does with
    // TGisBusyGuard, and the mark is cleared before the timed paints.
    city.project.SetBusy(true);
    // range(0) is the number of blocks per side and range(1) the scale, which is 5000, 20000 or
    // 200000 in the registrations below.
    city.surface.SetScale(static_cast<double>(state.range(1)));
    city.surface.SetCenter(city.centre);
    city.project.SetBusy(false);
    for (auto _ : state) {
        city.surface.SetForceRepaint(true);
        city.surface.Paint();
        benchmark::DoNotOptimize(city.picture.constBits());
    }
    state.counters["objects"] = city.project.ObjectCount();
    state.counters["drawn"] = city.surface.PaintStats().Drawn;
    state.counters["labels"] = city.surface.PaintStats().Labels;
    // The rate counter multiplies by the iterations and divides by the time, so it counts every
    // object in the project, drawn or not; 37000 objects at 10 ms a paint report 3.7 million per
    // second.
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(city.project.ObjectCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// 100 × 100 blocks: about 37000 objects on a 10 km square.
BENCHMARK(BM_PaintMap)
    ->Args({100, 5000})
    ->Args({100, 20000})
    ->Args({100, 200000})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

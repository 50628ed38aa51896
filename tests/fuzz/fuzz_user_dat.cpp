// Feeds arbitrary bytes to the user data file reader as a whole "user.dat" and checks what it made
// of them against the file's rules and limits. Every "%" in the input stands for a valid point text
// (a triangle), so that the fuzzer reaches the object lines with points that decode.

#include "map/GisLayers.h"
#include "map/GisObject.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "map/GisStandardStyles.h"
#include "mapdata/UserDat.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Within the tolerance of the extent, which takes no change of 0.0001 or less.
bool Inside(const TGisRect &outer, const TGisRect &inner)
{
    constexpr double Tolerance = 0.001;
    return inner.TopLeft.X <= outer.TopLeft.X + Tolerance &&
           inner.BottomRight.X >= outer.BottomRight.X - Tolerance &&
           inner.TopLeft.Y >= outer.TopLeft.Y - Tolerance &&
           inner.BottomRight.Y <= outer.BottomRight.Y + Tolerance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray triangle =
        EncodePointsText({MakePoint(1000, 2000), MakePoint(1100, 2000), MakePoint(1000, 2150)}).toLatin1();
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bytes.replace('%', triangle);
    const qsizetype lines = bytes.count('\n') + 1;

    TGisProject project;
    AddStandardStyles(project);
    const int standardStyles = project.StyleCount();
    QBuffer buffer(&bytes);
    Check(buffer.open(QIODevice::ReadOnly));
    const TUserDataResult result = ReadUserData(project, buffer);

    Check(result.Read);
    Check(!project.Busy());
    Check(result.LinesRead <= lines);
    Check(result.EndLine == 0 || result.EndLine == result.LinesRead);
    int previous = 0;
    for (const TUserDataSkip &skip : result.Skipped) {
        Check(skip.Line >= previous && skip.Line >= 1 && skip.Line <= result.LinesRead);
        Check(!skip.Reason.isEmpty());
        previous = skip.Line;
    }

    // Only user layers, each with a style of its own, within the limit.
    Check(project.Layers().LayerCount() <= UserDatMaxLayers);
    Check(project.StyleCount() == standardStyles + project.Layers().LayerCount());
    for (int i = 0; i < project.Layers().LayerCount(); ++i) {
        const TGisLayer *layer = project.Layers().LayerAt(i);
        Check(layer->Code() >= 200);
        Check(layer->StyleIndex() >= standardStyles && layer->StyleIndex() < project.StyleCount());
    }
    for (const TUserLayerEntry &entry : result.Layers)
        Check(project.Layers().FindLayer(entry.Code) != nullptr);

    // Every object in its layer, drawn with the layer's style, with points that are numbers, inside
    // the extent.
    Check(result.Objects == project.ObjectCount());
    Check(result.Objects <= UserDatMaxObjects);
    qint64 points = 0;
    for (int i = 0; i < project.ObjectCount(); ++i) {
        const TGisObject *object = project.GetObject(i);
        Check(object != nullptr);
        const TGisLayer *layer = project.Layers().FindLayer(object->LayerCode());
        Check(layer && layer->IndexOf(object) >= 0);
        Check(object->Gpt() == layer->StyleIndex());
        Check(object->PointCount() > 0);
        for (const TGisPoint &p : object->Points())
            Check(std::isfinite(p.X) && std::isfinite(p.Y));
        Check(Inside(project.Extent(), object->Bounds()));
        points += object->PointCount();
    }
    Check(points <= UserDatMaxPoints);
    if (project.ObjectCount() == 0)
        Check(project.Extent().TopLeft.X == 0 && project.Extent().BottomRight.Y == 0);
    return 0;
}

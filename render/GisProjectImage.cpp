#include "render/GisProjectImage.h"

#include "map/GisProject.h"
#include "render/GisMapPainter.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double InchesPerMetre = 39.37007874015748;
constexpr int DotsPerMetre = 3780; // 96 pixels per inch

// The projects key their view states by device address, and keep them. Rendering always goes
// to this one picture object, so no project is ever left holding the address of a picture that
// has gone; between renders it holds no pixels.
QImage &RenderTarget()
{
    static QImage target;
    return target;
}

} // namespace

QImage RenderProjectImage(TGisProject &project, const QSize &size, const TGisPoint &centre, double scale)
{
    if (size.isEmpty())
        return QImage();
    std::unique_ptr<TGisMapPainter> temporaryPainter;
    if (!project.Painter())
        temporaryPainter = std::make_unique<TGisMapPainter>(project);

    QImage &target = RenderTarget();
    target = QImage(size, QImage::Format_RGB32);
    target.fill(project.BackgroundColor());
    target.setDotsPerMeterX(DotsPerMetre);
    target.setDotsPerMeterY(DotsPerMetre);

    const bool wasBusy = project.Busy();
    const int formerView = project.ActiveView();
    const double formerScale = project.Scale();
    const TGisPoint formerOrigin = project.ViewOrigin();

    project.SetBusy(true);
    project.SelectCanvas(&target, true, true);
    project.SetViewInt(GisViewPixelsPerInchV, GisImagePixelsPerInch);
    project.SetViewInt(GisViewPixelsPerInchH, GisImagePixelsPerInch);
    project.SetViewInt(GisViewWidth, size.width());
    project.SetViewInt(GisViewHeight, size.height());
    project.SetScale(scale);
    // The factors of this device may stem from another scale.
    project.UpdateViewFactors();
    project.SetCenter(centre);

    project.SetBusy(false);
    project.SetForceRepaint(true);
    project.Paint();
    project.SetBusy(true);

    // Back to the former device with factors for the former scale, its view and busy flag.
    if (formerView >= 0) {
        project.SetActiveView(formerView);
        project.SetScale(formerScale);
        project.UpdateViewFactors();
        project.SetOrigin(formerOrigin);
    }
    project.SetBusy(wasBusy);

    QImage picture = target;
    target = QImage();
    return picture;
}

double WholeExtentScale(const TGisProject &project, const QSize &size)
{
    if (size.isEmpty())
        return 0;
    const TGisSize extent = RectSize(project.Extent());
    const double metresHigh = static_cast<double>(size.height()) / GisImagePixelsPerInch / InchesPerMetre;
    const double metresWide = static_cast<double>(size.width()) / GisImagePixelsPerInch / InchesPerMetre;
    return std::max(extent.Height / metresHigh, extent.Width / metresWide);
}

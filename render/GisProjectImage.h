#pragma once

#include "map/GisGeometry.h"
#include "map/GisLanguage.h"
#include "map/GisViewport.h"
#include "render/GisMapPainter.h"

#include <QImage>
#include <QSize>

class QPainter;
class QRectF;
class TGisProject;
struct TGisPaintStats;

// Pixels per inch of pictures rendered off screen.
inline constexpr int GisImagePixelsPerInch = 96;

// The viewport of a picture of that size at 96 pixels per inch, centred on the map point at the
// scale denominator (rounded and limited as TGisViewport::SetScale does).
TGisViewport ImageViewport(const QSize &size, const TGisPoint &centre, double scale);

// Paints the project into a new RGB picture of the viewport's size with a painter of its own; the
// figures of the paint go to stats when given. Nothing of the project changes and nothing is shared
// between calls, so pictures may be rendered at the same time, in several threads. A null picture
// for an empty size. Name lookups that fail propagate. The map painter gives the stop pictures and
// the antialiasing.
QImage RenderProjectImage(const TGisProject &project, const TGisViewport &viewport, TGisLanguage language,
                          TGisPaintStats *stats = nullptr,
                          const TGisMapPainter &mapPainter = TGisMapPainter());
QImage RenderProjectImage(const TGisProject &project, const QSize &size, const TGisPoint &centre,
                          double scale, TGisLanguage language = TGisLanguage::Russian,
                          const TGisMapPainter &mapPainter = TGisMapPainter());

// Paints the project afresh through a painter that is active on its device (a printer's page), the
// viewport's picture laid onto target in the painter's coordinates: the same drawing as the picture
// of that viewport, with its layers and labels, at the device's own resolution. False when the
// painter is not active or the viewport has no pixels. Name lookups that fail propagate.
bool PaintProjectOnto(QPainter &painter, const QRectF &target, const TGisProject &project,
                      const TGisViewport &viewport, TGisLanguage language,
                      const TGisMapPainter &mapPainter = TGisMapPainter());

// The scale denominator at which the project's whole extent fits a picture of that size at 96
// pixels per inch (before rounding); 0 for an empty size.
double WholeExtentScale(const TGisProject &project, const QSize &size);

#pragma once

#include "map/GisGeometry.h"
#include "map/GisLanguage.h"
#include "map/GisViewport.h"

#include <QImage>
#include <QSize>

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
// for an empty size. Name lookups that fail propagate.
QImage RenderProjectImage(const TGisProject &project, const TGisViewport &viewport, TGisLanguage language,
                          TGisPaintStats *stats = nullptr);
QImage RenderProjectImage(const TGisProject &project, const QSize &size, const TGisPoint &centre,
                          double scale, TGisLanguage language = TGisLanguage::Russian);

// The scale denominator at which the project's whole extent fits a picture of that size at 96
// pixels per inch (before rounding); 0 for an empty size.
double WholeExtentScale(const TGisProject &project, const QSize &size);

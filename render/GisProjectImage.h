#pragma once

#include "map/GisGeometry.h"

#include <QImage>
#include <QSize>

class TGisProject;

// Pixels per inch of pictures rendered off screen.
inline constexpr int GisImagePixelsPerInch = 96;

// Paints the project into a new RGB picture of the size at 96 pixels per inch, centred on the map
// point at the scale denominator (rounded and limited as the project's SetScale does). The paint
// goes to an off-screen device that becomes the project's current one for the paint; afterwards
// the former device, scale, origin and busy flag are restored without painting. A project that
// had no current device keeps the off-screen one, which is empty between renders, so later paints
// do nothing. Uses the project's painter, or a temporary one when it has none. A null picture for
// an empty size.
QImage RenderProjectImage(TGisProject &project, const QSize &size, const TGisPoint &centre, double scale);

// The scale denominator at which the project's whole extent fits a picture of that size at 96
// pixels per inch (before rounding); 0 for an empty size.
double WholeExtentScale(const TGisProject &project, const QSize &size);

#pragma once

#include "tools/gencity/CityModel.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace gencity {

// A quick picture of the city model for checking a generated city by eye, drawn in the colours
// of the program's standard styles (no labels, simplified rules).
QImage renderPreview(const CityModel &model, const QSize &size, const QRectF &area);

} // namespace gencity

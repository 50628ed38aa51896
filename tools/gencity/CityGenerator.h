#pragma once

#include "tools/gencity/CityModel.h"

namespace gencity {

// Builds the whole city of one size from a seed; the same size and seed give the same city.
CityModel generateCity(CitySize size, quint64 seed);

} // namespace gencity

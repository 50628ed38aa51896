#pragma once

#include "tools/gencity/CityModel.h"
#include "tools/gencity/CityPlan.h"
#include "tools/gencity/CityRandom.h"

namespace gencity {

// Shared helpers of the generation steps.
int addObject(CityModel &model, int layer, const geo::Polyline &points);
// A named area (layer 38) with its names and optional prefixes ("мкр. ").
int addNamedArea(CityModel &model, const geo::Ring &ring, const QString &nameUk, const QString &nameRu,
                 const QString &prefixUk = QString(), const QString &prefixRu = QString());
// An irregular round outline.
geo::Ring blob(CityRandom &random, const QPointF &centre, double radiusX, double radiusY, double roughness,
               int vertices = 28);

// The generation steps, in the order they run.
void buildTerrain(CityPlan &plan, CityModel &model, CityRandom random);
void buildStreets(CityPlan &plan, CityModel &model, CityRandom random);
void buildBuildings(CityPlan &plan, CityModel &model, CityRandom random);
void buildDistricts(CityPlan &plan, CityModel &model, CityRandom random);
void buildTransport(CityPlan &plan, CityModel &model, CityRandom random);
void buildDirectory(CityPlan &plan, CityModel &model, CityRandom random);

} // namespace gencity

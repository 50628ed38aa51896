#pragma once

#include "tools/gencity/CityModel.h"
#include "tools/osm/OsmExtract.h"
#include "tools/osm/OsmGeoReference.h"

#include <QString>
#include <QStringList>

namespace osm {

struct ImportOptions
{
    QString primaryLanguage = QStringLiteral("uk"); // the language of the plain name tags
};

struct ImportCounts
{
    int streets = 0, streetObjects = 0, buildings = 0, houses = 0, areas = 0, lines = 0, places = 0,
        routes = 0, stops = 0, enterprises = 0, rubrics = 0;
};

// Turns an extract into a city the demo city's writer can write: projected around the extract's
// centre (the centre of its declared bounds, or else of its data), with streets, houses and their
// addresses, areas, railways, places, routes with their stops and enterprises with rubrics,
// addresses and contacts. Texts are cut to what their columns hold.
gencity::CityModel buildCity(const Extract &extract, const ImportOptions &options, GeoReference &reference,
                             ImportCounts &counts);

// The centre an extract is projected around.
GeoReference referenceOf(const Extract &extract);

} // namespace osm

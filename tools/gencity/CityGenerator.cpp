#include "tools/gencity/CityGenerator.h"

#include "tools/gencity/CityBuilder.h"

namespace gencity {

CityModel generateCity(CitySize size, quint64 seed)
{
    CityModel model;
    model.profile = SizeProfile::forSize(size);
    model.seed = seed;
    // A projected grid in metres: a six-degree zone number in front of the easting.
    model.gridOrigin = QPoint(6310000, 5535000);
    CityRandom root(seed);
    CityRandom layout = root.fork(1);
    CityPlan plan(model.profile, layout);
    // Every step draws from its own stream, so that a change in one leaves the others alone.
    buildTerrain(plan, model, root.fork(2));
    buildStreets(plan, model, root.fork(3));
    buildBuildings(plan, model, root.fork(4));
    buildDistricts(plan, model, root.fork(5));
    buildTransport(plan, model, root.fork(6));
    buildDirectory(plan, model, root.fork(7));
    return model;
}

} // namespace gencity

#pragma once

#include "tools/gencity/CityGeometry.h"
#include "tools/gencity/CityModel.h"
#include "tools/gencity/CityRandom.h"
#include "tools/gencity/OccupancyGrid.h"

#include <memory>

namespace gencity {

enum class Zone { Centre, Inner, Outer, Suburb, Outside };

// What a street is, for its width, its buildings and its name.
enum class StreetClass { Radial, Ring, Highway, Central, Local, Lane, Embankment, Square, Industrial };

// Half the width of the carriageway in metres: the ground a street covers on each side of its line,
// where the buildings along it begin.
double streetHalfWidth(StreetClass cls);

// A street line as laid out, before it becomes map objects.
struct StreetLine
{
    geo::Polyline line;
    int street = -1; // index in CityModel::streets
    StreetClass cls = StreetClass::Local;
    bool closed = false;
};

// A line the public transport runs along: a radial avenue or a ring road.
struct TransitLine
{
    geo::Polyline line; // closed lines are stored open
    bool closed = false;
    int radial = -1; // index of the radial, or -1
    int ring = -1;   // index of the ring, or -1
};

// The layout of the city shared by the generation steps: the shape of the city, the natural
// features, the main roads and the raster of covered ground.
struct CityPlan
{
    explicit CityPlan(const SizeProfile &profile, CityRandom &random);
    ~CityPlan();

    SizeProfile profile;
    double width = 0, height = 0;
    QPointF centre;
    double semiX = 0, semiY = 0;
    double ringRho[3] = {0.17, 0.38, 0.64};

    geo::Wave shapeWave, outlineWave, suburbWave;
    QList<geo::Wave> ringWaves;

    // Polar frame around the centre: a point at relative radius rho (1 = the unit outline) and
    // parametric angle.
    QPointF at(double rho, double angle) const;
    double rhoOf(const QPointF &p, double *angle = nullptr) const;
    double ringRadius(int ring, double angle) const;
    double outlineRho(double angle) const;
    Zone zoneAt(const QPointF &p) const;
    // Whether the outskirts are built up here (they come in patches).
    bool suburbBuiltUp(const QPointF &p) const { return suburbWave(p) > 0.0; }

    // Natural and reserved features (filled by the terrain step).
    geo::Polyline riverAxis;
    QList<double> riverHalfWidths;
    QList<double> riverLengths; // arc length at each axis vertex
    geo::Ring riverArea;
    geo::Polyline streamAxis;
    geo::Ring streamArea;
    QList<geo::Ring> waterAreas;
    geo::Polyline railway;
    QPointF station;
    double stationAngle = 0; // direction of the track at the station
    QList<geo::Ring> parks, industrialZones, squares, reservedAreas;
    geo::Ring mainSquare, stationSquare, marketSquare;
    geo::Ring stationBuilding;
    std::unique_ptr<OccupancyGrid> grid;

    bool inWater(const QPointF &p, double margin = 0) const;
    bool inAny(const QList<geo::Ring> &rings, const QPointF &p) const;
    bool inIndustrial(const QPointF &p) const { return inAny(industrialZones, p); }
    double riverDistance(const QPointF &p) const; // from the water's edge, negative in the water
    double railwayDistance(const QPointF &p) const;

    // Main roads (filled by the street step).
    QList<geo::Polyline> radials;
    QList<double> radialAngles;
    QList<geo::Polyline> rings;
    QList<StreetLine> streetLines;
    QList<TransitLine> transit;
    QList<int> squareStreets; // street of each square ring, by index of squares

    // Buildings as placed, for the directory.
    struct BuildingInfo
    {
        int object = -1;
        Zone zone = Zone::Centre;
        bool industrial = false;
        bool onMainRoad = false;
        QPointF centre;
    };
    QList<BuildingInfo> buildings;

    // Named places for stop names and named areas: centre point and names.
    struct Landmark
    {
        QPointF point;
        QString nameUk, nameRu;
    };
    QList<Landmark> landmarks;
};

} // namespace gencity

#pragma once

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace osm {

// Where a city database lies on the earth: a local transverse Mercator (WGS84, scale 1, metres)
// centred on latitude and longitude, whose centre is the map point (horizontal, vertical). The
// map unit is a metre of that plane, so distances measured on the map are true near the city.
struct GeoReference
{
    double latitude = 0;
    double longitude = 0;
    qint32 horizontal = 0;
    qint32 vertical = 0;

    // The map point of every imported extract's centre, and the place a database without a stored
    // reference (the demo city) is put: its centre is the middle of the default demo city.
    static constexpr qint32 CentreHorizontal = 6320000;
    static constexpr qint32 CentreVertical = 5542500;
    static GeoReference demoCity();

    // The text kept in DATA record 3: "tmerc <latitude> <longitude> <horizontal> <vertical>".
    QString toText() const;
    static std::optional<GeoReference> fromText(const QString &text);

    friend bool operator==(const GeoReference &, const GeoReference &) = default;
};

// The DATA record that keeps the reference text.
inline constexpr int GeoReferenceRecord = 3;

// Reads the stored reference of a database; the demo city's when there is none (or it is unreadable).
GeoReference readGeoReference(db::Connection &connection, db::Transaction &transaction);

// The projection of one reference, through PROJ. Throws std::runtime_error when PROJ refuses it.
class LocalProjection
{
public:
    explicit LocalProjection(const GeoReference &reference);
    ~LocalProjection();
    LocalProjection(const LocalProjection &) = delete;
    LocalProjection &operator=(const LocalProjection &) = delete;

    const GeoReference &reference() const { return m_reference; }

    // Longitude and latitude in degrees to the map plane (x horizontal, y vertical), unrounded.
    QPointF toMap(double longitude, double latitude) const;
    // A map point to longitude (x) and latitude (y) in degrees.
    QPointF toGeographic(const QPointF &map) const;

private:
    struct Proj;
    GeoReference m_reference;
    std::unique_ptr<Proj> m_proj;
};

} // namespace osm

#pragma once

#include "map/PointRecordWriter.h"
#include "tools/gencity/CityGeometry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>

#include <optional>

namespace gencity {

enum class CitySize { Small, Default, Large };

std::optional<CitySize> citySizeFromName(const QString &name);
QString citySizeName(CitySize size);

// How big and how dense a city of one size is.
struct SizeProfile
{
    CitySize size = CitySize::Default;
    double scale = 1.0;        // linear size relative to the 20 x 15 km city
    int radials = 10;          // radial avenues
    double blockSpacing = 1.0; // factor on the spacing of local streets
    double localStreets = 1.0; // share of city quarters that get local streets
    double frontageFill = 1.0; // share of frontage places that get a building
    double suburbFill = 0.7;   // further share on the streets of the private houses
    int backRows = 2;          // rows of buildings behind the street front
    int maxBuildings = 0;      // 0: no limit
    double gridCell = 4.0;     // metres per cell of the occupancy grid
    int enterprises = 5000;
    int tramRoutes = 10, trolleybusRoutes = 12, busRoutes = 24, taxiRoutes = 40;
    int logos = 50, photos = 150, articles = 80, topBanners = 8, listBanners = 40, tickerLines = 10,
        startList = 25;

    static SizeProfile forSize(CitySize size);
};

// Layer codes the program gives a meaning to, and the plain areas of this city.
namespace Layer {
enum : int {
    Water = 1,
    Parks = 2,
    Industrial = 3,
    Squares = 4,
    Streets = 6,
    Beaches = 9,
    SportGrounds = 10,
    Railway = 11,
    Sidings = 12,
    NarrowGauge = 13,
    ChildrensRailway = 14,
    Embankments = 15,
    Cemeteries = 16,
    RailwayLand = 17,
    Districts = 19,
    Islands = 20,
    Fields = 22,
    Residential = 30,
    SmallBuildings = 31,
    PublicBuildings = 32,
    IndustrialBuildings = 33,
    ServiceObjects = 34, // never loaded by the program
    Routes = 36,
    Stops = 37,
    NamedAreas = 38,
};
}

struct LayerInfo
{
    int code;
    int pos;
    int gpt;
    const char *name;
};
const QList<LayerInfo> &cityLayers();

namespace Tag {
enum : int {
    HouseNumber = 12,
    PrefixUk = 13,
    NameUk = 15,
    PrefixRu = 16,
    RouteNumber = 18,
    TransportKind = 19,
    NameRu = 21,
};
}

struct TagInfo
{
    int code;
    const char *name;
};
const QList<TagInfo> &cityTags();

struct ObjectTag
{
    int code = 0;
    QString value;
    friend bool operator==(const ObjectTag &, const ObjectTag &) = default;
};

struct MapObject
{
    int layer = 0;
    geo::Polyline points; // areas stored open
    QList<ObjectTag> tags;
    int street = -1; // index in CityModel::streets: the object's address

    QString tag(int code) const;
    void setTag(int code, const QString &value);
};

enum class Gender { Feminine, Masculine, Neuter };

// The kinds of street, in the order of ULT_SPR and of CityModel::streetKinds: вулиця, проспект,
// провулок, площа, бульвар, узвіз, набережна, шосе, проїзд, тупик, алея.
enum class StreetType {
    Street,
    Avenue,
    Lane,
    Square,
    Boulevard,
    Descent,
    Embankment,
    Highway,
    Passage,
    DeadEnd,
    Alley
};

struct StreetKind
{
    int code = 0;
    QString nameUk, nameRu, shortUk, shortRu;
    Gender gender = Gender::Feminine;
};

struct Street
{
    int code = 0;
    StreetType kind = StreetType::Street;
    QString nameUk, nameRu;
    QList<int> objects; // map objects of layer 6
};

struct Route
{
    int object = -1;
    QString kind;     // tag 19 as stored
    QString number;   // tag 18
    QList<int> stops; // stop objects in the order of travel
};

struct Rubric
{
    int code = 0;
    int owner = 0; // 0: a top rubric
    QString name;
};

struct Enterprise
{
    int code = 0;
    QString name, nameUk;
    int street = -1;   // index in CityModel::streets
    int building = -1; // index in CityModel::objects
    QString dom, korp, kv;
    int postIndex = 0;
    QString address, addressUk;
    QString phone, fax, phoneFax, web, email;
    QString head, headUk, contact;
    int agent = 0, source = 0;
    int owner = 0; // parent enterprise code
    QString about;
    QString anketa;
    QList<int> rubrics; // rubric codes in position order
};

struct EnterpriseExtras
{
    int enterprise = 0;
    bool inStartList = false;
    bool marked = false;
    QString comment;
    QString ticker;
    QByteArray topBanner, listBanner, logo, info, photo;
};

struct NamedCode
{
    int code = 0;
    QString name;
};

// The whole city in memory, ready to be written.
struct CityModel
{
    SizeProfile profile;
    quint64 seed = 0;
    QPoint gridOrigin; // grid position of the local origin: x easting, y northing
    QList<StreetKind> streetKinds;
    QList<Street> streets;
    QList<MapObject> objects; // OBJ_CODE = index + 1
    QList<Route> routes;
    QList<Rubric> rubrics;
    QList<Enterprise> enterprises;
    QList<EnterpriseExtras> extras;
    QList<NamedCode> agents, sources;
    QByteArray logoTable;              // DATA record 1
    QByteArray contactsTable;          // DATA record 2
    QMap<int, QByteArray> moreRecords; // further DATA records by code

    static int objectCode(int index) { return index + 1; }
    int mainRecordCode() const { return static_cast<int>(objects.size()) + 1; }
    PointRecordWriter::Point gridPoint(const QPointF &local) const;
    const StreetKind &streetKind(StreetType type) const
    {
        return streetKinds.at(static_cast<qsizetype>(type));
    }
    // Full street name with its short kind, e.g. "вул. Садова".
    QString streetTitleUk(int street) const;
    QString streetTitleRu(int street) const;
};

} // namespace gencity

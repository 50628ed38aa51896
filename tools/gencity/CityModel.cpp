/*
 * Holds the city data structures and their small helpers. It converts size names to and from
 * `CitySize` and builds the `SizeProfile` for each size. It keeps static tables of layers and
 * tags, reads and writes the tag list of a map object, and turns local metre positions into grid
 * points. It also forms the full street titles from `streetKinds` and `streets`.
 */
#include "tools/gencity/CityModel.h"

#include <cmath>

namespace gencity {

// Matching is exact and case-sensitive: "Small" or " small" gives `std::nullopt`, and the caller
// decides what to do then.
std::optional<CitySize> citySizeFromName(const QString &name)
{
    if (name == u"small")
        return CitySize::Small;
    if (name == u"default")
        return CitySize::Default;
    if (name == u"large")
        return CitySize::Large;
    return std::nullopt;
}

QString citySizeName(CitySize size)
{
    switch (size) {
    case CitySize::Small:
        return QStringLiteral("small");
    case CitySize::Default:
        return QStringLiteral("default");
    case CitySize::Large:
        return QStringLiteral("large");
    }
    // Reached only when `size` holds a value outside the three enumerators; it returns an empty
    // string.
    return {};
}

// Starts from the defaults in the struct, so `Default` returns them untouched. `Small` and `Large`
// override only the fields they list. `Small` therefore keeps `suburbFill` 0.7 and `gridCell` 4.0.
// `Large` keeps `blockSpacing` 1.0 and `maxBuildings` 0, which means no limit.
SizeProfile SizeProfile::forSize(CitySize size)
{
    SizeProfile p;
    p.size = size;
    switch (size) {
    case CitySize::Small:
        p.scale = 0.3;
        p.radials = 6;
        p.blockSpacing = 1.6;
        p.localStreets = 0.35;
        p.frontageFill = 0.25;
        p.backRows = 1;
        p.maxBuildings = 240;
        p.enterprises = 150;
        p.tramRoutes = 3;
        p.trolleybusRoutes = 2;
        p.busRoutes = 2;
        p.taxiRoutes = 4;
        p.logos = 10;
        p.photos = 12;
        p.articles = 10;
        p.topBanners = 3;
        p.listBanners = 6;
        p.tickerLines = 4;
        p.startList = 8;
        break;
    case CitySize::Default:
        break;
    case CitySize::Large:
        p.scale = 2.0;
        p.radials = 14;
        p.suburbFill = 1.0;
        p.backRows = 3;
        p.gridCell = 5.0;
        p.enterprises = 20000;
        p.tramRoutes = 18;
        p.trolleybusRoutes = 22;
        p.busRoutes = 50;
        p.taxiRoutes = 80;
        p.logos = 60;
        p.photos = 400;
        p.articles = 200;
        p.topBanners = 10;
        p.listBanners = 80;
        p.tickerLines = 16;
        p.startList = 40;
        break;
    }
    return p;
}

// The table is a function-local static built on the first call and shared by reference afterwards.
// Each entry is {code, pos, gpt, name}, and readers that need drawing order sort by `pos`
// themselves.
const QList<LayerInfo> &cityLayers()
{
    // Drawing order bottom to top (POS); GPT picks one of the 15 standard styles.
    static const QList<LayerInfo> layers{
        {Layer::Fields, 5, 5, "Поля и огороды"},
        {Layer::Industrial, 10, 4, "Промышленные зоны"},
        {Layer::RailwayLand, 12, 4, "Полоса отвода железной дороги"},
        {Layer::Parks, 20, 3, "Парки, скверы, леса"},
        {Layer::Cemeteries, 22, 5, "Кладбища"},
        {Layer::SportGrounds, 25, 15, "Спортивные площадки"},
        {Layer::Beaches, 30, 5, "Пляжи и отмели"},
        {Layer::Water, 40, 2, "Водоемы"},
        {Layer::Islands, 45, 3, "Острова"},
        {Layer::Squares, 50, 4, "Площади"},
        {Layer::Districts, 60, 14, "Районы"},
        {Layer::NamedAreas, 65, 10, "Самоназвания"},
        {Layer::SmallBuildings, 70, 1, "Малоэтажные здания"},
        {Layer::Residential, 72, 1, "Жилые здания"},
        {Layer::IndustrialBuildings, 74, 1, "Производственные здания"},
        {Layer::PublicBuildings, 76, 15, "Общественные здания"},
        {Layer::Embankments, 78, 9, "Набережные"},
        {Layer::Railway, 80, 12, "Железная дорога"},
        {Layer::Sidings, 81, 9, "Подъездные пути"},
        {Layer::NarrowGauge, 82, 9, "Узкоколейные пути"},
        {Layer::ChildrensRailway, 83, 11, "Детская железная дорога"},
        {Layer::Streets, 90, 8, "Улицы"},
        {Layer::Routes, 95, 13, "Маршруты транспорта"},
        {Layer::Stops, 100, 6, "Остановки транспорта"},
        {Layer::ServiceObjects, 110, 9, "Служебные отметки"},
    };
    return layers;
}

const QList<TagInfo> &cityTags()
{
    static const QList<TagInfo> tags{
        {Tag::HouseNumber, "Номер дома"},     {Tag::PrefixUk, "Приставка к названию (укр.)"},
        {Tag::NameUk, "Название (укр.)"},     {Tag::PrefixRu, "Приставка к названию (рус.)"},
        {Tag::RouteNumber, "Номер маршрута"}, {Tag::TransportKind, "Вид транспорта"},
        {Tag::NameRu, "Название (рус.)"},
    };
    return tags;
}

// Linear search that returns the value of the first tag with this code. A missing tag gives an
// empty string, the same as a tag stored with an empty value.
QString MapObject::tag(int code) const
{
    for (const ObjectTag &t : tags) {
        if (t.code == code)
            return t.value;
    }
    return {};
}

// Overwrites the first tag with the same code, otherwise appends one. If tags are only added
// through here, each code appears at most once per object.
void MapObject::setTag(int code, const QString &value)
{
    for (ObjectTag &t : tags) {
        if (t.code == code) {
            t.value = value;
            return;
        }
    }
    tags.append(ObjectTag{code, value});
}

// Each local coordinate is rounded with `lround`, halves away from zero, then offset by
// `gridOrigin`. For example, local (12.5, -3.4) with origin (1000, 2000) gives horizontal 1013 and
// vertical 1997.
PointRecordWriter::Point CityModel::gridPoint(const QPointF &local) const
{
    PointRecordWriter::Point p;
    p.horizontal = gridOrigin.x() + static_cast<qint32>(std::lround(local.x()));
    p.vertical = gridOrigin.y() + static_cast<qint32>(std::lround(local.y()));
    return p;
}

QString CityModel::streetTitleUk(int street) const
{
    // `street` must be a valid index into `streets`. `streetKind` indexes `streetKinds` by the
    // enumerator's position, so `streetKinds` must hold one entry per `StreetType`, in enum order.
    // The Russian title below relies on the same lookup.
    const Street &s = streets.at(street);
    return streetKind(s.kind).shortUk + u' ' + s.nameUk;
}

QString CityModel::streetTitleRu(int street) const
{
    const Street &s = streets.at(street);
    return streetKind(s.kind).shortRu + u' ' + s.nameRu;
}

} // namespace gencity

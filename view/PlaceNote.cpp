/*
 * Turns the objects found under the pointer into a note text. Each object is sorted by its layer
 * code into one district, one building, one stop or one named area slot; a later object of the
 * same kind replaces an earlier one. The text is then built line by line from the objects' Russian
 * tags, and the building's code is passed on for the result list.
 */
#include "view/PlaceNote.h"

#include "map/GisObject.h"
#include "map/GisObjectKinds.h"
#include "map/GisTagReader.h"

namespace {

constexpr int kLayerDistrict = 19;
constexpr int kLayerBuilding = 30;
constexpr int kLayerResidentialFirst = 31;
constexpr int kLayerResidentialLast = 32;
constexpr int kLayerNonResidential = 33;
constexpr int kLayerStop = 37;
constexpr int kLayerNamedArea = 38;

constexpr int kTagHouseNumber = 12;
constexpr int kTagStreet = 13;
constexpr int kTagNameRussian = 21;
constexpr int kRussian = 1;

QString Tag(TGisTagReader *reader, const TGisObject *object, int tagCode)
{
    // With no reader every tag is empty. Tags are trimmed, so surrounding spaces never reach the
    // note.
    return reader ? reader->ReadTag(object->Code(), tagCode, 0, kRussian).trimmed() : QString();
}

QString BuildingType(int layerCode)
{
    // Layers kLayerResidentialFirst to kLayerResidentialLast are residential. The other building
    // layers fall through to the plain "Здание".
    if (layerCode >= kLayerResidentialFirst && layerCode <= kLayerResidentialLast)
        return QStringLiteral("Жилое здание");
    if (layerCode == kLayerNonResidential)
        return QStringLiteral("Нежилое здание");
    return QStringLiteral("Здание");
}

} // namespace

TPlaceDescription DescribePlace(const std::vector<TGisObject *> &found, TGisTagReader *reader)
{
    const TGisObject *district = nullptr;
    const TGisObject *building = nullptr;
    const TGisOst *stop = nullptr;
    const TGisObject *area = nullptr;
    for (const TGisObject *object : found) {
        if (!object)
            continue;
        const int layer = object->LayerCode();
        if (layer == kLayerDistrict)
            district = object;
        else if (layer >= kLayerBuilding && layer <= kLayerNonResidential)
            building = object;
        else if (layer == kLayerStop && object->Kind() == TGisKind::Ost)
            stop = static_cast<const TGisOst *>(object);
        else if (layer == kLayerNamedArea)
            area = object;
    }

    TPlaceDescription place;
    QString &text = place.Text;
    // The district comes first, so it can assign instead of appending.
    if (district)
        text = Tag(reader, district, kTagNameRussian) + QStringLiteral(" район\n");
    if (area)
        text += Tag(reader, area, kTagNameRussian) + u'\n';
    if (building) {
        text += BuildingType(building->LayerCode()) + u'\n' + Tag(reader, building, kTagStreet);
        // The house number is appended only when present, giving for example "Жилое
        // здание\n<street>, 12". Without a number the street stands alone.
        if (const QString house = Tag(reader, building, kTagHouseNumber); !house.isEmpty())
            text += QStringLiteral(", ") + house;
        // BuildingCode stays 0 unless a building object was found.
        place.BuildingCode = building->Code();
    }
    if (stop) {
        // The stop goes on a line of its own also after the building's address.
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += u'\n';
        text += QStringLiteral("Остановка: ") + stop->GetName().trimmed();
    }
    // A closing line feed would give the note an empty last line.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return place;
}

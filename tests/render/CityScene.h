/*
 * Fills a project with a small town for render tests. AddSceneObject creates an object of a kind
 * and places it with its code, layer, style and points through PlaceObject. BuildCityScene uses it
 * to add districts, water, a park, houses, streets, a railway, a route and stops. Their names,
 * house numbers and street names go into a FixedTagReader keyed by object code, so the reader and
 * the project have to be filled together.
 */
#pragma once

#include "RenderFixture.h"

namespace rendertest {

// A new object of the kind at the end of the project.
inline TGisObject *AddSceneObject(TGisProject &project, TGisKind kind, int code, int layer, int style,
                                  const TGisPointArray &points)
{
    return PlaceObject(project, CreateGisObject(kind, &project), code, layer, style, points);
}

// A few blocks of a town around the map point (10000, 10000) with every kind of object, their
// names in the tag reader. Sizes in metres; the layers are added in the city database's drawing
// order.
inline void BuildCityScene(TGisProject &project, FixedTagReader &reader)
{
    // Map X grows upwards and Y to the right of (10000, 10000): at(30, -20) is MakePoint(9980,
    // 10030).
    const auto at = [](double right, double up) { return MakePoint(10000 + up, 10000 + right); };
    // Corners go top-left, top-right, bottom-right, bottom-left: box(0, 2500, 6000, 5000) spans X
    // 7500..12500 and Y 10000..16000.
    const auto box = [&at](double right, double up, double width, double height) {
        return TGisPointArray{at(right, up), at(right + width, up), at(right + width, up - height),
                              at(right, up - height)};
    };
    // Pre-incremented, so the first object gets code 101 and each next one the following code.
    int code = 100;
    const auto add = [&project, &code](TGisKind kind, int layer, int style, const TGisPointArray &points) {
        return AddSceneObject(project, kind, ++code, layer, style, points);
    };

    TGisObject *district = add(TGisKind::Raj, 19, StyleDistrict, box(-6000, 2500, 6000, 5000));
    reader.SetTag(district->Code(), TagNameRussian, QStringLiteral("Заречный"));
    district = add(TGisKind::Raj, 19, StyleDistrict, box(0, 2500, 6000, 5000));
    reader.SetTag(district->Code(), TagNameRussian, QStringLiteral("Центральный"));

    add(TGisKind::Poly, 2, StyleWater, box(-200, -80, 90, 70));
    add(TGisKind::Poly, 3, StylePark, box(60, 150, 140, 60));
    // The area lies over the park polygon with the same box and carries the name.
    TGisObject *park = add(TGisKind::Samo, 38, StyleArea, box(60, 150, 140, 60));
    reader.SetTag(park->Code(), TagNameRussian, QStringLiteral("Сквер"));

    struct House
    {
        double right, up, width, height;
        const char *number;
    };
    const House houses[] = {{-180, 130, 40, 30, "1"}, {-120, 130, 50, 30, "3"}, {-50, 130, 35, 40, "5а"},
                            {-180, 0, 45, 35, "№ 2"}, {-110, 0, 30, 50, "4"},   {60, 0, 40, 25, "7"},
                            {120, 0, 60, 30, "9/11"}, {60, -50, 30, 30, ""}};
    for (const House &h : houses) {
        TGisObject *house = add(TGisKind::Zdanie, 30, StyleBuilding, box(h.right, h.up, h.width, h.height));
        reader.SetTag(house->Code(), TagHouseNumber, QString::fromUtf8(h.number));
    }
    // An L-shaped house, selected.
    TGisObject *corner =
        add(TGisKind::Zdanie, 30, StyleBuilding,
            {at(120, -50), at(180, -50), at(180, -110), at(150, -110), at(150, -80), at(120, -80)});
    reader.SetTag(corner->Code(), TagHouseNumber, QStringLiteral("15"));
    corner->SetSelected(true);
    // Houses of layer 31 get no number in the reader.
    add(TGisKind::Zdanie, 31, StyleBuilding, box(-60, -60, 70, 40));
    add(TGisKind::Zdanie, 31, StyleBuilding, box(-200, -60, 30, 30));

    TGisObject *street = add(TGisKind::Ulica, 6, StyleStreet, {at(-260, -20), at(260, -20)});
    reader.SetStreet(street->Code(), QStringLiteral("вул. Садова"), QStringLiteral("ул. Садовая"));
    street = add(TGisKind::Ulica, 6, StyleStreet, {at(30, 200), at(30, -200)});
    reader.SetStreet(street->Code(), QStringLiteral("вул. Леніна"), QStringLiteral("ул. Ленина"));
    street = add(TGisKind::Ulica, 6, StyleStreet, {at(-260, 160), at(-150, 60), at(-60, 40), at(30, -20)});
    reader.SetStreet(street->Code(), QStringLiteral("пров. Кривий"), QStringLiteral("пер. Кривой"));

    add(TGisKind::JD, 11, StyleRailway, {at(-300, -140), at(300, -130)});
    TGisObject *route = add(TGisKind::Marsh, 36, 14, {at(-260, -24), at(26, -24), at(26, 200)});
    route->SetCaption(QStringLiteral("Трамвай 5"));
    add(TGisKind::Ost, 37, StyleBuilding, {at(-100, -28)});
    // A stop is selected as well as the L-shaped house.
    add(TGisKind::Ost, 37, StyleBuilding, {at(22, 60)})->SetSelected(true);
}

} // namespace rendertest

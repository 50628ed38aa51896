// The text of the description note, from objects whose tags the map data module reads from a
// real database.

#include "view/PlaceNote.h"

#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "mapdata/TData.h"
#include "tests/mapdata/MapDatabaseBuilder.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// One map object of the test: its code and layer go into the database row and into the GIS object,
// and its kind chooses the class to create.
struct Object
{
    int code;
    int layer;
    TGisKind kind;
};

// 1, 9 districts; 2 a named area; 3 to 6 buildings of the layers 30 to 33 (6 without a house
// number); 7 a stop; 8 a street.
const Object kObjects[] = {
    {1, 19, TGisKind::Raj},    {2, 38, TGisKind::Samo},   {3, 30, TGisKind::Zdanie},
    {4, 31, TGisKind::Zdanie}, {5, 32, TGisKind::Zdanie}, {6, 33, TGisKind::Zdanie},
    {7, 37, TGisKind::Ost},    {8, 6, TGisKind::Ulica},   {9, 19, TGisKind::Raj},
};

class PlaceNoteTest : public test::DataModuleTest<TData>
{
protected:
    void SetUp() override
    {
        // Objects are written without points, since the description reads only tags by object
        // code.
        test::MapDatabaseBuilder city({0, 1000, 1000, 0});
        for (const Object &o : kObjects)
            city.AddObject(o.code, o.layer, {});
        city.AddTag(1, 21, u"Центральный"_s);
        city.AddTag(9, 21, u"Заводской"_s);
        city.AddTag(2, 21, u"Парк Победы"_s);
        // Buildings 3 to 6 get tag 13 but only 3 to 5 get tag 12, which is why building 6's text
        // has no comma part.
        for (int building = 3; building <= 6; ++building)
            city.AddTag(building, 13, u"ул. Садовая"_s);
        for (int building = 3; building <= 5; ++building)
            city.AddTag(building, 12, u"12а"_s);
        city.AddTag(7, 21, u"Рынок"_s);
        city.AddTag(8, 21, u"Садовая"_s);
        // The database is written before Connect, and the project reads tags through the data
        // module, so DescribePlace finds them by code.
        city.Write(db.connection());
        Connect();
        project.SetTagReader(data.get());
        // The GIS objects carry only code and layer; their text comes from the tag reader.
        for (const Object &o : kObjects) {
            std::unique_ptr<TGisObject> object = CreateGisObject(o.kind, &project);
            object->SetCode(o.code);
            object->SetLayerCode(o.layer);
            objects[o.code] = std::move(object);
        }
    }

    // Keeps the given order, since the last object of each kind decides its line. at() throws on a
    // code not in kObjects.
    std::vector<TGisObject *> Found(std::initializer_list<int> codes)
    {
        std::vector<TGisObject *> found;
        for (const int code : codes)
            found.push_back(objects.at(code).get());
        return found;
    }

    TGisProject project;
    std::map<int, std::unique_ptr<TGisObject>> objects;
};

// For {1, 9} the later district 9 wins, and for {3, 6} building 6 wins, with its code returned as
// BuildingCode.
TEST_F(PlaceNoteTest, TheLinesComeFromTheLastObjectOfEachKind)
{
    const struct
    {
        std::initializer_list<int> found;
        QString text;
        int building;
    } cases[] = {
        {{1, 3}, u"Центральный район\nЗдание\nул. Садовая, 12а"_s, 3},
        {{4}, u"Жилое здание\nул. Садовая, 12а"_s, 4},
        {{5}, u"Жилое здание\nул. Садовая, 12а"_s, 5},
        {{6}, u"Нежилое здание\nул. Садовая"_s, 6}, // no house number: no comma
        {{3, 6}, u"Нежилое здание\nул. Садовая"_s, 6},
        {{1, 9}, u"Заводской район"_s, 0},
        {{7, 2, 1, 4},
         u"Центральный район\nПарк Победы\nЖилое здание\nул. Садовая, 12а\nОстановка: Рынок"_s,
         4},
        {{2, 7}, u"Парк Победы\nОстановка: Рынок"_s, 0},
        {{8}, QString(), 0}, // a street tells nothing
        {{}, QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TPlaceDescription place = DescribePlace(Found(c.found), project.TagReader());
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(place.Text.toStdString(), c.text.toStdString());
        EXPECT_EQ(place.BuildingCode, c.building);
    }
}

} // namespace

/*
 * Loads a generated small city through the program's own map loader and checks the result against
 * the generator's model. It covers the object count, the kind and grid points of each object, the
 * map extent, the labels in both languages, and the transport index of routes and stops. The
 * model, temporary database, loaded data, project and transport index are built once per suite in
 * SetUpTestSuite and shared as static members by every test. The last test rebuilds the route
 * stops in s_transport. Object codes tie each loaded object back to its model object through
 * modelObject.
 */
#include "map/GisLanguage.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "support/TempDatabase.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QHash>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The small city loaded by the program's own loader from the database the generator wrote.
class GenCityLoad : public ::testing::Test
{
protected:
    // Order matters here. The database must hold the written city before TData connects to its
    // path, and the project needs its tag reader set before LoadMap fills it and the transport
    // index.
    static void SetUpTestSuite()
    {
        s_city = std::make_unique<gencity::CityModel>(gencity::generateCity(gencity::CitySize::Small, 8));
        s_database = std::make_unique<test::TempDatabase>();
        gencity::DatabaseWriter(*s_city).write(s_database->connection());
        s_data = std::make_unique<TData>();
        s_data->ibdGis.setBeforeConnect(test::ConnectTo(s_database->path()));
        s_data->Connect();
        s_project = std::make_unique<TGisProject>();
        s_project->SetTagReader(s_data.get());
        s_transport = std::make_unique<TTransInfo>();
        LoadMap(s_project.get(), *s_data, *s_transport);
    }
    // Releases in reverse order of creation, so the project, which was given a raw pointer to
    // s_data as its tag reader, goes before s_data.
    static void TearDownTestSuite()
    {
        s_transport.reset();
        s_project.reset();
        s_data.reset();
        s_database.reset();
        s_city.reset();
    }

    // Object codes are one-based positions in the model's object list: code 1 is objects[0], code
    // 57 is objects[56]. at() throws if a loaded code has no model object.
    static const gencity::MapObject &modelObject(const TGisObject *object)
    {
        return s_city->objects.at(object->Code() - 1);
    }

    // Maps a layer number to the kind the loader is expected to give it; ranges such as 11 to 14
    // or 30 to 33 share one kind, and any layer not listed falls to Poly.
    static TGisKind expectedKind(int layer)
    {
        if (layer == 6)
            return TGisKind::Ulica;
        if (layer >= 11 && layer <= 14)
            return TGisKind::JD;
        if (layer == 15)
            return TGisKind::Line;
        if (layer == 19)
            return TGisKind::Raj;
        if (layer >= 30 && layer <= 33)
            return TGisKind::Zdanie;
        if (layer == 36)
            return TGisKind::Marsh;
        if (layer == 37)
            return TGisKind::Ost;
        if (layer == 38)
            return TGisKind::Samo;
        return TGisKind::Poly;
    }

    // Inline statics live for the whole test program; the suite hooks fill and empty them.
    static inline std::unique_ptr<gencity::CityModel> s_city;
    static inline std::unique_ptr<test::TempDatabase> s_database;
    static inline std::unique_ptr<TData> s_data;
    static inline std::unique_ptr<TGisProject> s_project;
    static inline std::unique_ptr<TTransInfo> s_transport;
};

TEST_F(GenCityLoad, EveryObjectLoadsWithItsKindAndItsPoints)
{
    // Objects on the service layer are not loaded as map objects, so they are left out of the
    // expected count.
    int expected = 0;
    for (const gencity::MapObject &o : s_city->objects)
        expected += o.layer == gencity::Layer::ServiceObjects ? 0 : 1;
    ASSERT_EQ(s_project->ObjectCount(), expected);
    for (int i = 0; i < s_project->ObjectCount(); ++i) {
        const TGisObject *object = s_project->GetObject(i);
        ASSERT_NE(object, nullptr);
        const gencity::MapObject &source = modelObject(object);
        SCOPED_TRACE(object->Code());
        EXPECT_EQ(object->LayerCode(), source.layer);
        EXPECT_EQ(object->Kind(), expectedKind(source.layer));
        TGisPointArray wanted;
        for (const QPointF &p : source.points) {
            // Model points are floating; gridPoint turns them into stored grid values, where
            // neighbouring points can coincide, so consecutive equal grid points are kept once
            // before comparing with the loaded points.
            const PointRecordWriter::Point g = s_city->gridPoint(p);
            // MakePoint takes the vertical value first, so it lands in X and the horizontal one in
            // Y.
            const TGisPoint point = MakePoint(g.vertical, g.horizontal);
            if (wanted.empty() || !PointsEqual(wanted.back(), point))
                wanted.push_back(point);
        }
        EXPECT_TRUE(PointArraysEqual(object->Points(), wanted));
    }
    // The loaded extent must equal the base rectangle the writer computes for the same city.
    const TGisBaseRect base = gencity::DatabaseWriter::baseRect(*s_city);
    EXPECT_TRUE(
        RectsEqual(s_project->Extent(), MakeRectFromSides(base.Top, base.Left, base.Bottom, base.Right)));
}

TEST_F(GenCityLoad, LabelsReadNamesNumbersAndKindsInBothLanguages)
{
    // The five route kind names the generator writes; every loaded route must carry one of them.
    const QStringList kinds{QStringLiteral("Трамвай"), QStringLiteral("Швидкісний трамвай"),
                            QStringLiteral("Тролейбус"), QStringLiteral("Автобус"),
                            QStringLiteral("Маршрутне таксі")};
    int exceptions = 0;
    // Every object is visited once per language, so the exception count below is doubled.
    for (const TGisLanguage language : {TGisLanguage::Ukrainian, TGisLanguage::Russian}) {
        for (int i = 0; i < s_project->ObjectCount(); ++i) {
            const TGisObject *object = s_project->GetObject(i);
            SCOPED_TRACE(object->Code());
            switch (object->Kind()) {
            case TGisKind::Ulica:
                // Names are trimmed first, so a name made only of spaces fails.
                EXPECT_NE(static_cast<const TGisUlica *>(object)->GetName(language).trimmed(), QString());
                break;
            case TGisKind::Raj:
                EXPECT_NE(static_cast<const TGisRaj *>(object)->GetName(language).trimmed(), QString());
                break;
            case TGisKind::Samo:
                EXPECT_NE(static_cast<const TGisSamo *>(object)->GetName(language).trimmed(), QString());
                break;
            case TGisKind::Ost:
                EXPECT_NE(static_cast<const TGisOst *>(object)->GetName().trimmed(), QString());
                break;
            case TGisKind::Zdanie: {
                const QString number = static_cast<const TGisZdanie *>(object)->GetHouseNumber();
                EXPECT_FALSE(number.trimmed().isEmpty());
                // A house number must hold the number itself, without the number sign.
                EXPECT_FALSE(number.contains(u'№'));
                break;
            }
            case TGisKind::Marsh: {
                const auto *route = static_cast<const TGisMarsh *>(object);
                EXPECT_TRUE(kinds.contains(route->GetKindText())) << route->GetKindText().toStdString();
                EXPECT_GT(route->GetNumber(), 0);
                // Routes TTransInfo treats as exceptions are counted here to prove the generator
                // produced some.
                exceptions += TTransInfo::IsExceptionRoute(route->GetKindText(), route->GetNumber()) ? 1 : 0;
                break;
            }
            default:
                break;
            }
        }
    }
    // The loop routes that keep their drawn order: a tram circle, a taxi loop, the fast tram (twice:
    // once per language pass).
    EXPECT_GE(exceptions, 2 * 3);
    // A street is named in the language of the labels.
    for (int i = 0; i < s_project->ObjectCount(); ++i) {
        const TGisObject *object = s_project->GetObject(i);
        // Only the first street found is compared with the model's titles; the loop ends at the
        // break.
        if (object->Kind() != TGisKind::Ulica)
            continue;
        const gencity::MapObject &source = modelObject(object);
        EXPECT_EQ(static_cast<const TGisUlica *>(object)->GetName(TGisLanguage::Russian),
                  s_city->streetTitleRu(source.street));
        EXPECT_EQ(static_cast<const TGisUlica *>(object)->GetName(TGisLanguage::Ukrainian),
                  s_city->streetTitleUk(source.street));
        break;
    }
}

TEST_F(GenCityLoad, TransportIndexHoldsEveryRouteWithItsStopsAndRebuildingKeepsThem)
{
    // Every model route must be in the index, and Kinds must hold the same five names in this
    // order.
    ASSERT_EQ(s_transport->MarshCount(), s_city->routes.size());
    EXPECT_EQ(s_transport->Kinds,
              (QStringList{QStringLiteral("Трамвай"), QStringLiteral("Швидкісний трамвай"),
                           QStringLiteral("Тролейбус"), QStringLiteral("Автобус"),
                           QStringLiteral("Маршрутне таксі")}));
    // Expected stops per route, keyed by the route object's code and built from model indices with
    // objectCode.
    QHash<int, QList<int>> stored;
    for (const gencity::Route &route : s_city->routes) {
        QList<int> codes;
        for (const int stop : route.stops)
            codes.append(gencity::CityModel::objectCode(stop));
        stored.insert(gencity::CityModel::objectCode(route.object), codes);
    }
    // Turns a route's OstIdx, indices into the transport's stop list, into the codes of the stop
    // objects.
    auto stopsOf = [&](const MarshRec &route) {
        QList<int> codes;
        for (const int i : route.OstIdx)
            codes.append(s_transport->GetOst(i)->Ost->Code());
        return codes;
    };
    for (const MarshRec &route : s_transport->Marshes) {
        SCOPED_TRACE(route.Marsh->Code());
        // A route absent from stored gets an empty list from value(), so it fails unless it has no
        // stops.
        EXPECT_EQ(stopsOf(route), stored.value(route.Marsh->Code()));
    }
    // The maintenance rebuild finds the same stops from the geometry.
    s_transport->MatchRouteStops(*s_project);
    // MatchRouteStops rebuilds each route's stops from the project geometry; the result must equal
    // the stored order, so no stop is lost or moved. s_transport stays rebuilt afterwards.
    for (const MarshRec &route : s_transport->Marshes) {
        SCOPED_TRACE(route.Marsh->Code());
        EXPECT_EQ(stopsOf(route), stored.value(route.Marsh->Code()));
    }
}

} // namespace

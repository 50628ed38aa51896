/*
 * Drives the transport tab of the directory panel over the small generated city with real clicks
 * and keys. It checks the tree of transport kinds, a route's stop list against the stored links,
 * and that Enter on a stop selects both the stop and the route. The fixture writes the city itself
 * and clears the transport index once the window is gone.
 */
#include "WindowFixture.h"
#include "db/Query.h"
#include "directory/DirectoryPanel.h"
#include "forms/GisTreeView.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"
#include "view/MapView.h"

#include <QTest>

#include <vector>

namespace {

using namespace Qt::StringLiterals;
using wintest::ClickAt;
using wintest::WaitUntil;
using wintest::Xdo;

// The transport page of the real main window over the small demo city, driven with real X input.
class TransportWindowTest : public wintest::RealMainWindowTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1))
            .write(target.connection());
    }
    // The base teardown runs first, so the window is gone before the index is cleared.
    void TearDown() override
    {
        wintest::RealMainWindowTest::TearDown();
        // The index pointed into the window's project.
        TTransInfo::Instance().Clear();
    }

    TDirectoryPanel *Panel() const { return form->DirectoryPanel(); }
    TGisTreeView *Tree() const { return Panel()->TransTree(); }

    // The stops of a route as stored, in the order of the link codes.
    std::vector<int> StoredStops(int route)
    {
        db::Query query(database.connection(), database.transaction());
        // Reads only the links of type 1 that start from the route, ordered by link code, which is
        // the order the list must show.
        query.setSql(
            u"select OBJ_CODE_2 from OBJ_LINKS where OBL_TYPE = 1 and OBJ_CODE_1 = %1 order by OBL_CODE"_s
                .arg(route));
        query.open();
        std::vector<int> stops;
        for (bool more = query.first(); more; more = query.next())
            stops.push_back(static_cast<int>(query.field(0).asInt()));
        return stops;
    }

    std::vector<int> ListedCodes() const
    {
        std::vector<int> codes;
        for (const TGisResultRec &row : Panel()->ResGrid()->Items())
            codes.push_back(row.ObjCode);
        return codes;
    }

    // Scans the tree's current rows for an exact text match. It returns -1 when no row shows the
    // text, and the callers check this with ASSERT_GE or EXPECT_GE.
    int ShownRow(const QString &text) const
    {
        for (int i = 0; i < Tree()->RowCount(); ++i) {
            if (Tree()->Rows()[i]->Text() == text)
                return i;
        }
        return -1;
    }

    QPoint RowMiddle(int row) const
    {
        const TRect place = Tree()->Rows()[row]->ItemRect();
        // A point 60 pixels in from the left, half-way down the row.
        return Global(Tree(), QPoint(60, (place.top + place.bottom) / 2));
    }
};

TEST_F(TransportWindowTest, TheTransportTabListsTheKindsAndARouteItsStopsAndEnterShowsRouteAndStop)
{
    Open();
    const QWidget *tabs = Panel()->TabsPB();
    // A click in the middle of the tab strip must select tab 1, the transport page.
    ClickAt(Global(tabs, QPoint(tabs->width() / 2, tabs->height() / 2)));
    ASSERT_TRUE(WaitUntil([this] { return Panel()->ShownTab() == 1; }));
    for (const QString &kind : {u"Трамвай"_s, u"Тролейбус"_s, u"Автобус"_s, u"Маршрутне таксі"_s})
        EXPECT_GE(ShownRow(kind), 0) << kind.toStdString();

    // The buses open with a click on their triangle; a click on the first bus lists its stops.
    const int buses = ShownRow(u"Автобус"_s);
    ASSERT_GE(buses, 0);
    const TRect image = Tree()->Rows()[buses]->ImgRect();
    // Clicks the centre of the bus row's image, which expands the row.
    ClickAt(Global(Tree(), QPoint((image.left + image.right) / 2, (image.top + image.bottom) / 2)));
    ASSERT_TRUE(WaitUntil([&] { return Tree()->Rows()[buses]->Expanded(); }));
    ASSERT_GT(Tree()->RowCount(), buses + 1);
    // The first child row under the buses holds a route object.
    const auto *route = static_cast<const TGisObject *>(Tree()->Rows()[buses + 1]->Obj());
    ASSERT_NE(route, nullptr);
    const std::vector<int> stops = StoredStops(route->Code());
    ASSERT_GE(stops.size(), 2u);
    ClickAt(RowMiddle(buses + 1));
    // A click on the route row must fill the result list with its stops in their stored order.
    ASSERT_TRUE(WaitUntil([&] { return ListedCodes() == stops; }));
    EXPECT_EQ(Panel()->PaintBoxPredsCaption(), u"Список остановок"_s);

    // The second stop, chosen with the key Down in the list, shown with Enter: stop and route.
    ClickAt(Global(Panel()->ResGrid(), QPoint(60, 8)));
    Xdo({u"key"_s, u"Down"_s});
    ASSERT_TRUE(WaitUntil([this] { return Panel()->ResGrid()->ItemIndex() == 1; }));
    Xdo({u"key"_s, u"Return"_s});
    TGisProject *project = View()->Project();
    const TGisObject *stop = project->GetObject(project->IndexOfObjectCode(stops[1]));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return stop->Selected() && route->Selected(); }));
    // Showing the stop must also bring the scale down to 16000 or less.
    EXPECT_LE(View()->Scale(), 16000);
}

} // namespace

// The transport page, route rows and the route-stop rebuild in the real main window over the demo
// city that the city generator writes.

#include "base/StartupLog.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/InfoPanelPainting.h"
#include "forms/GisTreeView.h"
#include "forms/PaintBox.h"
#include "map/GisGeometry.h"
#include "map/GisObjectKinds.h"
#include "map/TransInfo.h"
#include "tests/app/MainFormFixture.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// One link row as stored.
struct LinkRow
{
    // Code is OBL_CODE, From is OBJ_CODE_1 and To is OBJ_CODE_2 of one OBJ_LINKS row. StoredStops
    // reads From as a route's object code and To as one of its stops.
    int Code = 0;
    int From = 0;
    int To = 0;
};

// Opens the real main window over a database written from one generated city that all tests of the
// suite share. Each test gets a new database and window, and SetUp requires at least one route in
// the transport index.
class DemoCityTransportTest : public apptest::MainFormTest
{
protected:
    static void SetUpTestSuite()
    {
        // Built once for the suite from CitySize::Small and 8. Every test's database is written
        // from this same model, so expectations computed from s_city hold in each test.
        s_city = std::make_unique<gencity::CityModel>(gencity::generateCity(gencity::CitySize::Small, 8));
    }
    static void TearDownTestSuite() { s_city.reset(); }

    void SetUp() override
    {
        MainFormTest::SetUp();
        // Cleared before the window is made, so StartupLogLines later holds only what this test's
        // window wrote.
        ClearStartupLog();
        // Runs before CreateForm, so a subclass can change the database before the window reads
        // it, as RefusingDemoCityTest does when it adds a trigger.
        BeforeOpen();
        CreateForm();
        ShowAtDesignSize();
        form->activateWindow();
        // The key clicks of the tests go to the window and its focused widgets, so it must be
        // active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        panel = form->findChild<TDirectoryPanel *>();
        ASSERT_NE(panel, nullptr);
        // An empty index would leave every test below with no route to check.
        ASSERT_GT(Transport().MarshCount(), 0);
    }

    void TearDown() override
    {
        MainFormTest::TearDown();
        // The index pointed into the window's project.
        TTransInfo::Instance().Clear();
        ClearStartupLog();
    }

    // Fills the target database from the shared model through DatabaseWriter.
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(*s_city).write(target.connection());
    }
    // Runs on the database before the window opens it.
    virtual void BeforeOpen() {}

    // A single instance for the whole process, which is why TearDown clears it after the window is
    // gone.
    static TTransInfo &Transport() { return TTransInfo::Instance(); }
    TGisTreeView *Tree() const { return panel->TransTree(); }
    TGisObjList *List() const { return panel->ResGrid(); }

    // The stored type-1 links in the order of their codes.
    std::vector<LinkRow> StoredLinks()
    {
        // Reads OBJ_LINKS in its own transaction rather than through the window, so the tests
        // compare the window against the stored rows.
        db::Transaction transaction(database.connection());
        db::Query query(database.connection(), transaction);
        query.setSql(
            u"select OBL_CODE, OBJ_CODE_1, OBJ_CODE_2 from OBJ_LINKS where OBL_TYPE = 1 order by OBL_CODE"_s);
        query.open();
        std::vector<LinkRow> rows;
        // first() returns false on an empty result, which leaves rows empty.
        for (bool more = query.first(); more; more = query.next())
            rows.push_back({static_cast<int>(query.field(0).asInt()),
                            static_cast<int>(query.field(1).asInt()),
                            static_cast<int>(query.field(2).asInt())});
        return rows;
    }

    // Groups the links by route and keeps each route's stops in link-code order. For example, the
    // rows (5, 100, 7) and (6, 100, 9) give {100: [7, 9]}.
    std::map<int, std::vector<int>> StoredStops()
    {
        std::map<int, std::vector<int>> stops;
        for (const LinkRow &row : StoredLinks())
            stops[row.From].push_back(row.To);
        return stops;
    }

    // The object codes of the result grid in row order, which the tests compare with a route's
    // stored stops.
    std::vector<int> ListedCodes() const
    {
        std::vector<int> codes;
        for (const TGisResultRec &row : List()->Items())
            codes.push_back(row.ObjCode);
        return codes;
    }

    // Rows gives only the rows shown, so the children of collapsed nodes are left out.
    static QStringList RowTexts(const TGisTreeView &tree)
    {
        QStringList rows;
        for (const TGisTreeItem *node : tree.Rows())
            rows << node->Text();
        return rows;
    }

    void ClickTab(int tab)
    {
        forms::PaintBox *strip = panel->TabsPB();
        // Clicks the middle of the tab's rectangle as TabRect computes it for the strip's current
        // size. A tab from (0, 0) to (100, 20) is clicked at (50, 10).
        const TRect place = infopanel::TabRect(tab, strip->width(), strip->height());
        QTest::mouseClick(strip, Qt::LeftButton, {},
                          QPoint((place.left + place.right) / 2, (place.top + place.bottom) / 2));
    }

    // row counts shown rows, and the point lies 5 pixels below the row's top, 60 pixels in.
    QPoint RowPoint(int row) const { return QPoint(60, Tree()->Rows()[row]->ItemRect().top + 5); }

    // The route of the index with at least two stored stops, the last such in index order.
    const MarshRec &RouteWithStops()
    {
        const std::map<int, std::vector<int>> stored = StoredStops();
        // The index is walked backwards, so the last route with two or more stored stops wins. The
        // second stop is needed because a test selects stops[1].
        for (int i = Transport().MarshCount() - 1; i >= 0; --i) {
            const MarshRec &route = *Transport().GetMarsh(i);
            const auto found = stored.find(route.Marsh->Code());
            if (found != stored.end() && found->second.size() >= 2)
                return route;
        }
        ADD_FAILURE() << "the demo city has no route with two stops";
        // A reference must still be returned after the failure. Index 0 exists because SetUp
        // asserted MarshCount() > 0.
        return *Transport().GetMarsh(0);
    }

    // The part of the map the paint box shows.
    TGisRect ShownRect() const
    {
        const QWidget *box = View()->PaintBoxMain();
        // Maps the paint box's top-left and bottom-right corners to map coordinates.
        return MakeRect(View()->ScreenToMap(0, 0), View()->ScreenToMap(box->width(), box->height()));
    }

    static bool Inside(const TGisRect &outer, const TGisRect &inner)
    {
        // Top is the larger vertical value here, as the height Top - Bottom in the fit test shows,
        // so inner must not reach above outer.Top or below outer.Bottom.
        return inner.Top() <= outer.Top() && inner.Bottom() >= outer.Bottom() &&
               inner.Left() >= outer.Left() && inner.Right() <= outer.Right();
    }

    std::vector<const TGisObject *> Selected() const
    {
        std::vector<const TGisObject *> selected;
        // Every object of the project in index order, skipping empty entries.
        for (int i = 0; i < Project()->ObjectCount(); ++i) {
            const TGisObject *object = Project()->GetObject(i);
            if (object && object->Selected())
                selected.push_back(object);
        }
        return selected;
    }

    const TGisObject *ObjectOfCode(int code) const
    {
        // Goes from the code to the project index and from there to the object.
        return Project()->GetObject(Project()->IndexOfObjectCode(code));
    }

    // Being inline, the static member needs no definition outside the class.
    static inline std::unique_ptr<gencity::CityModel> s_city;
    TDirectoryPanel *panel = nullptr;
};

TEST_F(DemoCityTransportTest, TheTransportTabListsTheKindsThenTheRouteNumbersInNumericOrder)
{
    // From the city as generated: kinds in the order of their first route by object code, routes of
    // one kind by the leading number of their number text, equal numbers by object code.
    std::vector<const gencity::Route *> routes;
    for (const gencity::Route &route : s_city->routes)
        routes.push_back(&route);
    // Sorting by object code puts the kinds below in the order of their first route.
    std::sort(routes.begin(), routes.end(),
              [](const gencity::Route *a, const gencity::Route *b) { return a->object < b->object; });
    QStringList kinds;
    for (const gencity::Route *route : routes) {
        if (!kinds.contains(route->kind))
            kinds << route->kind;
    }
    // Reads the digits at the start of the trimmed text and stops at the first other character.
    // "12a" gives 12, and "K5" gives 0.
    const auto leadingNumber = [](const QString &text) {
        int number = 0;
        for (const QChar c : text.trimmed()) {
            if (!c.isDigit())
                break;
            number = number * 10 + c.digitValue();
        }
        return number;
    };
    // The sort is stable, so routes with the same leading number keep the object-code order from
    // above, which is the tie rule.
    std::stable_sort(routes.begin(), routes.end(), [&](const gencity::Route *a, const gencity::Route *b) {
        return leadingNumber(a->number) < leadingNumber(b->number);
    });
    QStringList expected;
    for (const QString &kind : kinds) {
        expected << kind;
        for (const gencity::Route *route : routes) {
            if (route->kind == kind)
                expected << u"    "_s + route->number.trimmed();
        }
    }
    // All four kinds must be present, or the comparison could pass on a city with fewer kinds.
    for (const QString &kind : {u"Трамвай"_s, u"Тролейбус"_s, u"Автобус"_s, u"Маршрутне таксі"_s})
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();

    ClickTab(1);
    EXPECT_EQ(panel->ShownTab(), 1);
    EXPECT_TRUE(Tree()->isVisible());
    ASSERT_NE(Tree()->Root(), nullptr) << "the tree is built with the map";
    QStringList lines;
    // Items walks the whole tree, collapsed children included, unlike RowTexts.
    for (const auto &kind : Tree()->Root()->Items()) {
        lines << kind->Text();
        for (const auto &route : kind->Items())
            lines << u"    "_s + route->Text();
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(RowTexts(*Tree()), kinds) << "the kinds start collapsed";
}

TEST_F(DemoCityTransportTest, FocusingARouteListsItsStoredStopsAndADoubleClickFitsTheRoute)
{
    ClickTab(1);
    // Row 0 is the first kind. Right expands it, so row 1 becomes its first route.
    QTest::mouseClick(Tree(), Qt::LeftButton, {}, RowPoint(0));
    QTest::keyClick(Tree(), Qt::Key_Right);
    ASSERT_GE(Tree()->RowCount(), 2);
    const TGisTreeItem *routeNode = Tree()->Rows()[1];
    const auto *route = static_cast<const TGisObject *>(routeNode->Obj());
    ASSERT_NE(route, nullptr);
    const std::vector<int> stops = StoredStops()[route->Code()];
    ASSERT_FALSE(stops.empty());

    // Something selected on the map goes when a route is focused.
    const TGisObject *other = ObjectOfCode(stops.front());
    // Something is selected first so the check below can show that focusing the route clears it.
    const_cast<TGisObject *>(other)->SetSelected(true);
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Tree()->FocusedItem(), routeNode);
    EXPECT_EQ(ListedCodes(), stops);
    for (const TGisResultRec &row : List()->Items())
        EXPECT_EQ(row.ExtraObjs, std::vector<int>{route->Code()});
    EXPECT_TRUE(Selected().empty());

    // The kind above empties the list again.
    QTest::keyClick(Tree(), Qt::Key_Up);
    EXPECT_TRUE(ListedCodes().empty());

    // A double click on the route: only the route is selected, fitted into the view.
    const double wholeCity = View()->Scale();
    QTest::mouseDClick(Tree(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(Tree()->FocusedItem(), routeNode);
    EXPECT_EQ(ListedCodes(), stops);
    EXPECT_EQ(Selected(), std::vector<const TGisObject *>{route});
    EXPECT_LT(View()->Scale(), wholeCity);
    const TGisRect bounds = BoundsOf(route->Points());
    const TGisRect shown = ShownRect();
    EXPECT_TRUE(Inside(shown, bounds));
    // With the margin the route fills most of the view in one direction.
    const double fill = std::max((bounds.Right() - bounds.Left()) / (shown.Right() - shown.Left()),
                                 (bounds.Top() - bounds.Bottom()) / (shown.Top() - shown.Bottom()));
    EXPECT_GT(fill, 0.7);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(DemoCityTransportTest, ARouteRowShowsTheTransportPageAndAStopRowHighlightsRouteAndStop)
{
    const MarshRec &record = RouteWithStops();
    TGisObject *route = record.Marsh;
    const std::vector<int> stops = StoredStops()[route->Code()];

    // The route as a row of the list, as the select tool makes it, shown with Enter.
    Project()->FoundObjects() = {route};
    panel->LoadSelectionRows(*Project(), false);
    ASSERT_EQ(List()->ItemCount(), 1);
    ASSERT_EQ(List()->GetItem(0)->LayerCode, 36);
    EXPECT_EQ(panel->ShownTab(), 0);
    List()->setFocus();
    // Enter on a route row moves to the transport page, with the route focused and its stops
    // listed.
    QTest::keyClick(List(), Qt::Key_Return);

    EXPECT_EQ(panel->ShownTab(), 1);
    ASSERT_GE(Tree()->RowCount(), 1);
    EXPECT_EQ(Tree()->Rows()[0]->Obj(), static_cast<const void *>(route)) << "the route is the first row";
    EXPECT_EQ(Tree()->FocusRow(), 0);
    EXPECT_TRUE(Tree()->Rows()[0]->Parent()->Expanded());
    EXPECT_EQ(ListedCodes(), stops);
    EXPECT_EQ(Selected(), std::vector<const TGisObject *>{route}) << "listing the stops keeps the route";
    EXPECT_TRUE(Inside(ShownRect(), BoundsOf(route->Points())));

    // The second stop with Enter: stop and route are selected, at 1:16000 from a larger scale.
    View()->SetScale(50000);
    // Row 1 is the second stop, which is why RouteWithStops asks for two stops.
    List()->SelectItem(1);
    QTest::keyClick(List(), Qt::Key_Return);
    const TGisObject *stop = ObjectOfCode(stops[1]);
    std::vector<const TGisObject *> both{route, stop};
    std::vector<const TGisObject *> selected = Selected();
    // Both sides are sorted by pointer, so the order in which objects were selected does not
    // matter.
    std::sort(both.begin(), both.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, both);
    EXPECT_DOUBLE_EQ(View()->Scale(), 16000);
    const TGisRect shown = ShownRect();
    const TGisPoint centre = stop->GetPoint(0);
    // The point's Y pairs with the view's left–right middle and its X with the top–bottom middle,
    // within 10 map units. A stop at X 800, Y 200 needs a horizontal middle near 200 and a
    // vertical middle near 800.
    EXPECT_NEAR((shown.Left() + shown.Right()) / 2, centre.Y, 10);
    EXPECT_NEAR((shown.Top() + shown.Bottom()) / 2, centre.X, 10);
    EXPECT_EQ(ListedCodes(), stops) << "a stop row leaves the list";
    EXPECT_EQ(panel->ShownTab(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(DemoCityTransportTest, TheArmedChordsF3RewritesTheLinksFromTheGeometry)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const std::vector<LinkRow> before = StoredLinks();
    ASSERT_FALSE(before.empty());

    // Unarmed, F3 does nothing.
    QTest::keyClick(form->windowHandle(), Qt::Key_F3, ctrlAlt);
    // A rewrite would give new link codes, so an unchanged last code shows nothing was written.
    EXPECT_EQ(StoredLinks().back().Code, before.back().Code);

    // Ctrl+Alt+Shift+F9 arms the chord, so the next Ctrl+Alt+F3 is taken as the rebuild.
    QTest::keyClick(form->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    QTest::keyClick(form->windowHandle(), Qt::Key_F3, ctrlAlt);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const std::vector<LinkRow> after = StoredLinks();
    // The demo city's stops lie where the matching finds them: the same links, all written anew.
    std::map<int, std::vector<int>> old;
    for (const LinkRow &row : before)
        old[row.From].push_back(row.To);
    EXPECT_EQ(StoredStops(), old);
    ASSERT_EQ(after.size(), before.size());
    // The first new code lies above the old last one, so every link was written again rather than
    // kept.
    EXPECT_GT(after.front().Code, before.back().Code);
    EXPECT_TRUE(StartupLogLines().contains(u"Перестроение связей маршрутов и остановок ..."_s));
}

// The database refuses every link to the stop of the last stored link, as a constraint or a full
// disk would refuse one row in the middle of the rewrite.
class RefusingDemoCityTest : public DemoCityTransportTest
{
protected:
    void BeforeOpen() override
    {
        // The stop of the last link in code order gets refused, so the rewrite fails partway
        // through. This runs before the window opens, so the trigger is in place for the rebuild.
        const int stop = StoredLinks().back().To;
        database.execute(QStringList{
            u"create exception E_REFUSED_LINK 'link refused'"_s,
            u"create trigger OBJ_LINKS_REFUSE for OBJ_LINKS active before insert position 1 as "
            "begin "
            "  if (new.OBJ_CODE_2 = %1) then "
            "    exception E_REFUSED_LINK; "
            "end"_s.arg(stop),
        });
    }
};

TEST_F(RefusingDemoCityTest, AFailedRebuildIsShownAndLeavesTheLinksAndTheStopLists)
{
    const std::vector<LinkRow> before = StoredLinks();
    std::vector<std::vector<int>> lists;
    // Each route's stop list from the index, taken before the rebuild so it can be compared after
    // the failure.
    for (const MarshRec &route : Transport().Marshes)
        lists.push_back(route.OstIdx);

    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::keyClick(form->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    QTest::keyClick(form->windowHandle(), Qt::Key_F3, ctrlAlt);

    // Exactly one error is shown, and its text carries the exception's message.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(u"link refused"_s)) << errors.front().toStdString();
    const std::vector<LinkRow> after = StoredLinks();
    ASSERT_EQ(after.size(), before.size());
    // The same codes at every position mean no link was replaced, not even those before the
    // refused one.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].Code, before[i].Code);
    std::vector<std::vector<int>> listsAfter;
    for (const MarshRec &route : Transport().Marshes)
        listsAfter.push_back(route.OstIdx);
    // The index's stop lists are unchanged as well as the stored rows.
    EXPECT_EQ(listsAfter, lists);
    errors.clear();
}

} // namespace

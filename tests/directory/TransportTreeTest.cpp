/*
 * Tests that turn a transport index of routes and stops into the transport tree, and that drive
 * the directory panel's transport page through that tree. MemoryTagReader answers tag lookups from
 * a map, and TransportIndex owns the reader, a project that owns every created object, and the
 * index in which routes and stops are registered. Each route and stop is first created, then
 * handed to the project, then added to the index; SetStops then rewrites a route's list of stop
 * indices. The build tests call transporttree::Build on a standalone TGisTreeView and inspect its
 * nodes and rows. The page tests embed a TDirectoryPanel in a shown host, press keys and click
 * rows, and read the result grid; TearDown fails the test if the panel reported any error.
 */
#include "directory/TransportTree.h"

#include "DirectoryDatabase.h"
#include "directory/DirectoryPanel.h"
#include "directory/DirectoryPictures.h"
#include "forms/GisTreeView.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/TransInfo.h"

#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Tag codes under which AddRoute stores a route's number and kind in the reader; AddStop stores a
// stop's name under tag 21.
constexpr int TagRouteNumber = 18;
constexpr int TagTransportKind = 19;

class MemoryTagReader : public TGisTagReader
{
public:
    // A pair that was never stored makes ReadTag return a null QString, which is how a route
    // without a kind is made.
    std::map<std::pair<int, int>, QString> tags; // (object code, tag code) → value

    // The last two arguments are ignored; only the object and tag codes select the value.
    QString ReadTag(int objCode, int taCode, int, int) override
    {
        const auto it = tags.find({objCode, taCode});
        return it == tags.end() ? QString() : it->second;
    }
    // Street names are always empty here.
    StreetName ReadStreetName(int) override { return {}; }
};

// Routes and stops made in memory and registered with an index of their own, as the loader does.
class TransportIndex
{
public:
    // The reader is declared before the project, so it already exists when its address is handed
    // over and is destroyed only after the project.
    TransportIndex() { project.SetTagReader(&reader); }

    // The tags are stored before the object exists, so anything that reads them later finds them.
    // The route is put on layer 36 with two points, ownership passes to the project, and the
    // returned raw pointer stays valid as long as the project keeps the object.
    TGisMarsh *AddRoute(int code, const QString &kind, const QString &number)
    {
        reader.tags[{code, TagTransportKind}] = kind;
        reader.tags[{code, TagRouteNumber}] = number;
        auto route = std::make_unique<TGisMarsh>(&project);
        route->SetCode(code);
        route->SetLayerCode(36);
        route->AddPoint(MakePoint(1000, 2000));
        route->AddPoint(MakePoint(1100, 2000));
        TGisMarsh *raw = route.get();
        project.SetObject(-1, std::move(route));
        index.AddMarsh(raw);
        return raw;
    }

    // Each stop is on layer 37 at a point whose y is 2000 plus its code, so no two stops share a
    // place.
    TGisOst *AddStop(int code, const QString &name)
    {
        reader.tags[{code, 21}] = name;
        auto stop = std::make_unique<TGisOst>(&project);
        stop->SetCode(code);
        stop->SetLayerCode(37);
        stop->AddPoint(MakePoint(1000, 2000 + code));
        TGisOst *raw = stop.get();
        project.SetObject(-1, std::move(stop));
        index.AddOst(raw);
        return raw;
    }

    // The route with that code gets the stops with these codes, in this order.
    void SetStops(int routeCode, const std::vector<int> &stopCodes)
    {
        // Every route with the matching code has its stop list cleared and refilled with the index
        // positions of the given stop codes, in the given order.
        for (MarshRec &route : index.Marshes) {
            if (route.Marsh->Code() != routeCode)
                continue;
            route.OstIdx.clear();
            for (const int code : stopCodes)
                route.OstIdx.push_back(index.IndexOfOstCode(code));
        }
    }

    // Declaration order matters: the project holds a pointer to the reader, and the index holds
    // pointers to objects the project owns.
    MemoryTagReader reader;
    TGisProject project;
    TTransInfo index;
};

// Every node under the root as "kind" and "    number" lines.
QStringList TreeLines(const TGisTreeView &tree)
{
    QStringList lines;
    // Only two levels are read: kinds under the root and routes under each kind.
    for (const auto &kind : tree.Root()->Items()) {
        lines << kind->Text();
        for (const auto &route : kind->Items())
            lines << u"    "_s + route->Text();
    }
    return lines;
}

// Only the rows laid out on screen, unlike TreeLines, so collapsed children do not appear.
QStringList ShownRows(const TGisTreeView &tree)
{
    QStringList rows;
    for (const TGisTreeItem *node : tree.Rows())
        rows << node->Text();
    return rows;
}

class TransportTreeBuildTest : public ::testing::Test
{
protected:
    // The view gets a real size so that Build has room to lay out rows.
    TransportTreeBuildTest() { tree.resize(200, 150); }

    TransportIndex transport;
    TGisTreeView tree;
    const forms::ImageList images = directorypictures::RubTreeImages();
};

TEST_F(TransportTreeBuildTest, KindsInOrderOfTheirFirstRouteThenNumbersInNumericOrder)
{
    // Kinds in order of first appearance: taxi (route 1), tram (route 2), bus (route 5). Numbers
    // compare as numbers, so 5, 12, 100 rather than the text order 100, 12, 5, and the number " 7
    // " is shown trimmed as 7.
    transport.AddRoute(1, u"Маршрутне таксі"_s, u"100"_s);
    transport.AddRoute(2, u"Трамвай"_s, u"3"_s);
    transport.AddRoute(3, u"Маршрутне таксі"_s, u"5"_s);
    transport.AddRoute(4, u"Маршрутне таксі"_s, u"12"_s);
    transport.AddRoute(5, u"Автобус"_s, u" 7 "_s);
    transporttree::Build(tree, transport.index, images);

    EXPECT_EQ(tree.Root()->Text(), u"Транспорт"_s);
    EXPECT_EQ(TreeLines(tree), (QStringList{u"Маршрутне таксі"_s, u"    5"_s, u"    12"_s, u"    100"_s,
                                            u"Трамвай"_s, u"    3"_s, u"Автобус"_s, u"    7"_s}));
    // Everything starts collapsed: the kinds are the rows, the first one focused.
    EXPECT_EQ(ShownRows(tree), (QStringList{u"Маршрутне таксі"_s, u"Трамвай"_s, u"Автобус"_s}));
    EXPECT_EQ(tree.FocusRow(), 0);

    // Kinds carry their index and the state images; routes their index among the routes and their
    // object, without images.
    const TGisTreeItem *taxi = tree.Root()->Item(0);
    // A kind node's data is its position among the kinds: 0 for the first and 2 for the bus.
    EXPECT_EQ(taxi->Data().toInt(), 0);
    EXPECT_NE(taxi->Images(), nullptr);
    EXPECT_EQ(taxi->Level(), 1);
    EXPECT_EQ(tree.Root()->Item(2)->Data().toInt(), 2);
    for (const auto &route : taxi->Items()) {
        // A route node's data indexes the index's routes, and GetMarsh of that index must return
        // the same route object the node holds.
        const int i = route->Data().toInt();
        EXPECT_EQ(route->Obj(), static_cast<const TGisObject *>(transport.index.GetMarsh(i)->Marsh));
        EXPECT_EQ(transport.index.GetMarsh(i)->Marsh->GetNumberText(), route->Text());
        EXPECT_EQ(route->Images(), nullptr);
        EXPECT_EQ(route->Level(), 2);
        EXPECT_FALSE(route->Expanded());
    }
    // RouteNode finds the node that holds a given route; here route 0 of the index is the one
    // whose node reads 7.
    EXPECT_EQ(transporttree::RouteNode(tree, transport.index.GetMarsh(0)->Marsh)->Text(), u"7"_s);
}

TEST_F(TransportTreeBuildTest, KindsThatDifferInCaseOrSpacesShareANodeButSortApart)
{
    // Both spellings of the tram end up under one node, but within it routes sort by their kind
    // text first: the capitalised spelling's 3 and 9 come before the lower-case spelling's 1 and
    // 2.
    transport.AddRoute(1, u"трамвай "_s, u"1"_s);
    transport.AddRoute(2, u"Трамвай"_s, u"9"_s);
    transport.AddRoute(3, u"трамвай "_s, u"2"_s);
    transport.AddRoute(4, u"Трамвай"_s, u"3"_s);
    // A blank kind still gets its node, with an empty caption. A missing kind reads as one blank,
    // which sorts before two.
    transport.AddRoute(5, u"  "_s, u"40"_s);
    transport.AddRoute(6, QString(), u"41"_s);
    transporttree::Build(tree, transport.index, images);
    EXPECT_EQ(TreeLines(tree), (QStringList{u"Трамвай"_s, u"    3"_s, u"    9"_s, u"    1"_s, u"    2"_s,
                                            QString(), u"    41"_s, u"    40"_s}));
}

TEST_F(TransportTreeBuildTest, ARebuildReplacesTheNodesAndAnEmptyIndexLeavesNoRows)
{
    transport.AddRoute(1, u"Автобус"_s, u"1"_s);
    transporttree::Build(tree, transport.index, images);
    // The root's address is kept so the rebuild can be checked to reuse it.
    TGisTreeItem *root = tree.Root();
    ASSERT_EQ(tree.RowCount(), 1);

    // After Clear the index has no routes, so the second Build must empty the root, drop every row
    // and leave nothing focused.
    transport.index.Clear();
    transporttree::Build(tree, transport.index, images);
    EXPECT_EQ(tree.Root(), root) << "the root stays";
    EXPECT_EQ(tree.Root()->Count(), 0);
    EXPECT_EQ(tree.RowCount(), 0);
    EXPECT_EQ(tree.FocusedItem(), nullptr);
    // With no focused node there is no route at the focus.
    EXPECT_FALSE(transporttree::RouteAtFocus(tree));
}

// The transport page of the information panel over its own index.
class TransportPageTest : public test::DirectoryTest
{
protected:
    void SetUp() override
    {
        // The base fixture supplies the data and dm objects the panel is built on.
        test::DirectoryTest::SetUp();
        // The host owns the panel through Qt parenting, so resetting the host destroys the panel.
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new TDirectoryPanel(*data, *dm, host.get());
        layout->addWidget(panel);
        // Errors are collected rather than shown; TearDown fails the test if any arrived.
        panel->ReportError = [this](const QString &message) { errors << message; };
        panel->SetTransport(transport.index);
        // The host must be exposed on screen so that the tree has rows to click and receive keys
        // on.
        host->resize(255, 600);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));

        // The stops and routes are added after SetTransport and before BuildTransportTree. Route
        // 3602 has the number 1 and 3601 the number 2, so the bus rows read 1 then 2.
        transport.AddStop(701, u"Вокзал"_s);
        transport.AddStop(702, u"Рынок"_s);
        transport.AddStop(703, u"Парк"_s);
        transport.AddRoute(3601, u"Автобус"_s, u"2"_s);
        transport.AddRoute(3602, u"Автобус"_s, u"1"_s);
        transport.AddRoute(3603, u"Тролейбус"_s, u"5"_s);
        transport.SetStops(3601, {703, 701});
        transport.SetStops(3602, {701, 702, 703});
        // Route 3603 has no stops.
        panel->BuildTransportTree();
        // Tab 1 is the transport page; the first test checks that it shows the tree and hides
        // PanelRubsAll.
        panel->SelectTab(1);
    }

    void TearDown() override
    {
        // The panel is destroyed before the error check, so errors reported while it is torn down
        // also count.
        host.reset();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    TGisTreeView *Tree() const { return panel->TransTree(); }

    // The object codes of the result grid's rows, in their listed order.
    std::vector<int> ListedCodes() const
    {
        std::vector<int> codes;
        for (const TGisResultRec &row : panel->ResGrid()->Items())
            codes.push_back(row.ObjCode);
        return codes;
    }

    void ClickRow(int row)
    {
        // x = 60 falls on a row's text, not its image, and top + 5 is inside the row, so the click
        // only moves the focus.
        const TRect place = Tree()->Rows()[row]->ItemRect();
        QTest::mouseClick(Tree(), Qt::LeftButton, {}, QPoint(60, place.top + 5));
    }

    TransportIndex transport;
    std::unique_ptr<QWidget> host;
    TDirectoryPanel *panel = nullptr;
    QStringList errors;
};

TEST_F(TransportPageTest, FocusingARouteListsItsStopsAndAKindEmptiesTheList)
{
    EXPECT_EQ(panel->PanelRubsAll()->isVisible(), false);
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(ShownRows(*Tree()), (QStringList{u"Автобус"_s, u"Тролейбус"_s}));
    EXPECT_TRUE(ListedCodes().empty()) << "building lists nothing";
    // Baseline history length, so the test can count only the lists it causes.
    const std::size_t entries = panel->ResGrid()->History().size();

    // Open the buses with the key Right, then down to route 1 and route 2.
    ClickRow(0);
    QTest::keyClick(Tree(), Qt::Key_Right);
    EXPECT_EQ(ShownRows(*Tree()), (QStringList{u"Автобус"_s, u"1"_s, u"2"_s, u"Тролейбус"_s}));
    QTest::keyClick(Tree(), Qt::Key_Down);
    // Row 1 is route 3602, whose stops were set in the order 701, 702, 703.
    EXPECT_EQ(ListedCodes(), (std::vector<int>{701, 702, 703}));
    const TGisResultRec &first = panel->ResGrid()->Items().front();
    EXPECT_EQ(first.Kind, rkOst);
    EXPECT_EQ(first.Name, u"Вокзал"_s);
    EXPECT_EQ(first.LayerCode, 37);
    // ExtraObjs holds the code of the route whose stops are being listed.
    EXPECT_EQ(first.ExtraObjs, std::vector<int>{3602}) << "each stop carries its route";
    EXPECT_EQ(panel->ResGrid()->ItemIndex(), 0);
    QTest::keyClick(Tree(), Qt::Key_Down);
    // The next row is route 3601, listed in its stop order 703, 701.
    EXPECT_EQ(ListedCodes(), (std::vector<int>{703, 701}));
    EXPECT_EQ(panel->ResGrid()->History().size(), entries + 2) << "each route is a new list";

    // A kind empties the list, without a new entry; so does a route without stops.
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Tree()->FocusedItem()->Text(), u"Тролейбус"_s);
    EXPECT_TRUE(ListedCodes().empty());
    // Right expands the trolleybus kind, and Down reaches route 5, which was given no stops.
    QTest::keyClick(Tree(), Qt::Key_Right);
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Tree()->FocusedItem()->Text(), u"5"_s);
    EXPECT_TRUE(ListedCodes().empty());
    EXPECT_EQ(panel->ResGrid()->History().size(), entries + 2);
}

TEST_F(TransportPageTest, ADoubleClickOpensAKindAndLeavesTheListToTheFocus)
{
    // Without a map a double click on a route shows nothing, and nothing fails.
    const TRect place = Tree()->Rows()[0]->ItemRect();
    // Row 0 is the bus kind, so this double click expands it.
    QTest::mouseDClick(Tree(), Qt::LeftButton, {}, QPoint(60, place.top + 5));
    EXPECT_TRUE(Tree()->Root()->Item(0)->Expanded());
    EXPECT_EQ(ShownRows(*Tree()), (QStringList{u"Автобус"_s, u"1"_s, u"2"_s, u"Тролейбус"_s}));
    // Row 1 is route 1 (3602); its stops are listed because the double click also moved the focus
    // there.
    QTest::mouseDClick(Tree(), Qt::LeftButton, {}, QPoint(60, Tree()->Rows()[1]->ItemRect().top + 5));
    EXPECT_EQ(ListedCodes(), (std::vector<int>{701, 702, 703}));
}

} // namespace

/*
 * Tests rubrictree::Build and rubrictree::RubricAtFocus on a TGisTreeView that is shown on screen,
 * over the small directory database of the fixture. Each test builds the tree from a filter text
 * and then reads back the result in four ways: the node hierarchy (Lines), the visible rows
 * (Shown), the focus state, and the rendered pixels. The tests also check that a rebuild or a
 * failed build leaves the root, the focus index and the focus callback count as expected.
 */
#include "directory/RubricTree.h"

#include "DirectoryDatabase.h"
#include "db/DbError.h"
#include "directory/DirectoryPictures.h"
#include "forms/GisTreeView.h"

#include <QImage>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// The rubric tree of the small directory in a view 200 x 150 (ten rows), shown.
class RubricTreeTest : public test::DirectoryTest
{
protected:
    // Pins the font and size so that the pixel test can find rows at multiples of 15 pixels
    // whatever the desktop font is.
    void SetUp() override
    {
        test::DirectoryTest::SetUp();
        tree = std::make_unique<TGisTreeView>();
        QFont font(u"Arial"_s);
        font.setPixelSize(11);
        tree->setFont(font);
        tree->resize(200, 150);
        // Counts focus notifications so that tests can prove that a build fires none; tests reset
        // the count before the step they check.
        tree->OnFocus = [this](TGisTreeView &) { ++focusEvents; };
        tree->show();
        // Waiting for exposure makes sure the view is laid out before any test reads rows or grabs
        // pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }

    // Always passes the same image list, so the nodes share the images held by the fixture.
    void Build(const QString &text) { rubrictree::Build(*tree, *dm, text, images); }

    // Every node below the root as "name:code", sub-rubrics indented.
    QStringList Lines() const
    {
        // Walks only two levels below the root, so deeper nodes would not appear; for example, a
        // sub-rubric line reads "  Аптеки:21".
        QStringList lines;
        for (const auto &top : tree->Root()->Items()) {
            lines << top->Text() + u':' + top->Data().toString();
            for (const auto &sub : top->Items())
                lines << u"  "_s + sub->Text() + u':' + sub->Data().toString();
        }
        return lines;
    }

    QStringList Shown() const
    {
        QStringList rows;
        // Rows() lists the visible rows in display order, so children of collapsed nodes are left
        // out.
        for (const TGisTreeItem *node : tree->Rows())
            rows << node->Text();
        return rows;
    }

    // Declared before the tree, so the images are destroyed after the tree that draws them.
    const forms::ImageList images = directorypictures::RubTreeImages();
    std::unique_ptr<TGisTreeView> tree;
    int focusEvents = 0;
};

// With an empty filter, the tree holds every rubric with its integer code as data; only top
// rubrics carry state images, and they all start collapsed.
TEST_F(RubricTreeTest, TheFirstBuildHoldsBothLevelsInNameOrderWithTheTopRubricsCollapsed)
{
    Build(QString());
    EXPECT_EQ(tree->Root()->Text(), u"Рубрикатор"_s);
    EXPECT_EQ(Lines(),
              (QStringList{u"Кафедры и школы:3"_s, u"  Школы:31"_s, u"Медицина:2"_s, u"  Аптеки:21"_s,
                           u"  Больницы:22"_s, u"Питание:1"_s, u"  Кафе:11"_s, u"  Рестораны:12"_s}));
    EXPECT_EQ(Shown(), (QStringList{u"Кафедры и школы"_s, u"Медицина"_s, u"Питание"_s}));
    for (const auto &top : tree->Root()->Items()) {
        EXPECT_FALSE(top->Expanded());
        EXPECT_EQ(top->Level(), 1);
        EXPECT_NE(top->Images(), nullptr);
        for (const auto &sub : top->Items()) {
            EXPECT_EQ(sub->Level(), 2);
            EXPECT_EQ(sub->Images(), nullptr) << "sub-rubrics have no state image";
            EXPECT_EQ(sub->Data().typeId(), QMetaType::Int);
        }
    }
    EXPECT_EQ(focusEvents, 0);
}

// One filter text with the expected Lines(); the name becomes the suffix of the test name.
struct FilterCase
{
    const char *name;
    const char16_t *text;
    std::vector<const char16_t *> lines;
};

class RubricFilterTest : public RubricTreeTest, public ::testing::WithParamInterface<FilterCase>
{
};

// A sub-rubric that matches keeps its parent without the parent's other subs: "апт" keeps Медицина
// with Аптеки but drops Больницы.
TEST_P(RubricFilterTest, TheTreeHoldsTheMatchingTopRubricsWithOnlyTheirMatchingSubs)
{
    Build(QString::fromUtf16(GetParam().text));
    QStringList expected;
    for (const char16_t *line : GetParam().lines)
        expected << QString::fromUtf16(line);
    EXPECT_EQ(Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RubricFilterTest,
    ::testing::Values(
        FilterCase{"onlyASubMatches", u"апт", {u"Медицина:2", u"  Аптеки:21"}},
        FilterCase{"topAndSubMatchTheSameWord", u"каф", {u"Кафедры и школы:3", u"Питание:1", u"  Кафе:11"}},
        FilterCase{"wordsInAnyOrderAndCase", u"ШКОЛЫ кафедры", {u"Кафедры и школы:3"}},
        FilterCase{"nothingMatches", u"вокзал", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// After ExpandAll, row 4 is Больницы (rows 0 to 4: Кафедры и школы, Школы, Медицина, Аптеки,
// Больницы); the "каф" tree shows only two collapsed rows, so focus row 4 stays but points at no
// item.
TEST_F(RubricTreeTest, ARebuildFreesTheOldNodesKeepsTheFocusIndexAndFiresNothing)
{
    Build(QString());
    tree->ExpandAll();
    tree->SetFocusRow(4); // Больницы
    ASSERT_EQ(tree->FocusedItem()->Text(), u"Больницы"_s);
    // Only notifications fired by the rebuild below may be counted.
    focusEvents = 0;
    TGisTreeItem *root = tree->Root();
    Build(u"каф"_s);
    EXPECT_EQ(tree->Root(), root) << "the root stays, its children are new";
    EXPECT_EQ(Shown(), (QStringList{u"Кафедры и школы"_s, u"Питание"_s}));
    EXPECT_EQ(tree->FocusRow(), 4);
    EXPECT_EQ(tree->FocusedItem(), nullptr);
    EXPECT_EQ(rubrictree::RubricAtFocus(*tree), std::nullopt);
    EXPECT_EQ(focusEvents, 0);

    // A filter that matches nothing leaves only the root.
    Build(u"вокзал"_s);
    EXPECT_EQ(tree->Root()->Count(), 0);
    EXPECT_TRUE(Shown().isEmpty());
}

// Row 3 is the sub-rubric Аптеки (code 21) and row 2 is its top rubric Медицина, which gives its
// own code 2.
TEST_F(RubricTreeTest, TheFocusedRowGivesItsRubricCode)
{
    Build(QString());
    tree->ExpandAll();
    tree->SetFocusRow(3);
    EXPECT_EQ(rubrictree::RubricAtFocus(*tree), 21);
    tree->SetFocusRow(2);
    EXPECT_EQ(rubrictree::RubricAtFocus(*tree), 2);
}

TEST_F(RubricTreeTest, ADatabaseErrorLeavesTheTreeAsItWas)
{
    Build(u"апт"_s);
    tree->ExpandAll();
    // Reopening the rubric query on a missing table makes the next build fail inside the database
    // engine.
    dm->ibqRub.close();
    dm->ibqRub.setSql(u"select rub_code, rub_name from no_such_table a"_s);
    EXPECT_THROW(Build(QString()), db::Error);
    // The throw must not leave the view locked, and the old nodes and expansion must survive.
    EXPECT_FALSE(tree->Locked());
    EXPECT_EQ(Lines(), (QStringList{u"Медицина:2"_s, u"  Аптеки:21"_s}));
    EXPECT_EQ(Shown(), (QStringList{u"Медицина"_s, u"Аптеки"_s}));
}

TEST_F(RubricTreeTest, TopRubricRowsShowTheirStateImageAndSubRubricRowsNone)
{
    Build(QString());
    // Row 1 is focused before the expansion, so row 2 (Медицина) starts unfocused for the later
    // comparison.
    tree->SetFocusRow(1);
    tree->Root()->Item(0)->SetExpanded(true); // rows: Кафедры и школы, Школы, Медицина, Питание
    ASSERT_EQ(Shown(), (QStringList{u"Кафедры и школы"_s, u"Школы"_s, u"Медицина"_s, u"Питание"_s}));
    const QImage shot = tree->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Below the last row the view shows its bare background; a row's first 15 columns differ from it
    // only where an image is drawn.
    const int bare = 4 * 15 + 20;
    const auto differs = [&](int row) {
        int count = 0;
        // Counts the pixels of the row's 15x15 left square that differ from the background pixel
        // in the same column.
        for (int y = row * 15; y < row * 15 + 15; ++y) {
            for (int x = 0; x < 15; ++x)
                count += shot.pixel(x, y) != shot.pixel(x, bare) ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(differs(0), 0) << "open top rubric";
    EXPECT_EQ(differs(1), 0) << "sub-rubric";
    EXPECT_GT(differs(2), 0) << "closed top rubric";
    EXPECT_GT(differs(3), 0);
    // The open and the closed image differ; so do a focused and an unfocused closed one.
    const auto imageAt = [&](int row) { return shot.copy(3, row * 15 + 3, 8, 8); };
    EXPECT_NE(imageAt(0), imageAt(2));
    tree->SetFocusRow(2);
    const QImage focused = tree->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Compares against the earlier shot, in which row 2 was not focused.
    EXPECT_NE(focused.copy(3, 2 * 15 + 3, 8, 8), imageAt(2));
}

} // namespace

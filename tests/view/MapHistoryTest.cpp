/*
 * Checks the map's view history on its own and through a map view. A view is recorded only when it
 * differs bit for bit from the newest entry and the position is at that newest entry. Stepping
 * back with GoToMapLog, which clamps its index, pauses recording but keeps the later entries.
 * Through the view, a paint of a new view adds an entry, a drag adds one per move that shifted the
 * map, and back and forward move the position and the map together.
 */
#include "view/MapHistory.h"

#include "MapViewFixture.h"
#include "map/GisViewport.h"

#include <QSignalSpy>

#include <cmath>

namespace {

using viewtest::MapViewTest;

MapLogEntry Entry(double scale, double x, double y)
{
    return MapLogEntry{scale, MakePoint(x, y)};
}

// Record returns whether the entry was added; the position is the index of the newest entry, and
// -1 while the history is empty.
TEST(MapHistoryTest, RecordsNewViewsAndSkipsARepeatOfTheNewest)
{
    TMapHistory history;
    EXPECT_EQ(history.Position(), -1);
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());

    EXPECT_TRUE(history.Record(Entry(10000, 1, 2)));
    // A repeat of the newest entry is skipped, so one entry remains and there is nothing to go
    // back to.
    EXPECT_FALSE(history.Record(Entry(10000, 1, 2)));
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_TRUE(history.Record(Entry(5000, 1, 2)));
    // Equal to an older entry, but not to the newest one.
    EXPECT_TRUE(history.Record(Entry(10000, 1, 2)));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.Position(), 2);
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
}

TEST(MapHistoryTest, EntriesCompareBitForBit)
{
    TMapHistory history;
    history.Record(Entry(10000, 1000, 2000));
    // Far below the point tolerance of the map, but another view all the same.
    EXPECT_TRUE(history.Record(Entry(10000, std::nextafter(1000.0, 2000.0), 2000)));
    // Each entry changes one more field by a single step of the double, first x, then y, then the
    // scale, and each one counts as new.
    EXPECT_TRUE(history.Record(Entry(10000, std::nextafter(1000.0, 2000.0), std::nextafter(2000.0, 0.0))));
    EXPECT_TRUE(history.Record(
        Entry(std::nextafter(10000.0, 0.0), std::nextafter(1000.0, 2000.0), std::nextafter(2000.0, 0.0))));
    EXPECT_EQ(history.Count(), 4);
    // Zero and minus zero differ in their bits.
    EXPECT_TRUE(history.Record(Entry(0.0, 0, 0)));
    // For doubles, 0.0 == -0.0 holds, so this entry is kept only because the comparison looks at
    // the bits.
    EXPECT_TRUE(history.Record(Entry(-0.0, 0, 0)));
}

TEST(MapHistoryTest, NothingIsRecordedWhileSteppedBack)
{
    TGisViewport viewport;
    TMapHistory history;
    history.Record(Entry(10000, 1, 2));
    history.Record(Entry(20000, 3, 4));
    history.Record(Entry(30000, 5, 6));
    ASSERT_TRUE(history.GoToMapLog(1, viewport));
    EXPECT_EQ(history.Position(), 1);
    // While stepped back, a new view is refused, but nothing ahead is dropped, so forward stays
    // possible.
    EXPECT_FALSE(history.Record(Entry(40000, 7, 8)));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_TRUE(history.CanGoForward());
    // Back at the newest entry, recording resumes.
    history.GoToMapLog(2, viewport);
    EXPECT_TRUE(history.Record(Entry(40000, 7, 8)));
    EXPECT_EQ(history.Count(), 4);
}

TEST(MapHistoryTest, GoToClampsItsIndexAndDoesNothingWhenEmpty)
{
    TGisViewport viewport;
    viewport.SetPixelsPerInch(96, 96);
    viewport.SetSize(400, 300);
    TMapHistory history;
    EXPECT_FALSE(history.GoToMapLog(0, viewport));
    EXPECT_EQ(history.Position(), -1);
    history.Record(Entry(10000, 1, 2));
    history.Record(Entry(20000, 3, 4));
    // -5 is clamped to the first entry and 7 to the last, and the viewport takes that entry's
    // scale and centre.
    history.GoToMapLog(-5, viewport);
    EXPECT_EQ(history.Position(), 0);
    EXPECT_EQ(viewport.Scale(), 10000);
    EXPECT_TRUE(viewtest::Near(viewport.GetCenter(), MakePoint(1, 2), 1e-6));
    history.GoToMapLog(7, viewport);
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(viewport.Scale(), 20000);
    EXPECT_TRUE(viewtest::Near(viewport.GetCenter(), MakePoint(3, 4), 1e-6));
}

TEST_F(MapViewTest, HistoryHoldsTheFirstPaintAndEnablesBackAfterASecondView)
{
    EXPECT_EQ(view->History().Count(), 1); // the first paint of the resize handling
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
    // ShowAt brings a second view, the first one that can be gone back to.
    ShowAt(10000);
    EXPECT_EQ(view->History().Count(), 2);
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
}

TEST_F(MapViewTest, DraggingRecordsOneEntryPerMoveThatMovedTheView)
{
    ShowAt(10000);
    const int before = view->History().Count();
    view->SetTool(TMapTool::Pan);
    Move(QPoint(100, 100));
    Press(QPoint(100, 100));
    // Of the four moves with the button held, three shift the map and add an entry each; the
    // repeated point, the press and the release add none.
    Move(QPoint(110, 100), Qt::LeftButton);
    Move(QPoint(110, 100), Qt::LeftButton); // no movement, no entry
    Move(QPoint(120, 105), Qt::LeftButton);
    Move(QPoint(130, 110), Qt::LeftButton);
    Release(QPoint(130, 110));
    EXPECT_EQ(view->History().Count(), before + 3);
}

TEST_F(MapViewTest, BackTwiceThenPanRecordsNothingAndForwardGoesToTheNextEntry)
{
    ShowAt(10000, MakePoint(10000, 10000));
    ShowAt(10000, MakePoint(10200, 10000));
    ShowAt(10000, MakePoint(10400, 10000));
    const int count = view->History().Count();
    const MapLogEntry middle = view->History().Entries()[static_cast<std::size_t>(count - 2)];

    // Two steps back from the newest of the three views lands on the first one, at 10000, 10000.
    view->HistoryBack();
    view->HistoryBack();
    EXPECT_EQ(view->History().Position(), count - 3);
    EXPECT_TRUE(viewtest::Near(view->GetCenter(), MakePoint(10000, 10000), 0.01));

    // The drag moves the map, yet the count stays the same because the position is behind the
    // newest entry.
    ASSERT_TRUE(view->DragMap(QPoint(100, 100), QPoint(150, 100)));
    EXPECT_EQ(view->History().Count(), count);

    // Forward goes to the recorded middle view, not to the dragged one, and the newest entry is
    // still ahead.
    view->HistoryForward();
    EXPECT_EQ(view->History().Position(), count - 2);
    EXPECT_TRUE(viewtest::Near(view->GetCenter(), middle.Center, 0.01));
    EXPECT_EQ(view->Scale(), middle.Scale);
    EXPECT_TRUE(view->CanGoForward());
}

TEST_F(MapViewTest, AForcedRepaintOfTheSameViewAddsNothing)
{
    ShowAt(10000);
    const int count = view->History().Count();
    QSignalSpy painted(view, &TMapView::MapPainted);
    const TGisLanguage language = view->LabelLanguage();
    // Switching the label language repaints the same view once, which adds no entry; the second
    // switch brings the language back.
    view->SwitchLabelLanguage();
    EXPECT_EQ(painted.count(), 1);
    EXPECT_EQ(view->History().Count(), count);
    view->SwitchLabelLanguage();
    EXPECT_EQ(view->LabelLanguage(), language);
}

} // namespace

/*
 * Tests three process-level helpers. The first builds the memory report lines, with their
 * low-memory warning. The second builds a window region with rounded corners from a rectangle and
 * corner ellipse sizes. The third is the set of load-progress calls, which forward to one
 * registered bar, plus a separate abort flag. The progress and abort calls keep state between
 * calls, so the test registers, drives and unregisters its own fake bar and clears the flag before
 * and after using it.
 */
#include "base/LoadProgress.h"
#include "base/MemoryStatus.h"
#include "base/WindowRegions.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStatus, LowMemoryLineBelowFortyMillionBytes)
{
    struct Case
    {
        std::uint64_t available;
        bool warns;
    };
    // The line is 40,000,000 bytes: 39,999,999 warns and exactly 40,000,000 does not, so the check
    // is a strict less-than.
    const Case cases[] = {{39'999'999, true}, {40'000'000, false}, {0, true}, {8'000'000'000ull, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.available);
        // Total comes first and available second, as the expected first line shows.
        const QStringList lines = MemoryLogLines({16'000'000'000ull, c.available});
        ASSERT_EQ(lines.size(), c.warns ? 2 : 1);
        EXPECT_EQ(lines[0], QStringLiteral("Памяти: всего - 16000000000, доступно - %1.").arg(c.available));
        if (c.warns) {
            EXPECT_EQ(lines[1], QStringLiteral("Мало физической памяти. Её должно быть как минимум 40 МБ."));
        }
    }
}

TEST(MemoryStatus, ReadsThisMachine)
{
    const MemoryStatusResult result = MemoryStatusText();
    EXPECT_GT(result.availablePhysical, 0u);
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("Памяти: всего - ")));
    EXPECT_TRUE(result.text.contains(QStringLiteral("доступно - ")));
}

TEST(RoundedRectRegion, CornersAreCutByEllipses)
{
    const QRegion region = RoundedRectRegion(QRect(0, 0, 572, 435), 20, 20);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 572, 435));
    struct Case
    {
        QPoint point;
        bool inside;
    };
    // With 20-by-20 ellipses, (2,2) is outside and (5,5) inside, while edge points 10 pixels from
    // a corner are in; the last column and row are 571 and 434, so x=572 is outside.
    const Case cases[] = {
        {{0, 0}, false},    {{2, 2}, false},    {{5, 5}, true},     {{10, 0}, true},    {{0, 10}, true},
        {{571, 0}, false},  {{569, 2}, false},  {{561, 0}, true},   {{0, 434}, false},  {{571, 434}, false},
        {{566, 429}, true}, {{286, 217}, true}, {{572, 10}, false}, {{300, 434}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(region.contains(c.point), c.inside);
    }
    // Zero corner sizes must give exactly the plain rectangle region.
    EXPECT_EQ(RoundedRectRegion(QRect(3, 4, 10, 10), 0, 0), QRegion(QRect(3, 4, 10, 10)));
}

// Records what the progress calls set, so the test can see which bar each call reached.
class FakeBar : public LoadProgressBar
{
public:
    int progressMaximum() const override { return maximum; }
    void setProgressMaximum(int value) override { maximum = value; }
    int progressPosition() const override { return position; }
    void setProgressPosition(int value) override { position = value; }
    int maximum = 100;
    int position = 0;
};

TEST(LoadProgress, CallsReachOnlyTheRegisteredBar)
{
    FakeBar bar, other;
    SetLoadProgressMaximum(5); // nothing registered: no effect, no crash
    EXPECT_FALSE(HasLoadProgressBar());
    RegisterLoadProgressBar(&bar);
    SetLoadProgressMaximum(1234);
    SetLoadProgressPosition(200);
    EXPECT_EQ(bar.maximum, 1234);
    EXPECT_EQ(bar.position, 200);
    FinishLoadProgress();
    // Finishing moves the position to the maximum, 1234 here.
    EXPECT_EQ(bar.position, 1234);
    UnregisterLoadProgressBar(&other);
    // Unregistering a bar that is not the registered one leaves the registration as it was.
    EXPECT_EQ(CurrentLoadProgressBar(), &bar);
    UnregisterLoadProgressBar(&bar);
    EXPECT_FALSE(HasLoadProgressBar());
    SetLoadProgressPosition(1);
    // Once unregistered, the bar receives no more calls, so its position stays 1234.
    EXPECT_EQ(bar.position, 1234);

    // Cleared first because the flag may still be set from earlier code in the same process.
    ClearLoadAbortRequest();
    EXPECT_FALSE(LoadAbortRequested());
    RequestLoadAbort();
    EXPECT_TRUE(LoadAbortRequested());
    ClearLoadAbortRequest();
    EXPECT_FALSE(LoadAbortRequested());
}

} // namespace

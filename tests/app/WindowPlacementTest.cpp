/*
 * Tests PlaceMainWindow, which combines the design rectangle, stored values (-1 meaning missing),
 * the available screen area and a minimum size into the window rectangle. It also tests
 * ReadStoredPlacement and WriteStoredPlacement through the settings file. In every case shown the
 * resulting top is the area's top; the stored top only limits the height. A final loop checks that
 * writing a placement and placing the window again gives the same rectangle on each of three
 * starts.
 */
#include "app/WindowPlacement.h"

#include "base/Cp1251.h"
#include "base/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The design window (878 x 587) centred on a 1280 x 1024 screen.
const QRect kScreen(0, 0, 1280, 1024);
// 201 = (1280 - 878) / 2 and 218 = (1024 - 587) / 2, rounded down.
const QRect kDesign(201, 218, 878, 587);

TEST(WindowPlacementTest, StoredValuesAreLimitedToTheScreen)
{
    // The cases show the rules. A left more than half the screen width away from its edge becomes
    // 0: 640 is kept, 641 and -700 are not. The width is cut so the right edge stays on screen:
    // 1280 - 640 = 640, 1280 - (-600) = 1880. The height is cut to screen bottom minus stored top,
    // or the design top when none is stored. In the last case 1280 - 600 = 680 and 1024 - 218 =
    // 806, with no overflow. Sizes below 80 x 80 grow to it.
    const struct
    {
        const char *what;
        TStoredPlacement stored; // top, left, width, height; -1: missing
        QRect expected;
    } cases[] = {
        {"nothing stored: design size, default left, top 0", {}, QRect(201, 0, 878, 587)},
        {"all four kept", {50, 100, 900, 700}, QRect(100, 0, 900, 700)},
        {"left 5000 is more than half the screen away", {-1, 5000, -1, -1}, QRect(0, 0, 878, 587)},
        {"left -700 too", {-1, -700, -1, -1}, QRect(0, 0, 878, 587)},
        {"left 640 is exactly half: kept", {-1, 640, -1, -1}, QRect(640, 0, 640, 587)},
        {"left 641: 0", {-1, 641, -1, -1}, QRect(0, 0, 878, 587)},
        {"left -600 kept, a wide window cut at the right edge",
         {-1, -600, 2000, -1},
         QRect(-600, 0, 1880, 587)},
        {"left -600 with a window that fits", {-1, -600, 800, -1}, QRect(-600, 0, 800, 587)},
        {"top 100 and height 2000: height 924, then top 0", {100, -1, -1, 2000}, QRect(201, 0, 878, 924)},
        {"top -500 limits the height the other way", {-500, -1, -1, 2000}, QRect(201, 0, 878, 1524)},
        {"top 513 is more than half the screen: 0", {513, -1, -1, 2000}, QRect(201, 0, 878, 1024)},
        {"a width of the whole screen", {-1, 0, 1280, -1}, QRect(0, 0, 1280, 587)},
        {"a stored size of nothing still gives a window", {0, 0, 0, -5}, QRect(0, 0, 80, 80)},
        {"numbers near the integer limits do not overflow",
         {-1, 600, 2147483647, 2147483647},
         QRect(600, 0, 680, 806)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The minimum size is passed explicitly here; the later calls rely on the default.
        EXPECT_EQ(PlaceMainWindow(kDesign, c.stored, kScreen, QSize(80, 80)), c.expected);
    }
}

// Stored values count from the area's origin. Top 100 in an area starting at y 40 means y 140, so
// the height is 1024 - 140 = 884.
TEST(WindowPlacementTest, ScreenAreaThatDoesNotStartAtTheOriginShiftsTheRules)
{
    // A panel of 40 pixels along the top of the screen: the window opens just below it.
    const QRect screen(0, 40, 1280, 984);
    EXPECT_EQ(PlaceMainWindow(QRect(201, 238, 878, 587), {}, screen), QRect(201, 40, 878, 587));
    EXPECT_EQ(PlaceMainWindow(QRect(201, 238, 878, 587), {100, -1, -1, 2000}, screen),
              QRect(201, 40, 878, 884));
}

class StoredPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
    }
    void TearDown() override { SetSettingsFilePath(QString()); }
    void WriteText(const QString &text)
    {
        QFile file(dir.filePath(QStringLiteral("orientir.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeCp1251(text));
    }
    QTemporaryDir dir;
};

TEST_F(StoredPlacementTest, TextsThatAreNotNumbersCountAsMissing)
{
    // Spaces around "=" are allowed. "abc", an empty value and "7.5" all read as -1, so the
    // placement equals the one with nothing stored.
    WriteText(QStringLiteral("[Common]\nMainTop = 12\nMainLeft=abc\nMainWidth=\nMainHeight=7.5\n"));
    const TStoredPlacement stored = ReadStoredPlacement();
    EXPECT_EQ(stored.Top, 12);
    EXPECT_EQ(stored.Left, -1);
    EXPECT_EQ(stored.Width, -1);
    EXPECT_EQ(stored.Height, -1);
    EXPECT_EQ(PlaceMainWindow(kDesign, stored, kScreen), QRect(201, 0, 878, 587));
}

TEST_F(StoredPlacementTest, WrittenPlacementReadsBackAndKeepsOtherSections)
{
    WriteText(QStringLiteral("[OTHER]\nA=1\n[COMMON]\nDBNAME=city.fdb\n"));
    // Writing must keep the other sections and keys already in the file, and left -20 reads back
    // unchanged.
    WriteStoredPlacement(QRect(-20, 0, 1000, 700), kScreen);
    const TStoredPlacement stored = ReadStoredPlacement();
    EXPECT_EQ(stored.Top, 0);
    EXPECT_EQ(stored.Left, -20);
    EXPECT_EQ(stored.Width, 1000);
    EXPECT_EQ(stored.Height, 700);
    EXPECT_EQ(ReadSetting(QStringLiteral("A"), QString(), QStringLiteral("OTHER")), QStringLiteral("1"));
    EXPECT_EQ(ReadSetting(SettingKey::DbName), QStringLiteral("city.fdb"));
}

TEST_F(StoredPlacementTest, UnwritableSettingsFileRaises)
{
    SetSettingsFilePath(dir.filePath(QStringLiteral("missing folder/orientir.ini")));
    // The settings file's folder does not exist, so writing raises SettingsError.
    EXPECT_THROW(WriteStoredPlacement(QRect(0, 0, 800, 600), kScreen), SettingsError);
}

TEST_F(StoredPlacementTest, ClosingAndOpeningAgainKeepsTheWindowWhereverTheAvailableAreaStarts)
{
    // 1920 x 1080 with a panel of 64 pixels on the left and a bar of 32 on top.
    const QRect area(64, 32, 1856, 1048);
    const struct
    {
        const char *what;
        QRect window; // where the window is when it closes
    } cases[] = {
        {"the design window where the first start put it", QRect(64 + 489, 32, 878, 587)},
        {"a window filling the whole area", area},
        {"a window at the area's left edge", QRect(64, 32, 1000, 700)},
        {"a window partly left of the area", QRect(0, 32, 900, 600)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QRect window = c.window;
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            WriteStoredPlacement(window, area);
            // The design left is 64 + (1856 - 878) / 2 and the top 32 + (1048 - 587) / 2, rounded
            // down. A window partly left of the area is stored as left -64, which is within half
            // the width and therefore kept.
            window = PlaceMainWindow(QRect(64 + 489, 32 + 230, 878, 587), ReadStoredPlacement(), area);
            EXPECT_EQ(window, c.window);
        }
    }
}

} // namespace

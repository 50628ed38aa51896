/*
 * Tests the window frame layout: FrameGeometry derives the caption buttons, frame edges, caption
 * and content rectangles from a window size and FrameSettings (caption height, four frame widths
 * and the set of buttons shown). HitTestFrame maps a point to a FrameZone for a given window
 * state, and ResizeEdges maps a zone to the Qt edges it drags. Table-driven cases run under
 * SCOPED_TRACE, so a failure names its case.
 */
#include "forms/FrameGeometry.h"

#include <gtest/gtest.h>

using forms::CaptionButtonKind;
using forms::FrameGeometry;
using forms::FrameSettings;
using forms::FrameZone;
using forms::HitTestFrame;

namespace {

// Default widths and all buttons unless given. From the tests, the widths run left, top, right,
// bottom, and the default gives 2 on every side.
FrameSettings Settings(int captionHeight, forms::FrameWidths widths = {},
                       forms::CaptionButtons buttons = forms::AllCaptionButtons)
{
    FrameSettings settings;
    settings.captionHeight = captionHeight;
    settings.widths = widths;
    settings.buttons = buttons;
    return settings;
}

// The expected side length of every button and the left x of each one.
struct ButtonCase
{
    const char *name;
    int width;
    FrameSettings settings;
    int side;
    int closeLeft, maxLeft, minLeft;
};

TEST(FrameGeometryTest, CaptionButtonsAreSquaresAlongTheRightOfTheCaption)
{
    // From these rows: side = caption height + top frame width − 4, the close button ends 2 pixels
    // before the right side, and each button sits side + 2 left of the next. For example, width 80
    // with caption 13 gives band 15 and side 11; close starts at 80 − 2 − 11 = 67, maximise at 54
    // and minimise at 41. With a top frame of 1 the band is 14, the side 10, and close starts at
    // 188.
    const ButtonCase cases[] = {
        {"smallest window, caption 13", 80, Settings(13), 11, 67, 54, 41},
        {"main window, caption 15", 878, Settings(15), 13, 863, 848, 833},
        {"wider window, caption 13", 300, Settings(13), 11, 287, 274, 261},
        {"thin top frame", 200, Settings(13, {1, 1, 1, 1}), 10, 188, 176, 164},
        {"tall caption", 500, Settings(30), 28, 470, 440, 410},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(c.name);
        const FrameGeometry g(QSize(c.width, 200), c.settings);
        const QRect close = g.ButtonRect(CaptionButtonKind::Close);
        const QRect max = g.ButtonRect(CaptionButtonKind::Maximise);
        const QRect min = g.ButtonRect(CaptionButtonKind::Minimise);
        for (const QRect &r : {close, max, min}) {
            EXPECT_EQ(r.width(), c.side);
            EXPECT_EQ(r.height(), c.side);
            // Every button starts at y = 2, whatever the top frame width.
            EXPECT_EQ(r.top(), 2);
        }
        EXPECT_EQ(close.left(), c.closeLeft);
        EXPECT_EQ(max.left(), c.maxLeft);
        EXPECT_EQ(min.left(), c.minLeft);
        // The close button always ends two pixels before the right side.
        EXPECT_EQ(close.left() + close.width(), c.width - 2);
        // The area spans from the minimise button's left to the close button's last column, with
        // bottom 1 + side.
        EXPECT_EQ(g.CaptionButtonsArea(),
                  QRect(QPoint(c.minLeft, 2), QPoint(c.closeLeft + c.side - 1, 1 + c.side)));
    }
}

TEST(FrameGeometryTest, ButtonVisibilityFollowsTheButtonSetAndTheRoomInTheCaption)
{
    const FrameGeometry all(QSize(200, 100), Settings(13));
    EXPECT_TRUE(all.IsButtonVisible(CaptionButtonKind::Minimise));
    EXPECT_TRUE(all.IsButtonVisible(CaptionButtonKind::Maximise));
    EXPECT_TRUE(all.IsButtonVisible(CaptionButtonKind::Close));

    // With only the close button visible, close still takes the 188 it has when all three are
    // shown with this frame, so hidden buttons do not shift it.
    const FrameGeometry closeOnly(QSize(200, 100), Settings(13, {1, 1, 1, 1}, forms::CloseButton));
    EXPECT_FALSE(closeOnly.IsButtonVisible(CaptionButtonKind::Minimise));
    EXPECT_FALSE(closeOnly.IsButtonVisible(CaptionButtonKind::Maximise));
    EXPECT_TRUE(closeOnly.IsButtonVisible(CaptionButtonKind::Close));
    // The close button keeps its own place when the others are missing.
    EXPECT_EQ(closeOnly.ButtonRect(CaptionButtonKind::Close).left(), 200 - 14 + 2);

    // A caption strip 1 pixel high leaves no room for any button.
    const FrameGeometry thinCaption(QSize(208, 120), Settings(1));
    EXPECT_FALSE(thinCaption.IsButtonVisible(CaptionButtonKind::Close));
    EXPECT_TRUE(thinCaption.ButtonRect(CaptionButtonKind::Close).isEmpty());
}

TEST(FrameGeometryTest, NamedAreasOfTheSmallestWindow)
{
    const FrameGeometry g(QSize(80, 80), Settings(13));
    // The band is the 13-pixel caption plus the 2-pixel top frame.
    EXPECT_EQ(g.CaptionBandHeight(), 15);
    EXPECT_EQ(g.TopEdge(), QRect(0, 0, 80, 2));
    EXPECT_EQ(g.RightEdge(), QRect(78, 0, 2, 80));
    EXPECT_EQ(g.BottomEdge(), QRect(0, 78, 80, 2));
    // The left edge starts below the caption band, so its height is 80 − 15 = 65, while the right
    // and bottom edges span the whole window.
    EXPECT_EQ(g.LeftEdge(), QRect(0, 15, 2, 65));
    EXPECT_EQ(g.Caption(), QRect(0, 2, 80, 13));
    EXPECT_EQ(g.CaptionAndTopEdge(), QRect(0, 0, 80, 15));
    // Content: left 2, top 15, right 80 - 2 - 2 + 1, bottom 78.
    EXPECT_EQ(g.Content(), QRect(2, 15, 75, 63));
}

TEST(FrameGeometryTest, UnevenFrameWidthsShapeTheContentArea)
{
    // With widths left 4, top 3, right 6, bottom 5: the band is 20 + 3 = 23, the right edge starts
    // at 300 − 6 = 294, and the bottom edge at 200 − 5 = 195.
    const FrameGeometry g(QSize(300, 200), Settings(20, {4, 3, 6, 5}));
    EXPECT_EQ(g.CaptionBandHeight(), 23);
    EXPECT_EQ(g.Content(), QRect(QPoint(4, 23), QPoint(300 - 4 - 6 + 1 - 1, 200 - 5 - 1)));
    EXPECT_EQ(g.RightEdge(), QRect(294, 0, 6, 200));
    EXPECT_EQ(g.BottomEdge(), QRect(0, 195, 300, 5));
}

TEST(FrameGeometryTest, AreasOfATinyWindowAreEmptyNotNegative)
{
    // In a 3 × 3 window the frame widths and caption exceed the window; the areas must be empty
    // with non-negative sizes.
    const FrameGeometry g(QSize(3, 3), Settings(13));
    EXPECT_TRUE(g.Content().isEmpty());
    EXPECT_GE(g.Content().width(), 0);
    EXPECT_GE(g.LeftEdge().height(), 0);
}

// The expected zone for the same point in the normal and the maximised state.
struct HitCase
{
    const char *name;
    QPoint point;
    FrameZone normal;
    FrameZone maximised;
};

TEST(FrameGeometryTest, HitTestTable)
{
    // A window of 200 x 150 with the default frame: caption band 0..14, close button 187..197 x 2..12,
    // maximise 174..184, minimise 161..171, content 2..196 x 15..147.
    const QSize size(200, 150);
    const FrameSettings settings = Settings(13);
    // In the maximised state every edge reports Border instead of a resizable edge, while the
    // caption and buttons answer the same. At corners the right edge wins over top and bottom, the
    // bottom over the left, and the top-left pixel is top. Column 197 lies between the content and
    // the 2-pixel right edge yet counts as client, and a point outside the window is also client.
    const HitCase cases[] = {
        {"caption middle", {100, 8}, FrameZone::Caption, FrameZone::Caption},
        {"caption at the left end", {0, 8}, FrameZone::Caption, FrameZone::Caption},
        {"caption beside the close button", {199, 8}, FrameZone::Caption, FrameZone::Caption},
        {"caption between buttons", {185, 6}, FrameZone::Caption, FrameZone::Caption},
        {"caption last row", {60, 14}, FrameZone::Caption, FrameZone::Caption},
        {"close button", {192, 7}, FrameZone::CloseButton, FrameZone::CloseButton},
        {"close button corner", {187, 2}, FrameZone::CloseButton, FrameZone::CloseButton},
        {"maximise button", {179, 7}, FrameZone::MaximiseButton, FrameZone::MaximiseButton},
        {"minimise button", {166, 7}, FrameZone::MinimiseButton, FrameZone::MinimiseButton},
        {"top edge", {100, 0}, FrameZone::TopEdge, FrameZone::Border},
        {"top edge inner row", {100, 1}, FrameZone::TopEdge, FrameZone::Border},
        {"right edge", {199, 80}, FrameZone::RightEdge, FrameZone::Border},
        {"right edge inner column", {198, 80}, FrameZone::RightEdge, FrameZone::Border},
        {"bottom edge", {100, 149}, FrameZone::BottomEdge, FrameZone::Border},
        {"left edge", {0, 80}, FrameZone::LeftEdge, FrameZone::Border},
        {"left edge inner column", {1, 80}, FrameZone::LeftEdge, FrameZone::Border},
        {"bottom-right corner: right wins", {199, 149}, FrameZone::RightEdge, FrameZone::Border},
        {"top-right corner: right wins", {199, 0}, FrameZone::RightEdge, FrameZone::Border},
        {"bottom-left corner: bottom wins", {0, 149}, FrameZone::BottomEdge, FrameZone::Border},
        {"top-left corner: top edge", {0, 0}, FrameZone::TopEdge, FrameZone::Border},
        {"content", {100, 80}, FrameZone::Client, FrameZone::Client},
        {"content first pixel", {2, 15}, FrameZone::Client, FrameZone::Client},
        {"column between content and right edge", {197, 80}, FrameZone::Client, FrameZone::Client},
        {"outside the window", {250, 80}, FrameZone::Client, FrameZone::Client},
    };
    for (const HitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestFrame(c.point, size, settings, Qt::WindowNoState), c.normal);
        EXPECT_EQ(HitTestFrame(c.point, size, settings, Qt::WindowMaximized), c.maximised);
        // Adding the active flag must not change the maximised answer.
        EXPECT_EQ(HitTestFrame(c.point, size, settings, Qt::WindowMaximized | Qt::WindowActive), c.maximised);
    }
}

TEST(FrameGeometryTest, HiddenButtonsAnswerAsCaption)
{
    const FrameSettings closeOnly = Settings(13, {1, 1, 1, 1}, forms::CloseButton);
    const QSize size(160, 100);
    const FrameGeometry g(size, closeOnly);
    // Where the hidden minimise and maximise buttons would be, the point answers as caption; only
    // the visible close button answers as a button.
    EXPECT_EQ(HitTestFrame(g.ButtonRect(CaptionButtonKind::Minimise).center(), size, closeOnly, {}),
              FrameZone::Caption);
    EXPECT_EQ(HitTestFrame(g.ButtonRect(CaptionButtonKind::Maximise).center(), size, closeOnly, {}),
              FrameZone::Caption);
    EXPECT_EQ(HitTestFrame(g.ButtonRect(CaptionButtonKind::Close).center(), size, closeOnly, {}),
              FrameZone::CloseButton);
    // A one-pixel frame is still a resize handle.
    EXPECT_EQ(HitTestFrame(QPoint(159, 50), size, closeOnly, {}), FrameZone::RightEdge);
    EXPECT_EQ(HitTestFrame(QPoint(158, 50), size, closeOnly, {}), FrameZone::Client);
}

TEST(FrameGeometryTest, OnlyEdgeZonesResize)
{
    EXPECT_EQ(forms::ResizeEdges(FrameZone::LeftEdge), Qt::Edges(Qt::LeftEdge));
    EXPECT_EQ(forms::ResizeEdges(FrameZone::RightEdge), Qt::Edges(Qt::RightEdge));
    EXPECT_EQ(forms::ResizeEdges(FrameZone::TopEdge), Qt::Edges(Qt::TopEdge));
    EXPECT_EQ(forms::ResizeEdges(FrameZone::BottomEdge), Qt::Edges(Qt::BottomEdge));
    // Border, the zone of a maximised frame, resizes nothing, like the caption and buttons.
    for (FrameZone zone : {FrameZone::Client, FrameZone::Caption, FrameZone::Border, FrameZone::CloseButton,
                           FrameZone::MaximiseButton, FrameZone::MinimiseButton})
        EXPECT_FALSE(forms::ResizeEdges(zone));
}

} // namespace

/*
 * Tests a frameless window that draws its own frame, caption band and three caption buttons, and
 * checks the glyph pictures for those buttons. The fixture builds a fresh form at (100, 100, 300,
 * 200) for each test. Show waits until the window is exposed, so geometry and painting are checked
 * on a live window. Grab renders the form to an RGB32 image, so pixels compare exactly against
 * QColor values. Dragging and hovering go through SendMouse, which delivers events synchronously,
 * so each expectation sees the effect at once. Tests that need their own lifetime, placement or
 * modality construct forms themselves.
 */
#include "forms/StdGisForm.h"

#include "forms/FrameArtwork.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

using forms::CaptionButtonKind;
using forms::FrameZone;

namespace {

// Compared exactly against grabbed pixels, so the frame must be painted in these flat colours with
// no blending at the sampled points.
const QColor kFrameGreen(29, 154, 61);
const QColor kBottomRed(225, 86, 78);

// Sends a mouse event at a global position, the way the window system delivers it to the window.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The local position is computed when the event is sent, so once the window has moved it
    // reflects the new geometry while the global point stays put.
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the left button at a window point, moves by `by` and releases there.
void DragWindow(QWidget *widget, QPoint windowPoint, QPoint by)
{
    // All moves are measured from this fixed global start, so the drag describes the same
    // on-screen path even if the window moves under the cursor.
    const QPoint start = widget->mapToGlobal(windowPoint);
    SendMouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Integer halving: a drag by (40, 25) passes through start + (20, 12) before reaching start +
    // (40, 25).
    SendMouse(widget, QEvent::MouseMove, start + by / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, start + by, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
}

// Gives each test its own form; tests that must control deletion or first-show placement build
// their own instead.
class StdGisFormTest : public ::testing::Test
{
protected:
    // The geometry is set before the first show; the placement test expects a form placed this way
    // to keep its position instead of being centred.
    void SetUp() override
    {
        form = std::make_unique<TStdGisForm>();
        form->setGeometry(100, 100, 300, 200);
    }

    void Show()
    {
        form->show();
        // A fatal assertion here returns only from Show, not from the calling test, which then
        // goes on with an unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QImage Grab() { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Held in a unique_ptr so the close test can hand ownership over to WA_DeleteOnClose.
    std::unique_ptr<TStdGisForm> form;
};

TEST_F(StdGisFormTest, DefaultsOfAFramedWindow)
{
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->CaptionHeight(), 13);
    EXPECT_EQ(form->FrameWidths(), forms::FrameWidths({2, 2, 2, 2}));
    EXPECT_EQ(form->CaptionButtons(), forms::AllCaptionButtons);
    EXPECT_EQ(form->minimumSize(), QSize(80, 80));
    EXPECT_TRUE(form->AlphaBlend());
    // Opacity is stored as a double; scaling by 255 and rounding recovers the 0 to 255 blend
    // value, here 220.
    EXPECT_EQ(qRound(form->windowOpacity() * 255), 220);
    EXPECT_EQ(form->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_TRUE(form->font().bold());
    EXPECT_FALSE(form->TitleGradient().isNull());
    // Three columns wide; the paint test relies on the band repeating every three columns.
    EXPECT_EQ(form->TitleGradient().width(), 3);

    for (const char16_t *name :
         {u"Panel_Main", u"Panel_Main_PB", u"PaintBox_Main", u"Button_Min", u"Button_Max", u"Button_Close"})
        EXPECT_NE(form->findChild<QWidget *>(QString::fromUtf16(name)), nullptr)
            << QString::fromUtf16(name).toStdString();
    // The nesting is PanelMain, then PanelMainPB, then PaintBoxMain.
    EXPECT_EQ(form->PanelMainPB()->parentWidget(), form->PanelMain());
    EXPECT_EQ(form->PaintBoxMain()->parentWidget(), form->PanelMainPB());
    EXPECT_EQ(form->PaintBoxMain()->Color(), QColor(255, 252, 209));
    EXPECT_EQ(form->PanelMain()->palette().color(QPalette::Window), QColor(240, 255, 243));
    // Tags 0, 1 and 2 are the indices that CaptionButtonClick takes; the minimise test calls it
    // with 0.
    EXPECT_EQ(form->ButtonMin()->Tag(), 0);
    EXPECT_EQ(form->ButtonMax()->Tag(), 1);
    EXPECT_EQ(form->ButtonClose()->Tag(), 2);
}

TEST_F(StdGisFormTest, AlphaBlendCanBeSwitchedOff)
{
    form->SetAlphaBlend(false);
    EXPECT_DOUBLE_EQ(form->windowOpacity(), 1.0);
    form->SetAlphaBlend(true, 128);
    EXPECT_EQ(qRound(form->windowOpacity() * 255), 128);
}

TEST_F(StdGisFormTest, LayoutFollowsSizeAndCaptionHeight)
{
    Show();
    struct Case
    {
        int width, height, caption;
    } cases[] = {{80, 80, 13}, {300, 200, 13}, {878, 587, 15}, {500, 300, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " caption " << c.caption);
        // SetCaptionHeight lays the frame out again by itself, so setting it after the resize
        // gives the final layout without calling LayoutFrame.
        form->resize(c.width, c.height);
        form->SetCaptionHeight(c.caption);
        // The band is the caption plus the top frame width of 2; with a width of 1 the later test
        // gets 14.
        const int band = c.caption + 2;
        const int side = band - 4;
        EXPECT_EQ(form->ButtonClose()->geometry(), QRect(c.width - band + 2, 2, side, side));
        EXPECT_EQ(form->ButtonMax()->geometry(), QRect(c.width - (band - 2) * 2, 2, side, side));
        EXPECT_EQ(form->ButtonMin()->geometry(), QRect(c.width - (band - 2) * 3, 2, side, side));
        EXPECT_EQ(form->PanelMain()->geometry(), form->FrameLayout().Content());
        EXPECT_EQ(form->PanelMain()->geometry(), QRect(2, band, c.width - 5, c.height - 2 - band));
        // The paint box fills the content.
        EXPECT_EQ(form->PaintBoxMain()->size(), form->PanelMain()->size());
    }
}

TEST_F(StdGisFormTest, FrameSettingsTakeEffectOnLayoutFrame)
{
    Show();
    form->SetFrameWidths({1, 1, 1, 1});
    form->SetCaptionButtons(forms::CloseButton);
    // Frame widths and the button set take effect only when LayoutFrame runs, unlike the caption
    // height.
    form->LayoutFrame();
    EXPECT_FALSE(form->ButtonMin()->isVisible());
    EXPECT_FALSE(form->ButtonMax()->isVisible());
    EXPECT_TRUE(form->ButtonClose()->isVisible());
    // Frame 1 and caption 13 give a band of 14 and a side of 10, so Close sits at x 288.
    EXPECT_EQ(form->ButtonClose()->geometry(), QRect(300 - 14 + 2, 2, 10, 10));
    EXPECT_EQ(form->PanelMain()->geometry(), QRect(1, 14, 300 - 1 - 1 + 1 - 1, 200 - 1 - 14));

    // A caption strip one pixel high has no room for buttons.
    form->SetCaptionHeight(1);
    EXPECT_FALSE(form->ButtonClose()->isVisible());
    // With caption 1 and top frame 1 the band is 2 and the side would be negative, so the button
    // is hidden and the panel starts at y 2.
    EXPECT_EQ(form->PanelMain()->geometry().top(), 2);
}

TEST_F(StdGisFormTest, CaptionButtonsAreClippedAtTheirCorners)
{
    Show();
    for (forms::CaptionButton *button : {form->ButtonMin(), form->ButtonMax(), form->ButtonClose()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The mask drops only the four corner pixels; their direct neighbours stay inside, giving
        // one-pixel rounding.
        const QRegion mask = button->mask();
        ASSERT_FALSE(mask.isEmpty());
        const int r = button->width() - 1;
        const int b = button->height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
            EXPECT_FALSE(mask.contains(corner));
        for (const QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(r - 1, b), QPoint(r / 2, b / 2)})
            EXPECT_TRUE(mask.contains(inside));
    }
}

TEST_F(StdGisFormTest, PaintsFrameEdgesCaptionGradientAndTitle)
{
    Show();
    // An empty title keeps text pixels out of the gradient samples.
    form->setWindowTitle(QString());
    QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixelColor(0, 100), kFrameGreen);
    EXPECT_EQ(image.pixelColor(299, 100), kFrameGreen);
    // Rows 198 and 199 are both red, so the bottom edge paints two rows.
    EXPECT_EQ(image.pixelColor(150, 199), kBottomRed);
    EXPECT_EQ(image.pixelColor(150, 198), kBottomRed);

    // The caption band shows the gradient stretched to its height, the same in every column.
    QPixmap stretched(3, 15);
    {
        QPainter painter(&stretched);
        painter.drawPixmap(stretched.rect(), form->TitleGradient());
    }
    const QImage expected = stretched.toImage().convertToFormat(QImage::Format_RGB32);
    // Rows 0 to 14 span the whole band, including the top frame rows, so the gradient covers them
    // as well.
    for (int y : {0, 1, 7, 14}) {
        for (int x : {0, 20, 150}) {
            SCOPED_TRACE(testing::Message() << "caption pixel " << x << "," << y);
            // Columns repeat with period 3 because the gradient is three pixels wide.
            EXPECT_EQ(image.pixelColor(x, y), expected.pixelColor(x % 3, y));
        }
    }
    EXPECT_NE(image.pixelColor(10, 1), image.pixelColor(10, 13)); // a real gradient, not a flat fill

    // The title appears in white from x = 20 inside the caption band, and nowhere else.
    const auto whiteIn = [](const QImage &img, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += img.pixelColor(x, y).lightness() > 235;
        return count;
    };
    EXPECT_EQ(whiteIn(image, QRect(0, 0, 150, 15)), 0);
    form->setWindowTitle(QStringLiteral("Мини-карта"));
    image = Grab();
    // More than 10 white pixels after x 20 means the title was drawn; none before x 20 means it
    // starts there.
    EXPECT_GT(whiteIn(image, QRect(20, 0, 130, 15)), 10);
    EXPECT_EQ(whiteIn(image, QRect(0, 0, 20, 15)), 0);
}

TEST_F(StdGisFormTest, WithoutAGradientTheCaptionShowsTheBackground)
{
    Show();
    form->setWindowTitle(QString());
    form->SetTitleGradient(QPixmap());
    const QImage image = Grab();
    // With no gradient set, rows 0 and 7 of the caption both show the frame green.
    EXPECT_EQ(image.pixelColor(50, 7), kFrameGreen);
    EXPECT_EQ(image.pixelColor(50, 0), kFrameGreen);
}

TEST_F(StdGisFormTest, HitTestOfTheWindowFollowsItsState)
{
    Show();
    // Points are in window coordinates; y 8 lies inside the 15-pixel band.
    EXPECT_EQ(form->HitTest(QPoint(100, 8)), FrameZone::Caption);
    EXPECT_EQ(form->HitTest(QPoint(299, 100)), FrameZone::RightEdge);
    EXPECT_EQ(form->HitTest(QPoint(100, 100)), FrameZone::Client);
    // A fixed size turns edges into plain Border, while the caption still reports Caption so the
    // window can be moved.
    form->setFixedSize(300, 200);
    EXPECT_EQ(form->HitTest(QPoint(299, 100)), FrameZone::Border);
    EXPECT_EQ(form->HitTest(QPoint(100, 8)), FrameZone::Caption);
}

TEST_F(StdGisFormTest, DraggingTheCaptionMovesTheWindow)
{
    Show();
    const QRect before = form->geometry();
    DragWindow(form.get(), QPoint(100, 8), QPoint(40, 25));
    EXPECT_EQ(form->geometry(), before.translated(40, 25));
}

TEST_F(StdGisFormTest, DraggingAnEdgeResizesOnlyAlongIt)
{
    Show();
    struct Case
    {
        const char *name;
        QPoint press;
        QPoint by;
        // Left and top cases keep the opposite side fixed: left by -20 gives x 80 and width 320,
        // so the right side stays at 400.
        QRect expected; // from the geometry (100, 100, 300, 200)
    } cases[] = {
        {"right edge", {299, 100}, {30, 17}, QRect(100, 100, 330, 200)},
        {"bottom-right corner: width only", {299, 199}, {30, 17}, QRect(100, 100, 330, 200)},
        {"bottom edge", {150, 199}, {9, 40}, QRect(100, 100, 300, 240)},
        {"left edge", {0, 100}, {-20, 5}, QRect(80, 100, 320, 200)},
        {"top edge", {150, 0}, {5, 30}, QRect(100, 130, 300, 170)},
        {"shrinking stops at the smallest size", {299, 100}, {-500, 0}, QRect(100, 100, 80, 200)},
        {"content does nothing", {150, 100}, {30, 30}, QRect(100, 100, 300, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the same geometry, because the previous case changed it.
        form->setGeometry(100, 100, 300, 200);
        DragWindow(form.get(), c.press, c.by);
        EXPECT_EQ(form->geometry(), c.expected);
    }
}

TEST_F(StdGisFormTest, MaximisedWindowIsNotResizedButStillAnswersItsButtons)
{
    Show();
    QTest::mouseClick(form->ButtonMax(), Qt::LeftButton);
    ASSERT_TRUE(form->isMaximized());
    EXPECT_TRUE(form->ButtonMax()->ShowsRestoreSymbol());
    const QRect maximised = form->geometry();
    const QPoint rightEdge(form->width() - 1, form->height() / 2);
    // A maximised window reports its edges as Border, so the drag that follows must leave the
    // geometry unchanged.
    EXPECT_EQ(form->HitTest(rightEdge), FrameZone::Border);
    DragWindow(form.get(), rightEdge, QPoint(-60, 0));
    EXPECT_EQ(form->geometry(), maximised);

    // The maximise button restores it.
    QTest::mouseClick(form->ButtonMax(), Qt::LeftButton);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_FALSE(form->ButtonMax()->ShowsRestoreSymbol());
    EXPECT_EQ(form->HitTest(QPoint(form->width() - 1, 50)), FrameZone::RightEdge);
}

TEST_F(StdGisFormTest, MinimiseButtonMinimisesEveryWindowOfTheApplication)
{
    Show();
    // A second form on the stack, destroyed at the end of the test, shows that minimising reaches
    // windows other than the one clicked.
    TStdGisForm other;
    other.setGeometry(500, 100, 200, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    QTest::mouseClick(form->ButtonMin(), Qt::LeftButton);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(other.isMinimized());

    // The same button of a minimised window brings the application back.
    form->CaptionButtonClick(0);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(other.isMinimized());
}

TEST_F(StdGisFormTest, CloseButtonClosesTheWindow)
{
    Show();
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Ownership moves to WA_DeleteOnClose; QPointer becomes null once Qt deletes the form, and
    // keeping the unique_ptr would delete it a second time.
    QPointer<TStdGisForm> watched = form.release();
    QTest::mouseClick(watched->ButtonClose(), Qt::LeftButton);
    // WA_DeleteOnClose deletes through deleteLater, so the form still exists until the posted
    // DeferredDelete event is flushed below.
    ASSERT_TRUE(watched);
    EXPECT_FALSE(watched->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(StdGisFormTest, ButtonClickNeedsPressAndReleaseOnTheButton)
{
    Show();
    forms::CaptionButton *close = form->ButtonClose();
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(3, 3));
    // x 40 lies outside the 11-pixel button, so the press and release do not form a click.
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(40, 3)); // released outside
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(close, Qt::RightButton);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StdGisFormTest, DoubleClickOnTheCaptionTogglesMaximised)
{
    Show();
    // The point lies in the caption band, away from the buttons.
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_TRUE(form->isMaximized());
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_FALSE(form->isMaximized());

    // Not for a window without the maximise button.
    form->SetCaptionButtons(forms::CloseButton);
    // LayoutFrame is needed for the new button set to take effect before the double-click.
    form->LayoutFrame();
    QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_FALSE(form->isMaximized());
}

TEST_F(StdGisFormTest, ResizeCursorShowsOverEdgesOnly)
{
    Show();
    // Moves with no button held, then reads the cursor the form set in response.
    const auto hover = [this](QPoint at) {
        SendMouse(form.get(), QEvent::MouseMove, form->mapToGlobal(at), Qt::NoButton, Qt::NoButton);
        return form->cursor().shape();
    };
    EXPECT_EQ(hover(QPoint(299, 100)), Qt::SizeHorCursor);
    EXPECT_EQ(hover(QPoint(0, 100)), Qt::SizeHorCursor);
    EXPECT_EQ(hover(QPoint(150, 199)), Qt::SizeVerCursor);
    EXPECT_EQ(hover(QPoint(150, 0)), Qt::SizeVerCursor);
    EXPECT_EQ(hover(QPoint(150, 8)), Qt::ArrowCursor);
    // Once the size is fixed, edges show the arrow cursor.
    form->setFixedSize(form->size());
    EXPECT_EQ(hover(QPoint(299, 100)), Qt::ArrowCursor);
}

TEST(StdGisFormPlacementTest, FirstShowCentresOnTheScreenUnlessPlaced)
{
    TStdGisForm centred;
    centred.resize(200, 120);
    centred.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centred));
    const QPoint screenCentre = centred.screen()->availableGeometry().center();
    // A tolerance of 2 allows for integer rounding in QRect::center on both rectangles.
    EXPECT_LE((centred.geometry().center() - screenCentre).manhattanLength(), 2);

    TStdGisForm placed;
    placed.setGeometry(10, 20, 200, 120);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(placed.geometry().topLeft(), QPoint(10, 20));
}

TEST(StdGisFormModalTest, ShowModalReturnsTheModalResult)
{
    TStdGisForm form;
    // A zero-delay timer fires only once ShowModal's event loop runs, so the lambda sees the form
    // shown and modal; setting the result ends the loop.
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        form.SetModalResult(TStdGisForm::mrOk);
    });
    EXPECT_EQ(form.ShowModal(), TStdGisForm::mrOk);
    EXPECT_FALSE(form.isVisible());
    // ShowModal hides the form and restores non-modal state before it returns.
    EXPECT_EQ(form.windowModality(), Qt::NonModal);

    // Closed by its close button: cancelled.
    QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.ButtonClose(), Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), TStdGisForm::mrCancel);
}

TEST(StdGisFormModalTest, AWindowDeletedWhileModalEndsTheLoop)
{
    // Heap-allocated because the lambda deletes it from inside ShowModal's loop.
    auto *form = new TStdGisForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TStdGisForm> watched(form);
    // The form is the timer's context object and is deleted inside the running modal loop; the
    // test expects the loop to end and report mrCancel.
    QTimer::singleShot(0, form, [form] { delete form; });
    EXPECT_EQ(form->ShowModal(), TStdGisForm::mrCancel);
    EXPECT_TRUE(watched.isNull());
}

TEST(FrameArtworkTest, CaptionGlyphsAreDistinctTransparentPictures)
{
    const QImage min = forms::CaptionGlyphPicture(CaptionButtonKind::Minimise, false).toImage();
    const QImage max = forms::CaptionGlyphPicture(CaptionButtonKind::Maximise, false).toImage();
    // The restore glyph is the Maximise kind with its flag set.
    const QImage restore = forms::CaptionGlyphPicture(CaptionButtonKind::Maximise, true).toImage();
    const QImage close = forms::CaptionGlyphPicture(CaptionButtonKind::Close, false).toImage();
    for (const QImage &picture : {min, max, restore, close}) {
        EXPECT_EQ(picture.size(), QSize(10, 10));
        // Pixel (0, 0) must be fully transparent.
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0); // transparent corner
        int inked = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                inked += picture.pixelColor(x, y).alpha() > 128;
        // More than four pixels with alpha above 128 means each glyph actually draws something.
        EXPECT_GT(inked, 4);
    }
    EXPECT_NE(min, max);
    EXPECT_NE(max, restore);
    EXPECT_NE(max, close);
    EXPECT_NE(min, close);
}

} // namespace

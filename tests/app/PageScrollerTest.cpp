/*
 * Drives TPageScroller with a fixed-size row wider than the scroller and checks clamping of the
 * position, arrow visibility and geometry, clicks, wheel steps and resizes. PageScrollerTest uses
 * an empty 1024-wide row in a 600-wide scroller. PageScrollerRowTest uses a row with two red
 * children to show that scrolling ends at the last child and that the arrows paint over the
 * children. Both SetUps hand over the control, then resize, show and wait for exposure, so
 * geometry and grabs reflect the real layout.
 */
#include "app/PageScroller.h"

#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>

namespace {

class PageScrollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scroller = std::make_unique<TPageScroller>();
        row = new QWidget;
        row->setFixedSize(1024, 27);
        scroller->SetControl(row);
        scroller->resize(600, 27);
        scroller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroller.get()));
    }

    // Sends a vertical wheel event straight to the scroller at (300, 10). Positive delta is away
    // from the user, and 120 is one notch.
    void Wheel(int delta)
    {
        const QPointF at(300, 10);
        QWheelEvent event(at, scroller->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(scroller.get(), &event);
    }

    std::unique_ptr<TPageScroller> scroller;
    QWidget *row = nullptr;
};

TEST_F(PageScrollerTest, NarrowerThanItsControlItScrollsBetweenTheEnds)
{
    EXPECT_EQ(row->parentWidget(), scroller.get());
    EXPECT_TRUE(scroller->Scrollable());
    // 1024 - 600 = 424, the farthest the row can move left.
    EXPECT_EQ(scroller->MaxPosition(), 424);
    EXPECT_FALSE(scroller->ButtonLeft()->isVisible());
    EXPECT_TRUE(scroller->ButtonRight()->isVisible());
    // The right arrow is 12 pixels wide and flush with the right edge: 600 - 12 = 588.
    EXPECT_EQ(scroller->ButtonRight()->geometry(), QRect(588, 0, 12, 27));

    // A click scrolls the strip between the arrows (576 pixels): here up to the end at once.
    scroller->ButtonRight()->click();
    // A step of 576 from 0 would pass the end, so the position stops at 424.
    EXPECT_EQ(scroller->Position(), 424);
    // The row moves left by exactly the position.
    EXPECT_EQ(row->x(), -424);
    EXPECT_TRUE(scroller->ButtonLeft()->isVisible());
    scroller->ButtonLeft()->click();
    EXPECT_EQ(scroller->Position(), 0);
    scroller->SetPosition(TPageScroller::ScrollStep);
    EXPECT_EQ(row->x(), -TPageScroller::ScrollStep);

    // Anything past the end clamps to MaxPosition, and the right arrow hides there.
    scroller->SetPosition(5000);
    EXPECT_EQ(scroller->Position(), 424);
    EXPECT_EQ(row->geometry(), QRect(-424, 0, 1024, 27));
    EXPECT_FALSE(scroller->ButtonRight()->isVisible());

    Wheel(120); // away from the user: back towards the start
    EXPECT_EQ(scroller->Position(), 424 - TPageScroller::ScrollStep);
    // Two notches forward from 424 - ScrollStep would pass the end, so the position clamps back to
    // 424.
    Wheel(-240);
    EXPECT_EQ(scroller->Position(), 424);

    // Negative positions clamp to 0, where the left arrow is hidden.
    scroller->SetPosition(-3);
    EXPECT_EQ(scroller->Position(), 0);
    EXPECT_FALSE(scroller->ButtonLeft()->isVisible());
}

// A row as the main window's strip holds: children up to x 721 in a row 1024 wide, the rest empty,
// in a strip 616 wide. Its buttons are red.
class PageScrollerRowTest : public ::testing::Test
{
protected:
    // The first child spans the strip's whole visible width (0 to 616), and the last child ends at
    // 665 + 56 = 721. ContentWidth is therefore 721 rather than 1024, and MaxPosition is 721 - 616
    // = 105.
    void SetUp() override
    {
        strip = std::make_unique<TPageScroller>();
        auto *row = new QWidget;
        row->setFixedSize(1024, 27);
        first = MakeButton(row, QRect(0, 0, 616, 27));
        last = MakeButton(row, QRect(665, 0, 56, 27));
        strip->SetControl(row);
        strip->resize(616, 27);
        strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    }

    // Auto-filled red background, so a grab shows red wherever a child is visible.
    static QWidget *MakeButton(QWidget *row, const QRect &where)
    {
        auto *button = new QWidget(row);
        QPalette colors = button->palette();
        colors.setColor(QPalette::Window, Qt::red);
        button->setPalette(colors);
        button->setAutoFillBackground(true);
        button->setGeometry(where);
        return button;
    }

    // The child's rectangle in strip coordinates, which makes it comparable with arrow geometry.
    QRect InStrip(const QWidget *child) const
    {
        return QRect(child->mapTo(strip.get(), QPoint(0, 0)), child->size());
    }

    // Grabs the strip and counts exactly red pixels. right() and bottom() are inclusive, hence <=.
    int RedPixelsIn(const QRect &area) const
    {
        const QImage picture = strip->grab().toImage();
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                red += picture.pixelColor(x, y) == QColor(Qt::red);
        }
        return red;
    }

    std::unique_ptr<TPageScroller> strip;
    QWidget *first = nullptr;
    QWidget *last = nullptr;
};

TEST_F(PageScrollerRowTest, ArrowsCoverTheButtonsUnderThem)
{
    ASSERT_TRUE(strip->ButtonRight()->isVisible());
    const QRect arrow = strip->ButtonRight()->geometry();
    // The arrow lies wholly over the first child, so any red inside it would mean the child is
    // painted above the arrow.
    ASSERT_TRUE(InStrip(first).contains(arrow));
    EXPECT_EQ(RedPixelsIn(arrow), 0);
    strip->ButtonRight()->click();
    ASSERT_TRUE(strip->ButtonLeft()->isVisible());
    EXPECT_EQ(RedPixelsIn(strip->ButtonLeft()->geometry()), 0);
}

TEST_F(PageScrollerRowTest, OneClickBringsTheLastButtonIntoViewAndScrollingEndsThere)
{
    EXPECT_EQ(strip->ContentWidth(), 721);
    EXPECT_EQ(strip->MaxPosition(), 105);
    strip->ButtonRight()->click();
    EXPECT_EQ(strip->Position(), 105);
    // One click of 576 clamps at 105, which brings the last child fully into view.
    EXPECT_TRUE(strip->rect().contains(InStrip(last)));
    EXPECT_FALSE(strip->ButtonRight()->isVisible());
    EXPECT_FALSE(strip->ButtonLeft()->geometry().intersects(InStrip(last)));

    // Wide enough for the children, it does not scroll through the empty rest of the row.
    strip->resize(800, 27);
    // Lets the resize be delivered before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->Scrollable());
    EXPECT_EQ(strip->Position(), 0);
    EXPECT_FALSE(strip->ButtonRight()->isVisible());
}

TEST_F(PageScrollerTest, WideEnoughItShowsTheWholeControlWithoutButtons)
{
    scroller->SetPosition(300);
    // 1100 exceeds the row's 1024, so the scroller stops scrolling and the earlier position 300
    // resets to 0.
    scroller->resize(1100, 27);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroller->Scrollable());
    EXPECT_EQ(scroller->Position(), 0);
    EXPECT_EQ(row->x(), 0);
    EXPECT_FALSE(scroller->ButtonLeft()->isVisible());
    EXPECT_FALSE(scroller->ButtonRight()->isVisible());
    Wheel(-120);
    EXPECT_EQ(scroller->Position(), 0);

    // Made narrower again, it scrolls from where it is.
    scroller->resize(900, 27);
    QCoreApplication::processEvents();
    // 1024 - 900 = 124; it scrolls again from position 0.
    EXPECT_EQ(scroller->MaxPosition(), 124);
    EXPECT_TRUE(scroller->ButtonRight()->isVisible());
}

} // namespace

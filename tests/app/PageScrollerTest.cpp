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
    EXPECT_EQ(scroller->MaxPosition(), 424);
    EXPECT_FALSE(scroller->ButtonLeft()->isVisible());
    EXPECT_TRUE(scroller->ButtonRight()->isVisible());
    EXPECT_EQ(scroller->ButtonRight()->geometry(), QRect(588, 0, 12, 27));

    scroller->ButtonRight()->click();
    EXPECT_EQ(scroller->Position(), TPageScroller::ScrollStep);
    EXPECT_EQ(row->x(), -TPageScroller::ScrollStep);
    EXPECT_TRUE(scroller->ButtonLeft()->isVisible());

    scroller->SetPosition(5000);
    EXPECT_EQ(scroller->Position(), 424);
    EXPECT_EQ(row->geometry(), QRect(-424, 0, 1024, 27));
    EXPECT_FALSE(scroller->ButtonRight()->isVisible());

    Wheel(120); // away from the user: back towards the start
    EXPECT_EQ(scroller->Position(), 424 - TPageScroller::ScrollStep);
    Wheel(-240);
    EXPECT_EQ(scroller->Position(), 424);

    scroller->SetPosition(-3);
    EXPECT_EQ(scroller->Position(), 0);
    EXPECT_FALSE(scroller->ButtonLeft()->isVisible());
}

TEST_F(PageScrollerTest, WideEnoughItShowsTheWholeControlWithoutButtons)
{
    scroller->SetPosition(300);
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
    EXPECT_EQ(scroller->MaxPosition(), 124);
    EXPECT_TRUE(scroller->ButtonRight()->isVisible());
}

} // namespace

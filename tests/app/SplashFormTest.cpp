/*
 * Tests of the start-up window, driven through free functions. ShowSplash creates or reuses the
 * one window and SplashForm returns it, or null once it closes. Status, progress and the abort
 * chord reach the window only while it exists, and ConfirmSplashLoading turns it into a modal wait
 * for OK. Closing clears the reference at once but frees the window only when deferred deletes
 * run, so SetUp and TearDown flush those and clear the abort flag, and each test starts with no
 * window.
 */
#include "app/SplashForm.h"

#include "base/LoadProgress.h"
#include "forms/PictureButton.h"
#include "tests/support/ModalWait.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Samples every second pixel in both directions: a 572 by 434 picture gives 286 × 217 = 62062
// samples. The count of distinct colours tells a drawn picture from a plain fill, which has one.
int DistinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Closes any start-up window a test left behind and removes it.
void DisposeSplash()
{
    // Closing alone leaves the window waiting for deferred deletion; flushing the posted delete
    // events frees it, so the next ShowSplash builds a fresh window instead of reusing this one.
    if (TSplashForm *splash = SplashForm())
        splash->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also run before each test, because a window or an abort request left by an earlier test
        // would change what ShowSplash and LoadAbortRequested report.
        DisposeSplash();
        ClearLoadAbortRequest();
    }
    void TearDown() override { DisposeSplash(); }
};

TEST_F(SplashTest, WindowGeometryFlagsAndMask)
{
    ShowSplash();
    TSplashForm *splash = SplashForm();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(572, 435));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash->parent(), nullptr);

    const QRect screen = splash->screen()->availableGeometry();
    // A tolerance of one pixel allows for integer rounding when the centre of an even-sized
    // rectangle is taken.
    EXPECT_NEAR(splash->geometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(splash->geometry().center().y(), screen.center().y(), 1);

    // The mask rounds the corners: the corner pixels and (2,2) are cut, but (10,0), (0,10) and
    // (5,5) stay, so each cut is under ten pixels deep.
    const QRegion mask = splash->mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 572, 435));
    for (const QPoint corner : {QPoint(0, 0), QPoint(571, 0), QPoint(0, 434), QPoint(571, 434), QPoint(2, 2)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(10, 0), QPoint(0, 10), QPoint(286, 217), QPoint(561, 434), QPoint(5, 5)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
}

TEST_F(SplashTest, ControlsAreWhereTheLayoutPutsThem)
{
    ShowSplash();
    TSplashForm *splash = SplashForm();
    ASSERT_NE(splash, nullptr);

    struct Place
    {
        const char *name;
        QRect geometry;
    };
    // Each geometry is relative to the widget's parent. The four advertising panels form two
    // columns at x 7 and 289, each 275 wide, which leaves a 7-pixel gap between them.
    const Place places[] = {
        {"SplashImage", {0, 0, 572, 434}},    {"Reklama_01", {7, 50, 275, 147}},
        {"Reklama_02", {289, 50, 275, 147}},  {"Reklama_03", {7, 204, 275, 147}},
        {"Reklama_04", {289, 204, 275, 147}}, {"PB", {16, 375, 543, 9}},
        {"OkBtn", {469, 398, 90, 24}},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        auto *widget = splash->findChild<QWidget *>(QString::fromLatin1(place.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), place.geometry);
    }

    // Each panel fills a white background behind a single picture label that lies wholly inside
    // it, and the picture must hold more than 40 sampled colours.
    for (QFrame *panel : {splash->Reklama_01, splash->Reklama_02, splash->Reklama_03, splash->Reklama_04}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(panel->autoFillBackground());
        EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
        const auto *picture = panel->findChild<QLabel *>();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(panel->rect().contains(picture->geometry()));
        EXPECT_GT(DistinctColours(picture->pixmap().toImage()), 40) << "a real picture, not a plain fill";
    }
    EXPECT_EQ(splash->SplashImage->pixmap().size(), QSize(572, 434));
    EXPECT_GT(DistinctColours(splash->SplashImage->pixmap().toImage()), 100);

    EXPECT_EQ(splash->StatusLabel->pos(), QPoint(16, 360));
    EXPECT_EQ(splash->StatusLabel->text(), QStringLiteral("Загрузка ..."));
    EXPECT_EQ(splash->StatusLabel->font().pixelSize(), 11);
    EXPECT_EQ(splash->StatusLabel->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(splash->StatusLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_FALSE(splash->StatusLabel->autoFillBackground());

    EXPECT_FALSE(splash->PB->isTextVisible());

    EXPECT_FALSE(splash->OkBtn->isVisible());
    EXPECT_TRUE(splash->OkBtn->isDefault());
    EXPECT_TRUE(splash->OkBtn->text().isEmpty());
    // The OK button is drawn from a 90 by 24 picture with its own rounded mask. Its corners are
    // outside the mask, while (5,0) on the top edge and the middle point (45,12) are inside.
    EXPECT_EQ(splash->OkBtn->picture().size(), QSize(90, 24));
    const QRegion buttonMask = splash->OkBtn->mask();
    EXPECT_FALSE(buttonMask.contains(QPoint(0, 0)));
    EXPECT_FALSE(buttonMask.contains(QPoint(89, 23)));
    EXPECT_TRUE(buttonMask.contains(QPoint(5, 0)));
    EXPECT_TRUE(buttonMask.contains(QPoint(45, 12)));
}

TEST_F(SplashTest, OnlyShiftAltCtrlF9RequestsTheAbort)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool aborts;
    };
    const Qt::KeyboardModifiers three = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    // The three modifiers must all be present. The keypad flag is ignored, any one modifier
    // missing or Meta added rejects the chord, and other keys reject even with all three.
    const Case cases[] = {
        {Qt::Key_F9, three, true},
        {Qt::Key_F9, three | Qt::KeypadModifier, true},
        {Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier, false},
        {Qt::Key_F9, Qt::ShiftModifier | Qt::ControlModifier, false},
        {Qt::Key_F9, Qt::AltModifier | Qt::ControlModifier, false},
        {Qt::Key_F9, three | Qt::MetaModifier, false},
        {Qt::Key_F9, Qt::NoModifier, false},
        {Qt::Key_F8, three, false},
        {Qt::Key_Escape, three, false},
    };
    ShowSplash();
    TSplashForm *splash = SplashForm();
    ASSERT_NE(splash, nullptr);
    for (const Case &c : cases) {
        // Each case checks both the static test of the chord and a real key press. The flag is
        // cleared before each press so that a true result from an earlier case cannot carry over.
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers.toInt());
        EXPECT_EQ(TSplashForm::IsAbortKeyChord(c.key, c.modifiers), c.aborts);
        ClearLoadAbortRequest();
        QTest::keyClick(splash, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(LoadAbortRequested(), c.aborts);
    }
    {
        SCOPED_TRACE("the chord also counts while a child has the keyboard");
        ClearLoadAbortRequest();
        // Sent to the OK button rather than the window, so the chord is still seen when a child
        // widget gets the key.
        QTest::keyClick(splash->OkBtn, Qt::Key_F9, three);
        EXPECT_TRUE(LoadAbortRequested());
    }
    EXPECT_EQ(SplashForm(), splash) << "Escape and the chord leave the window open";
}

TEST_F(SplashTest, StatusAndProgressReachTheWindowOnlyWhileItExists)
{
    SetSplashStatus(QStringLiteral("ничего")); // no window yet: nothing happens
    EXPECT_EQ(SplashForm(), nullptr);
    EXPECT_FALSE(HasLoadProgressBar());

    ShowSplash();
    QPointer<TSplashForm> splash = SplashForm();
    ASSERT_TRUE(splash);
    ShowSplash();
    EXPECT_EQ(SplashForm(), splash.data()) << "a second ShowSplash reuses the window";

    SetSplashStatus(QStringLiteral("Загрузка рубрик ..."));
    EXPECT_EQ(splash->StatusLabel->text(), QStringLiteral("Загрузка рубрик ..."));
    EXPECT_EQ(splash->status(), QStringLiteral("Загрузка рубрик ..."));
    // Setting the status widens the label at least to its size hint, so a longer status is not
    // clipped.
    EXPECT_GE(splash->StatusLabel->width(), splash->StatusLabel->sizeHint().width());

    ASSERT_TRUE(HasLoadProgressBar());
    SetLoadProgressMaximum(5000);
    SetLoadProgressPosition(200);
    EXPECT_EQ(splash->PB->maximum(), 5000);
    EXPECT_EQ(splash->PB->value(), 200);
    // Finishing moves the bar to its maximum, here from 200 to 5000.
    FinishLoadProgress();
    EXPECT_EQ(splash->PB->value(), 5000);

    splash->close();
    EXPECT_EQ(SplashForm(), nullptr) << "closing clears the reference at once";
    EXPECT_FALSE(HasLoadProgressBar());
    // These calls come after the close but before the deferred delete; they must find no window
    // rather than reach the closing one.
    SetSplashStatus(QStringLiteral("после закрытия"));
    SetLoadProgressPosition(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "closing frees the window";
}

TEST_F(SplashTest, ConfirmationShowsOkModallyAndEndsWhenClicked)
{
    ShowSplash();
    QPointer<TSplashForm> splash = SplashForm();
    ASSERT_TRUE(splash);

    bool checked = false;
    // The check runs once ConfirmSplashLoading has shown the window modally, inside its wait. The
    // click at (45,12) lands inside the button's mask, and the click ends the wait.
    test::WhenModalShows<TSplashForm>("the start-up window", [&](TSplashForm *shown) {
        checked = true;
        EXPECT_EQ(shown, splash.data());
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(splash->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), splash.data());
        EXPECT_TRUE(splash->OkBtn->isVisible());
        EXPECT_EQ(splash->StatusLabel->text(), QStringLiteral("Загрузка выполнена успешно"));
        QTest::mouseClick(splash->OkBtn, Qt::LeftButton, {}, QPoint(45, 12));
    });
    ConfirmSplashLoading();
    EXPECT_TRUE(checked);
    EXPECT_EQ(SplashForm(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());

    ConfirmSplashLoading(); // no window: returns at once
}

TEST_F(SplashTest, EnterConfirmsThroughTheDefaultButton)
{
    ShowSplash();
    QPointer<TSplashForm> splash = SplashForm();
    ASSERT_TRUE(splash);
    int result = -1;
    // The finished signal records how the dialog ended; Return reaches the default OK button only
    // while the confirmation shows it.
    QObject::connect(splash.data(), &QDialog::finished, [&](int code) { result = code; });
    test::WhenModalShows<TSplashForm>("the start-up window",
                                      [](TSplashForm *shown) { QTest::keyClick(shown, Qt::Key_Return); });
    ConfirmSplashLoading();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(SplashForm(), nullptr);
}

TEST_F(SplashTest, EnterDoesNothingWhileLoading)
{
    ShowSplash();
    TSplashForm *splash = SplashForm();
    ASSERT_NE(splash, nullptr);
    // Before confirmation neither Return nor Escape closes the window: the same window must still
    // be current and visible.
    QTest::keyClick(splash, Qt::Key_Return);
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_EQ(SplashForm(), splash);
    EXPECT_TRUE(splash->isVisible());
}

} // namespace

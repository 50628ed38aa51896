/*
 * Tests the about window: its size, label places and texts, and link styling. It checks the credit
 * box's scroll cycle, in which the credit timer moves the text and the delay timer pauses it at
 * the top. It also covers hover halting and resuming the scroll, links that open only on a full
 * left click, closing by a click on the picture, and the modal Execute freeing the window.
 */
#include "app/AboutForm.h"

#include "app/ProductInfo.h"
#include "base/VersionInfo.h"
#include "forms/PaintBox.h"
#include "tests/support/UrlRecorder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

namespace {

void SendMouse(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The event carries both the local and the global position. sendEvent delivers it at once,
    // bypassing the queue, so the effect can be checked right after the call.
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class AboutFormTest : public ::testing::Test
{
protected:
    void SetUp() override { about = std::make_unique<TAboutForm>(); }

    // Labels are found by object name. A missing one gives null, which the loop's ASSERT catches.
    QLabel *Label(const char16_t *name) { return about->findChild<QLabel *>(QString::fromUtf16(name)); }

    // Grey credit pixels in the box as painted now.
    int InkInBox()
    {
        const QImage image = about->UchBox()->grab().toImage();
        int ink = 0;
        // Each pixel darker than grey 200 counts as ink against the white box colour the first
        // test checks.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 200;
        return ink;
    }

    std::unique_ptr<TAboutForm> about;
};

TEST_F(AboutFormTest, WindowLabelsAndTheirPlaces)
{
    EXPECT_EQ(about->size(), QSize(357, 253));
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(about->font().pixelSize(), 11);
    EXPECT_EQ(about->Image1()->geometry(), QRect(0, 0, 360, 256));
    EXPECT_FALSE(about->Image1()->pixmap().isNull());

    const struct
    {
        const char16_t *name;
        QPoint place;
        QString text; // empty: not fixed here
    } labels[] = {
        {u"ModuleLabel", {85, 90}, QStringLiteral("Модуль \"Верхнеград\"")},
        {u"Label5", {85, 104}, QStringLiteral("Версия : ")},
        {u"Label_Version", {136, 104}, GetVersionValue(QStringLiteral("ProductVersion"))},
        {u"Label2", {34, 121}, QString()},
        {u"Label3", {34, 137}, QString()},
        {u"Label4", {34, 155}, QStringLiteral("Сайт: ")},
        {u"Label1", {68, 155}, product::WebAddressShown()},
        {u"Label7", {34, 170}, QStringLiteral("e-mail: ")},
        {u"lblEmail", {73, 170}, product::MailAddress()},
    };
    // SCOPED_TRACE names the label in any failure. Every label must exist, sit at its place and
    // have text, but its text is compared only when the entry gives one.
    for (const auto &entry : labels) {
        SCOPED_TRACE(QString::fromUtf16(entry.name).toStdString());
        QLabel *label = Label(entry.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), entry.place);
        EXPECT_FALSE(label->text().isEmpty());
        if (!entry.text.isEmpty()) {
            EXPECT_EQ(label->text(), entry.text);
        }
    }
    EXPECT_EQ(about->LabelVersion()->text(), QStringLiteral(ORIENTIR_VERSION));

    // Both links must be underlined, show a pointing hand, and draw their text in the palette's
    // link colour.
    for (QLabel *link : {about->Label1(), about->LblEmail()}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), link->palette().color(QPalette::Link));
    }
    EXPECT_FALSE(Label(u"Label4")->font().underline());

    EXPECT_EQ(about->UchBox()->geometry(), QRect(34, 184, 191, 61));
    EXPECT_EQ(about->UchBox()->font().pixelSize(), 12);
    EXPECT_EQ(about->UchBox()->Color(), QColor(Qt::white));
}

TEST_F(AboutFormTest, TimersAtStart)
{
    // The credit timer runs from construction at 250 ms while the 3000 ms pause timer waits. The
    // offset starts at 1, so the first tick brings the text to the top.
    EXPECT_TRUE(about->UchTimer()->isActive());
    EXPECT_EQ(about->UchTimer()->interval(), 250);
    EXPECT_FALSE(about->DelayTimer()->isActive());
    EXPECT_EQ(about->DelayTimer()->interval(), 3000);
    EXPECT_EQ(about->CreditsOffset(), 1);
    // Several wrapped lines of 12-pixel text, plus 5.
    EXPECT_GT(about->CreditsHeight(), 5 * 12);
    EXPECT_TRUE(about->CreditsText().contains(u'\n'));
}

TEST_F(AboutFormTest, CreditsRestAtTheTopThenRiseUntilGoneAndStartAgain)
{
    // The cycle traced below: the offset goes 1, then 0 (pause), then -1 to -(height-1), then back
    // to 0 (pause). For a height of 80 that is 79 rising steps.
    const int height = about->CreditsHeight();

    // First tick: at the top, which starts the pause.
    about->UchTimerTimer();
    EXPECT_EQ(about->CreditsOffset(), 0);
    EXPECT_FALSE(about->UchTimer()->isActive());
    EXPECT_TRUE(about->DelayTimer()->isActive());

    // Ending the pause stops the delay timer and restarts the credit timer.
    about->DelayTimerTimer();
    EXPECT_FALSE(about->DelayTimer()->isActive());
    EXPECT_TRUE(about->UchTimer()->isActive());

    // ASSERT stops at the first wrong step instead of reporting every later one.
    for (int step = 1; step < height; ++step) {
        about->UchTimerTimer();
        ASSERT_EQ(about->CreditsOffset(), -step);
        ASSERT_TRUE(about->UchTimer()->isActive());
        ASSERT_FALSE(about->DelayTimer()->isActive());
    }
    about->UchTimerTimer();
    EXPECT_EQ(about->CreditsOffset(), 0);
    EXPECT_FALSE(about->UchTimer()->isActive());
    EXPECT_TRUE(about->DelayTimer()->isActive());
}

TEST_F(AboutFormTest, TheTextLeavesTheBoxBeforeStartingAgain)
{
    // The window must be exposed so grab paints real pixels. More than 50 ink pixels means the
    // text shows at offset 0.
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
    EXPECT_GT(InkInBox(), 50);
    about->UchTimerTimer();
    about->DelayTimerTimer();
    // The loop drives the offset to -(height-1), the last position before the restart.
    while (about->CreditsOffset() > -(about->CreditsHeight() - 1))
        about->UchTimerTimer();
    // The last step before the restart shows an empty box.
    EXPECT_EQ(InkInBox(), 0);
    about->UchTimerTimer();
    EXPECT_EQ(about->CreditsOffset(), 0);
    EXPECT_GT(InkInBox(), 50);
}

TEST_F(AboutFormTest, TheRealTimerRunsTheFirstStep)
{
    QElapsedTimer clock;
    clock.start();
    // No manual ticks here: the real 250 ms timer must reach offset 0 within 5 seconds, polled
    // every 20 ms.
    while (about->CreditsOffset() != 0 && clock.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(about->CreditsOffset(), 0);
    EXPECT_TRUE(about->DelayTimer()->isActive());
}

TEST_F(AboutFormTest, MouseOverTheBoxHaltsTheCreditsAndOverThePictureResumes)
{
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
    // A move over the box stops the credit timer. A move over the picture at (300, 30), a point
    // outside the labels and the box, restarts it.
    SendMouse(about->UchBox(), QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(about->UchTimer()->isActive());
    SendMouse(about->Image1(), QEvent::MouseMove, QPoint(300, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(about->UchTimer()->isActive());
}

class AboutLinksTest : public AboutFormTest
{
protected:
    void SetUp() override
    {
        AboutFormTest::SetUp();
        // The three schemes are routed to the recorder's open slot, so openUrl records instead of
        // launching anything. TearDown removes the handlers again.
        for (const char16_t *scheme : {u"http", u"https", u"mailto"})
            QDesktopServices::setUrlHandler(QString::fromUtf16(scheme), &recorder, "open");
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
    }

    void TearDown() override
    {
        for (const char16_t *scheme : {u"http", u"https", u"mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromUtf16(scheme));
    }

    test::UrlRecorder recorder;
};

TEST_F(AboutLinksTest, LinksOpenOnlyOnAClick)
{
    QLabel *web = about->Label1();
    QLabel *mail = about->LblEmail();

    // A press alone, a release outside the label and a right click must all open nothing. Only a
    // full left click opens the link.
    SendMouse(web, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
    SendMouse(web, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(recorder.urls.isEmpty()) << "a press alone opened the link";
    SendMouse(web, QEvent::MouseButtonRelease, QPoint(web->width() + 30, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(recorder.urls.isEmpty()) << "a release outside opened the link";
    QTest::mouseClick(web, Qt::RightButton);
    EXPECT_TRUE(recorder.urls.isEmpty());

    QTest::mouseClick(web, Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 1);
    // The shown address is the product's; the click opens the makers' site.
    EXPECT_EQ(recorder.urls.at(0), QUrl(product::MakerWebSite()));

    QTest::mouseClick(mail, Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls.at(1).scheme(), QStringLiteral("mailto"));
    // The mail link opens mailto: followed by the shown address, and link clicks leave the window
    // open.
    EXPECT_EQ(recorder.urls.at(1).toString(), QStringLiteral("mailto:") + mail->text());
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutLinksTest, AClickOnThePictureClosesTheWindow)
{
    QTest::mouseClick(about->Image1(), Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(recorder.urls.isEmpty());
}

TEST(AboutFormExecuteTest, ExecuteShowsModallyAndFreesTheWindow)
{
    QPointer<TAboutForm> seen;
    // Execute blocks in its modal loop, so this zero-delay shot runs inside that loop, finds the
    // window, and closes it with a click on the picture. The QPointer then turning null shows
    // Execute deleted the window.
    QTimer::singleShot(0, [&seen] {
        seen = qobject_cast<TAboutForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->isModal());
        EXPECT_TRUE(seen->isVisible());
        QTest::mouseClick(seen->Image1(), Qt::LeftButton, {}, QPoint(300, 30));
    });
    TAboutForm::Execute();
    EXPECT_TRUE(seen.isNull());
}

} // namespace

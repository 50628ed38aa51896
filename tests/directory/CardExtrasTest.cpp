// The card extras on real widgets and pictures: the photo window, the top banner, the ticker line
// and the selection window.

#include "DirectoryDatabase.h"
#include "directory/DirectoryPanel.h"
#include "directory/DirectoryPictures.h"
#include "directory/FotoForm.h"
#include "directory/GisObjList.h"
#include "directory/HurringLine.h"
#include "directory/SelObjForm.h"
#include "directory/TopBanner.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "tests/support/ModalWait.h"
#include "view/MapView.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace Qt::StringLiterals;

QByteArray Encode(const QImage &image, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// A picture of four coloured quarters: red, blue above; green, yellow below.
QImage Quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::blue);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::green);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

bool Near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Delivers one tick of a running timer, as the event loop would.
void Tick(QTimer *timer)
{
    ASSERT_TRUE(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

template <typename T> int TopLevelCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<T *>(widget))
            ++count;
    }
    return count;
}

// --- Photo window ---

struct ShownSizeCase
{
    QSize picture, screen, shown;
};

class FotoShownSizeTest : public ::testing::TestWithParam<ShownSizeCase>
{
};

TEST_P(FotoShownSizeTest, TheLongerSideTakesThreeQuartersOfTheScreen)
{
    EXPECT_EQ(FotoShownSize(GetParam().picture, GetParam().screen), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FotoShownSizeTest,
                         ::testing::Values(ShownSizeCase{{400, 300}, {1024, 768}, {768, 576}},
                                           ShownSizeCase{{300, 400}, {1024, 768}, {432, 576}},
                                           // Small pictures grow; a square counts as wide, even where that
                                           // leaves the screen's three quarters in height.
                                           ShownSizeCase{{40, 30}, {1024, 768}, {768, 576}},
                                           ShownSizeCase{{100, 100}, {1024, 768}, {768, 768}},
                                           // Rounded down.
                                           ShownSizeCase{{333, 100}, {1000, 700}, {750, 225}},
                                           ShownSizeCase{{100, 333}, {1000, 700}, {157, 525}},
                                           ShownSizeCase{{0, 300}, {1024, 768}, {}}));

class FotoFormTest : public ::testing::Test
{
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// The picture fills the client area stretched: the window is the shown size plus the frame, so the
// caption bar takes its 13 lines from the picture's height and the picture is squeezed into what is
// left.
TEST_F(FotoFormTest, ThePhotoIsStretchedOverTheClientArea)
{
    TFotoForm form;
    EXPECT_TRUE(form.AlphaBlend());
    // 384 x 288 on a 1024 x 768 screen: shown 768 x 576; the quarters meet on 16-pixel blocks.
    form.LoadFoto(Encode(Quarters(384, 288), "JPEG"), QSize(1024, 768));
    EXPECT_EQ(form.size(), QSize(768 + 4, 576 + 4));
    EXPECT_TRUE(form.windowTitle().isEmpty());
    EXPECT_FALSE(form.AlphaBlend());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();

    // The client area: x 2 to 768, y 15 (frame and caption) to 577; its middle lines 385 and 296.
    EXPECT_EQ(form.FotoImage()->mapTo(&form, QPoint(0, 0)), QPoint(2, 15));
    EXPECT_EQ(form.FotoImage()->size(), QSize(767, 563));
    const struct
    {
        QPoint at;
        QColor colour;
    } pixels[] = {
        {{2, 15}, Qt::red},
        {{768, 15}, Qt::blue},
        {{2, 577}, Qt::green},
        {{768, 577}, Qt::yellow},
        {{381, 292}, Qt::red},
        {{389, 292}, Qt::blue},
        {{381, 300}, Qt::green},
        {{389, 300}, Qt::yellow},
        // Not stretched to the full 576 lines: those would put the middle at 303.
        {{200, 301}, Qt::green},
    };
    for (const auto &p : pixels)
        EXPECT_TRUE(Near(shot.pixelColor(p.at), p.colour))
            << p.at.x() << "," << p.at.y() << " is " << shot.pixelColor(p.at).name().toStdString();
    // The frame stays around it.
    EXPECT_FALSE(Near(shot.pixelColor(0, 300), Qt::red));
    EXPECT_FALSE(Near(shot.pixelColor(0, 300), Qt::green));
}

TEST_F(FotoFormTest, ALargePhotoIsDecodedReducedToNoLessThanItsShownSize)
{
    const QByteArray jpeg = Encode(Quarters(4000, 3000), "JPEG", 80);
    EXPECT_EQ(FotoJpegSize(jpeg), QSize(4000, 3000));
    // An eighth would be 500 x 375, smaller than shown; a quarter is not.
    const QImage decoded = DecodeFotoJpeg(jpeg, QSize(768, 576));
    EXPECT_EQ(decoded.size(), QSize(1000, 750));
    EXPECT_TRUE(Near(decoded.pixelColor(10, 10), Qt::red));
    EXPECT_TRUE(Near(decoded.pixelColor(990, 740), Qt::yellow));
    EXPECT_EQ(DecodeFotoJpeg(jpeg, QSize(400, 300)).size(), QSize(500, 375));
    EXPECT_EQ(DecodeFotoJpeg(Encode(Quarters(64, 48), "JPEG")).size(), QSize(64, 48));

    TFotoForm form;
    form.LoadFoto(jpeg, QSize(1024, 768));
    EXPECT_EQ(form.Foto().size(), QSize(1000, 750));
    EXPECT_EQ(form.size(), QSize(772, 580));
}

// A JPEG whose frame header declares the given size.
QByteArray WithDeclaredSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    if (sof < 0)
        return QByteArray();
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

TEST_F(FotoFormTest, BytesThatAreNoWholeJpegPictureGiveAClearErrorAndLeaveTheWindowAsItWas)
{
    const QByteArray good = Encode(Quarters(384, 288), "JPEG");
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"text", QByteArrayLiteral("this is no picture"), "Not a JPEG file"},
        {"a bitmap", Encode(Quarters(40, 30), "BMP"), "Not a JPEG file"},
        {"the start marker only", QByteArrayLiteral("\xFF\xD8\xFF\xE0 photo"), ""},
        {"cut after the header", good.left(good.indexOf("\xFF\xDA") + 20), "Premature end"},
        {"cut in the middle", good.left(good.size() / 2), "Premature end"},
        {"a size no window needs", WithDeclaredSize(good, 65000, 65000), "too large"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFotoForm form;
        const QSize before = form.size();
        try {
            form.LoadFoto(c.bytes, QSize(1024, 768));
            ADD_FAILURE() << "no error";
        } catch (const TFotoError &error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.startsWith(u"The photo cannot be shown: "_s)) << error.what();
            EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << error.what();
        }
        EXPECT_TRUE(form.Foto().isNull());
        EXPECT_EQ(form.size(), before);
        EXPECT_EQ(form.windowTitle(), u"FotoForm"_s);
        EXPECT_TRUE(form.AlphaBlend());
    }
    // No bytes at all: the window opens empty at its own size.
    TFotoForm empty;
    const QSize before = empty.size();
    empty.LoadFoto(QByteArray(), QSize(1024, 768));
    EXPECT_TRUE(empty.Foto().isNull());
    EXPECT_EQ(empty.size(), before);
    EXPECT_TRUE(empty.windowTitle().isEmpty());
}

// The photo of an enterprise from the database, through the photo button's handler.
class FotoDatabaseTest : public test::DirectoryTest
{
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(FotoDatabaseTest, ThePhotoOfAnEnterpriseOpensModallyAndFreesItselfWhenClosed)
{
    const QImage picture = Quarters(300, 400);
    ExecWithBytes(u"update PRED_INFO set FOTO = :foto where GIS_PRED_CODE = 2"_s,
                  {{u"foto"_s, Encode(picture, "JPEG")}});
    EXPECT_EQ(TFotoForm::ReadFoto(*dm, 2).size(), Encode(picture, "JPEG").size());
    EXPECT_FALSE(dm->ibqPFoto.isActive());

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Higher than wide: three quarters of the screen's height, the width in proportion.
    const int shownHeight = screen.height() * 3 / 4;
    const QSize expected(300 * shownHeight / 400 + 4, shownHeight + 4);
    QSize seen;
    QPointer<TFotoForm> window;
    test::WhenModalShows<TFotoForm>("the photo window", [&](TFotoForm *form) {
        seen = form->size();
        window = form;
        form->close();
    });
    TFotoForm::ShowFoto(*dm, 2, nullptr);
    EXPECT_EQ(seen, expected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "freed when closed";
}

TEST_F(FotoDatabaseTest, ADamagedPhotoReachesThePanelsErrorReportAndNoWindowOpens)
{
    TDirectoryPanel panel(*data, *dm);
    QStringList errors;
    panel.ReportError = [&errors](const QString &message) { errors << message; };
    panel.ResGrid()->SetButtonPic(0, directorypictures::InfoButtonPicture());
    panel.ResGrid()->SetButtonPic(1, directorypictures::FotoButtonPicture());
    panel.resize(255, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.LoadStartList();
    // Enterprise 1 (Кафе «Ромашка») has a photo that is only a JPEG start marker.
    int cafe = -1;
    for (int i = 0; i < panel.ResGrid()->ItemCount(); ++i) {
        if (panel.ResGrid()->GetItem(i)->PredCode == 1)
            cafe = i;
    }
    ASSERT_GE(cafe, 0);
    ASSERT_TRUE(panel.ResGrid()->GetItem(cafe)->HasFoto);
    const TRect button = panel.ResGrid()->GetItem(cafe)->Rects[rrtFoto];
    const QPointF at(button.left + 3, (button.top + button.bottom) / 2);
    QWidget *list = panel.ResGrid();
    QMouseEvent move(QEvent::MouseMove, at, list->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(list, &release);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"The photo cannot be shown"_s)) << errors[0].toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TopLevelCount<TFotoForm>(), 0);
}

// --- Top banner ---

QByteArray Bitmap(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encode(image, "BMP");
}

class TopBannerTest : public test::DirectoryTest
{
protected:
    void SetUp() override
    {
        test::DirectoryTest::SetUp();
        image = std::make_unique<QLabel>();
        image->resize(TTopBanner::Width, TTopBanner::Height);
    }

    void SetBanners(const QList<std::pair<int, QByteArray>> &banners)
    {
        for (const auto &[code, bytes] : banners) {
            ExecWithBytes(u"update PRED_INFO set TOP_BANNER = :b where GIS_PRED_CODE = %1"_s.arg(code),
                          {{u"b"_s, bytes}});
        }
        Connect();
    }

    // The enterprises with a banner in the order the server gives them.
    std::vector<int> ServerOrder()
    {
        db::Query query(db.connection(), db.transaction());
        query.setSql(u"select gis_pred_code from pred_info where top_banner is not null"_s);
        query.open();
        std::vector<int> codes;
        for (bool more = query.first(); more; more = query.next())
            codes.push_back(static_cast<int>(query.field(0).asInt()));
        return codes;
    }

    QColor Shown() const { return image->pixmap().toImage().pixelColor(100, 20); }

    std::unique_ptr<QLabel> image;
};

TEST_F(TopBannerTest, ThreeBannersRotateFromTheSecondOnTheTimersTicks)
{
    const std::map<int, QColor> colours{{1, Qt::red}, {2, Qt::green}, {8, Qt::blue}};
    SetBanners(
        {{1, Bitmap(248, 43, Qt::red)}, {2, Bitmap(248, 43, Qt::green)}, {8, Bitmap(248, 43, Qt::blue)}});
    const std::vector<int> order = ServerOrder();
    ASSERT_EQ(order.size(), 3u);

    TTopBanner banner(*dm, image.get());
    EXPECT_EQ(banner.Timer(), nullptr);
    banner.NextTopBanner();
    ASSERT_NE(banner.Timer(), nullptr);
    EXPECT_EQ(banner.Timer()->interval(), 5000);
    EXPECT_TRUE(banner.Timer()->isActive());
    EXPECT_TRUE(dm->ibqTopBanner.isActive());
    // 2, 3, 1, 2, 3 of the server's order.
    for (const size_t expected : {1u, 2u, 0u, 1u, 2u}) {
        EXPECT_EQ(banner.BannerPredCode(), order[expected]);
        EXPECT_EQ(Shown(), colours.at(order[expected]));
        Tick(banner.Timer());
    }
    EXPECT_TRUE(dm->ibqTopBanner.isActive()) << "the query stays open";
}

TEST_F(TopBannerTest, OneBannerIsShownAtEveryTick)
{
    SetBanners({{2, Bitmap(248, 43, Qt::green)}});
    TTopBanner banner(*dm, image.get());
    banner.NextTopBanner();
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(banner.BannerPredCode(), 2);
        EXPECT_EQ(Shown(), QColor(Qt::green));
        image->clear();
        Tick(banner.Timer());
    }
}

TEST_F(TopBannerTest, NoBannersLeaveThePlaceAsItIs)
{
    TTopBanner banner(*dm, image.get());
    banner.NextTopBanner();
    EXPECT_TRUE(image->pixmap().isNull());
    EXPECT_EQ(banner.BannerPredCode(), 0);
    EXPECT_TRUE(banner.Timer()->isActive());
}

// Banners are cut to the place from their top-left corner; a smaller one leaves white around it,
// not the one before; one that is not a bitmap leaves the place blank.
TEST_F(TopBannerTest, BannersAreCutToThePlaceAndABadOneShowsNothing)
{
    QImage large(300, 60, QImage::Format_RGB32);
    large.fill(Qt::red);
    QPainter(&large).fillRect(247, 42, 53, 18, Qt::blue); // beyond the place from (247, 42) on
    QImage truncated = large;
    SetBanners({{1, Encode(large, "BMP")},
                {2, Bitmap(100, 20, Qt::green)},
                {3, Encode(truncated, "BMP").left(200)},
                {8, QByteArrayLiteral("no picture at all")}});
    std::map<int, int> step; // enterprise -> its place in the rotation
    TTopBanner banner(*dm, image.get());
    banner.NextTopBanner();
    for (int i = 0; i < 4; ++i) {
        const QImage shown = image->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(248, 43));
        switch (banner.BannerPredCode()) {
        case 1:
            EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
            EXPECT_EQ(shown.pixelColor(246, 41), QColor(Qt::red));
            EXPECT_EQ(shown.pixelColor(247, 42), QColor(Qt::blue));
            break;
        case 2:
            EXPECT_EQ(shown.pixelColor(99, 19), QColor(Qt::green));
            EXPECT_EQ(shown.pixelColor(100, 19), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(99, 20), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(240, 40), QColor(Qt::white));
            break;
        default:
            EXPECT_EQ(shown,
                      [] {
                          QImage white(248, 43, QImage::Format_RGB32);
                          white.fill(Qt::white);
                          return white;
                      }())
                << "enterprise " << banner.BannerPredCode();
            break;
        }
        ++step[banner.BannerPredCode()];
        Tick(banner.Timer());
    }
    EXPECT_EQ(step.size(), 4u);
}

// --- Ticker line ---

// The ticker's steps on a real picture of the strip.
class HurringStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<TMapView>();
        line = new THurringLine(*view);
    }

    // One step on a fresh white strip of width x 14; the columns that hold dark pixels.
    std::vector<int> StepColumns(int width)
    {
        QImage strip(width, THurringLine::Height, QImage::Format_RGB32);
        strip.fill(Qt::gray);
        QPainter painter(&strip);
        line->Step(painter, width, strip.height());
        painter.end();
        last = strip;
        std::vector<int> columns;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < strip.height(); ++y) {
                if (qGray(strip.pixel(x, y)) < 128) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }

    std::unique_ptr<TMapView> view;
    THurringLine *line = nullptr;
    QImage last;
};

TEST_F(HurringStepTest, ANarrowTextIsDrawnTwiceSideBySideAndStartsOverAfterItsWidth)
{
    line->SetHurringText(u"II"_s);
    std::vector<int> columns = StepColumns(200);
    const int width = line->HurringWidth();
    ASSERT_GT(width, 0);
    ASSERT_LT(2 * width, 200);
    EXPECT_EQ(line->HurringPos(), -1);
    // Both copies: dark columns in the first copy's cell and in the one after it.
    const auto within = [&columns](int from, int to) {
        return std::count_if(columns.begin(), columns.end(),
                             [from, to](int x) { return x >= from && x < to; });
    };
    EXPECT_GT(within(0, width), 0);
    EXPECT_EQ(within(width, 2 * width), within(0, width));
    EXPECT_EQ(within(2 * width, 200), 0);
    // The strip is white where no text is, its last column and line too.
    EXPECT_EQ(last.pixelColor(199, 5), QColor(Qt::white));
    EXPECT_EQ(last.pixelColor(150, 13), QColor(Qt::white));

    // One pixel to the left per step. After the whole width the first copy has left the strip and
    // the second stands where the first began; the step after that draws it once more and starts
    // the offset over at 0, from which the next step moves on by one as always.
    const std::vector<int> first = columns;
    std::vector<int> firstCopy;
    std::copy_if(first.begin(), first.end(), std::back_inserter(firstCopy),
                 [width](int x) { return x < width; });
    std::vector<int> oneOn;
    for (int step = 1; step <= width; ++step) {
        columns = StepColumns(200);
        EXPECT_EQ(line->HurringPos(), -step - 1);
        if (step == 1)
            oneOn = columns;
    }
    ASSERT_FALSE(oneOn.empty());
    EXPECT_EQ(oneOn.front(), first.front() - 1);
    EXPECT_EQ(columns, firstCopy);
    StepColumns(200);
    EXPECT_EQ(line->HurringPos(), -1);
    EXPECT_EQ(StepColumns(200), oneOn);
    EXPECT_EQ(line->HurringPos(), -2);
}

TEST_F(HurringStepTest, AWideTextGetsItsSecondCopyOnceItsEndHasComeIntoView)
{
    constexpr int W = 100;
    line->SetHurringText(QString(60, u'W'));
    StepColumns(W);
    const QImage start = last; // the text from x 0
    const int width = line->HurringWidth();
    ASSERT_GT(width, 3 * W);
    // Up to offset -(width - W) the text's end has not come into view: a single copy.
    while (line->HurringPos() > -(width - W))
        StepColumns(W);
    const QImage single = last;
    EXPECT_NE(single.copy(W - 30, 0, 29, THurringLine::Height - 1),
              start.copy(0, 0, 29, THurringLine::Height - 1));
    // 30 steps further the second copy starts at x = W - 30 and shows the text's beginning there,
    // clipped before the strip's last column.
    while (line->HurringPos() > -(width - W) - 30)
        StepColumns(W);
    StepColumns(W);
    EXPECT_EQ(last.copy(W - 30, 0, 29, THurringLine::Height - 1),
              start.copy(0, 0, 29, THurringLine::Height - 1));
    EXPECT_EQ(last.pixelColor(W - 1, 5), QColor(Qt::white));
    // Changing the text measures it again and starts it over.
    line->SetHurringText(u"II"_s);
    EXPECT_EQ(line->HurringWidth(), 0);
    EXPECT_EQ(line->HurringPos(), 0);
}

// --- Selection window ---

class SelObjFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto &[code, layer] : {std::pair{19, 19}, {3001, 30}, {6001, 6}, {3701, 37}}) {
            std::unique_ptr<TGisObject> object;
            if (layer == 37)
                object = std::make_unique<TGisOst>(&project);
            else if (layer == 6)
                object = std::make_unique<TGisUlica>(&project);
            else
                object = std::make_unique<TGisPoly>(&project);
            object->SetCode(code);
            object->SetLayerCode(layer);
            object->AddPoint(TGisPoint{1000.0, 2000.0 + code});
            objects[code] = object.get();
            project.SetObject(-1, std::move(object));
        }
        setup.InfoButton = directorypictures::InfoButtonPicture();
        setup.FotoButton = directorypictures::FotoButtonPicture();
        setup.GoTo = [this](const TGisResultRec &row) { shown.push_back(row.ObjCode); };
    }

    void TearDown() override
    {
        if (TSelObjForm *form = TSelObjForm::Instance())
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<int> Codes(const TGisObjList &list) const
    {
        std::vector<int> codes;
        for (const TGisResultRec &row : list.Items())
            codes.push_back(row.ObjCode);
        return codes;
    }

    void Pick(std::initializer_list<int> codes)
    {
        project.FoundObjects().clear();
        for (const int code : codes) {
            objects.at(code)->SetSelected(true);
            project.FoundObjects().push_back(objects.at(code));
        }
    }

    TGisProject project;
    std::map<int, TGisObject *> objects;
    TSelObjSetup setup;
    std::vector<int> shown;
};

TEST_F(SelObjFormTest, ThereIsOneAlwaysOnTopWindowWhichPickingFillsAgain)
{
    EXPECT_EQ(ShowSelectedObjects(nullptr, setup, nullptr), nullptr) << "nothing without a project";
    // Picked against the list's order.
    const bool stopFirst = CompareObjects(objects[3701], objects[3001], TGisLanguage::Russian) < 0;
    const std::vector<int> sorted = stopFirst ? std::vector<int>{3701, 3001} : std::vector<int>{3001, 3701};
    Pick({sorted[1], sorted[0]});
    TSelObjForm *form = ShowSelectedObjects(&project, setup, nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TSelObjForm::Instance(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->windowTitle(), u"Выбранные объекты"_s);
    EXPECT_EQ(form->width(), 171);
    EXPECT_EQ(form->CaptionHeight(), 13);
    EXPECT_EQ(form->ResGrid()->Color(), RgbColor(240, 255, 243));
    EXPECT_FALSE(form->ResGrid()->ImgList().has_value());
    EXPECT_EQ(form->ResGrid()->ButtonPic(1).size(), directorypictures::FotoButtonPicture().size());
    // Sorted for the list, and the map selection cleared.
    EXPECT_EQ(Codes(*form->ResGrid()), sorted);
    EXPECT_FALSE(objects[3701]->Selected());

    // A second pick fills the same window.
    Pick({19});
    EXPECT_EQ(ShowSelectedObjects(&project, setup, nullptr), form);
    EXPECT_EQ(Codes(*form->ResGrid()), std::vector<int>{19});
    EXPECT_EQ(TopLevelCount<TSelObjForm>(), 1);

    // Enter shows the row on the map through the main window.
    form->ResGrid()->setFocus();
    QTest::keyClick(form->ResGrid(), Qt::Key_Return);
    EXPECT_EQ(shown, std::vector<int>{19});

    // Closed, it is gone at once; the next pick makes a new one.
    QPointer<TSelObjForm> closed(form);
    form->close();
    EXPECT_EQ(TSelObjForm::Instance(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "freed when closed";
    Pick({3001});
    TSelObjForm *again = ShowSelectedObjects(&project, setup, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Codes(*again->ResGrid()), std::vector<int>{3001});
    EXPECT_EQ(TopLevelCount<TSelObjForm>(), 1);
}

TEST_F(SelObjFormTest, PickingOnlyStreetsOrNothingClosesTheWindow)
{
    for (const std::vector<int> &picked : {std::vector<int>{6001}, std::vector<int>{}}) {
        Pick({3001});
        ASSERT_NE(ShowSelectedObjects(&project, setup, nullptr), nullptr);
        project.FoundObjects().clear();
        for (const int code : picked)
            project.FoundObjects().push_back(objects.at(code));
        EXPECT_EQ(ShowSelectedObjects(&project, setup, nullptr), nullptr);
        EXPECT_EQ(TSelObjForm::Instance(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TopLevelCount<TSelObjForm>(), 0);
    }
    // Only streets and no window yet: none is made.
    Pick({6001});
    EXPECT_EQ(ShowSelectedObjects(&project, setup, nullptr), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TopLevelCount<TSelObjForm>(), 0);
}

} // namespace

// A header that declares more pixel data than 64 bits can count (width and height near 2^31, 65 535
// bits a pixel) is a bitmap cut short: nothing is drawn, and nothing overflows on the way.
TEST(TopBannerBitmap, AHugeDeclaredSizeIsCutShort)
{
    QByteArray header(54, '\0');
    const auto put = [&header](int at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 0x7FFFFFFF, 4);
    put(22, 0x7FFFFFFF, 4);
    put(26, 1, 2);
    put(28, 0xFFFF, 2);
    QImage picture(248, 43, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_FALSE(TTopBanner::DrawBanner(picture, header));
}

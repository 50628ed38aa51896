#include "base/Cp1251.h"
#include "map/GisLayers.h"
#include "map/GisPointsText.h"
#include "tests/app/MainFormFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using apptest::MainFormTest;

// A triangle of the user's own in an empty corner of the test city, before the offset moves it.
const TGisPointArray Triangle = {MakePoint(2100, 1950), MakePoint(2400, 1950), MakePoint(2100, 2350)};
constexpr double OffsetVertical = -100;
constexpr double OffsetHorizontal = 50;

TGisPoint Moved(const TGisPoint &p)
{
    return MakePoint(p.X + OffsetVertical, p.Y + OffsetHorizontal);
}

// The main window started in a folder of its own that holds "user.dat".
class UserDataFormTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        former = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QFile file(dir.filePath(QStringLiteral("user.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A red pen 4 pixels wide, a clear brush; a damaged line in the middle.
        const QString lines[] = {
            QStringLiteral("# Наши места,"),
            QStringLiteral("$,250,Наши места,1,,4,255,0,0,1"),
            QStringLiteral("@,%1,%2").arg(OffsetVertical).arg(OffsetHorizontal),
            QStringLiteral("*,0,Склад,owner,us,") + EncodePointsText(Triangle),
            QStringLiteral("*,0,Испорчено,ABCDEF"),
        };
        for (const QString &line : lines)
            file.write(EncodeCp1251(line) + "\r\n");
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        QDir::setCurrent(former);
    }

    // The pixel of MapBuffer in the middle of the triangle's first (moved) edge.
    QRgb EdgePixel() const
    {
        const TGisPoint a = Moved(Triangle[0]);
        const TGisPoint b = Moved(Triangle[1]);
        const QPoint p = View()->MapToScreen(MakePoint((a.X + b.X) / 2, (a.Y + b.Y) / 2));
        return View()->MapBuffer().pixel(p);
    }

    void ShowTheTriangle()
    {
        ShowAtDesignSize();
        View()->SetScale(5000);
        View()->SetCenter(Moved(Triangle[0]));
        View()->RedrawMap();
    }

    QString former;
};

TEST_F(UserDataFormTest, TheUserLayerShowsOnTheMapInItsOwnStyle)
{
    WriteSetting(SettingKey::LoadUserDat, QStringLiteral("1"));
    CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(form->UserLayerCode(), 250);
    ASSERT_TRUE(View()->UserLayerCode);
    EXPECT_EQ(View()->UserLayerCode(), 250);
    const TGisLayer *layer = Project()->Layers().FindLayer(250);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Count(), 1) << "the damaged object line is skipped";
    EXPECT_EQ(layer->Object(0)->Caption(), QStringLiteral("Склад"));

    ShowTheTriangle();
    const QRgb edge = EdgePixel();
    EXPECT_GT(qRed(edge), 200);
    EXPECT_LT(qGreen(edge), 60);
    EXPECT_LT(qBlue(edge), 60);
    // Inside, the clear brush leaves the map's ground.
    const QPoint inside = View()->MapToScreen(Moved(MakePoint(2180, 2030)));
    EXPECT_EQ(View()->MapBuffer().pixel(inside), TMapView::BackgroundColor.rgb());

    // The clipboard watcher finds the object by the point text of its (moved) points.
    TGisPointArray moved;
    for (const TGisPoint &p : Triangle)
        moved.push_back(Moved(p));
    View()->SetCenter(MakePoint(4000, 2000));
    QGuiApplication::clipboard()->setText(EncodePointsText(moved));
    View()->WatchClipboard(QTime(12, 30, 0));
    EXPECT_TRUE(layer->Object(0)->Selected());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(UserDataFormTest, WithoutLoadUserDatTheFileIsNotRead)
{
    WriteSetting(SettingKey::LoadUserDat, QStringLiteral("yes"));
    CreateForm();
    EXPECT_EQ(form->UserLayerCode(), -1);
    EXPECT_EQ(Project()->Layers().FindLayer(250), nullptr);
    ShowTheTriangle();
    const QRgb edge = EdgePixel();
    EXPECT_FALSE(qRed(edge) > 200 && qGreen(edge) < 60 && qBlue(edge) < 60);
}

} // namespace

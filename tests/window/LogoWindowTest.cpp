// A logo dragged with real X input in the real main window keeps its place from start to start.

#include "WindowFixture.h"
#include "tests/app/LogoCity.h"
#include "view/GisLogos.h"
#include "view/ViewRec.h"

namespace {

using wintest::RealMainWindowTest;
using wintest::WaitUntil;

// Builds the base city plus a logo table for the drag test, and gives short helpers to read the
// logo layer and set the view.
class LogoWindowTest : public RealMainWindowTest
{
protected:
    // The fixture's own city is written first, then the logo table made from the city's logo
    // pictures, so both logos exist when the window opens.
    void WriteCity(test::TempDatabase &target) override
    {
        RealMainWindowTest::WriteCity(target);
        apptest::WriteLogoTable(target, logotest::OwnPictures(apptest::CityLogos()));
    }

    // Null until the view's logo layer is a TGisLogos, which the waits below check before they
    // count logos.
    TGisLogos *Logos() const { return dynamic_cast<TGisLogos *>(View()->Logos()); }

    // Scale and centre are set while the project is busy, and the map is redrawn once afterwards.
    void ShowAt(double scale, const TGisPoint &centre)
    {
        Project()->SetBusy(true);
        View()->SetScale(scale);
        View()->SetCenter(centre);
        Project()->SetBusy(false);
        View()->RedrawMap();
    }
};

TEST_F(LogoWindowTest, ALogoDraggedWithRealInputKeepsItsPlaceAfterARestart)
{
    Open();
    ShowAt(10000, apptest::kFirstLogoAt);
    ASSERT_TRUE(WaitUntil([this] { return Logos() && Logos()->Count() == 2; }));
    const TGisLogo &logo = *Logos()->GetLogo(0);
    const QRect before = Logos()->LogoRect(logo);
    // Map units per screen pixel are taken before the drag, to turn the pixel offset into the
    // expected map shift.
    const double perPixelH = View()->Viewport().UnitsPerPixelH();
    const double perPixelV = View()->Viewport().UnitsPerPixelV();
    const TGisPoint origin = View()->ViewOrigin();

    // 40 pixels right and 24 up, a little over 120 metres at 1:10000.
    const QPoint by(40, -24);
    wintest::DragBy(Global(View()->PaintBoxMain(), before.topLeft() + QPoint(12, 12)), by);
    ASSERT_TRUE(WaitUntil([&] { return Logos()->LogoRect(logo).topLeft() == before.topLeft() + by; }))
        << "the logo is at (" << Logos()->LogoRect(logo).x() << ", " << Logos()->LogoRect(logo).y() << ")";
    const TGisPoint dragged = logo.Position;
    // The expectations pair the 24 pixels up with X and the 40 pixels right with Y, so the map's X
    // runs up the screen and its Y runs to the right.
    EXPECT_NEAR(dragged.X, apptest::kFirstLogoAt.X + 24 * perPixelV, 1e-6);
    EXPECT_NEAR(dragged.Y, apptest::kFirstLogoAt.Y + 40 * perPixelH, 1e-6);
    // The drag moved the logo, not the map: the view origin must be exactly unchanged.
    EXPECT_EQ(View()->ViewOrigin().X, origin.X) << "the map stayed";
    EXPECT_EQ(View()->ViewOrigin().Y, origin.Y);

    // The picture is where the logo went.
    QImage shown = View()->PaintBoxMain()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = apptest::CityLogos()[0].picture;
    const QPoint corner = before.topLeft() + by;
    // The moved corner must be fixed red, and the inner points must match the source picture at
    // the same offsets.
    EXPECT_EQ(shown.pixel(corner), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(corner + QPoint(3, 3)), picture.pixel(3, 3));
    EXPECT_EQ(shown.pixel(corner + QPoint(60, 36)), picture.pixel(60, 36));

    form->close();
    // Closing and destroying the form stores the logo's place. It is read back from the settings
    // and decoded, with half a unit of tolerance.
    form.reset();
    const TGisPoint saved = DecodeViewRec(ParseViewRecText(ReadSetting(QStringLiteral("L4742"))));
    EXPECT_NEAR(saved.X, dragged.X, 0.5);
    EXPECT_NEAR(saved.Y, dragged.Y, 0.5);

    Open();
    ShowAt(10000, apptest::kFirstLogoAt);
    ASSERT_TRUE(WaitUntil([this] { return Logos() && Logos()->Count() == 2; }));
    // After the restart, the loaded position must equal the stored one exactly, and the picture
    // must be drawn where that point lands on screen.
    EXPECT_EQ(Logos()->GetLogo(0)->Position.X, saved.X);
    EXPECT_EQ(Logos()->GetLogo(0)->Position.Y, saved.Y);
    shown = View()->PaintBoxMain()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint again = View()->MapToScreen(saved);
    EXPECT_EQ(shown.pixel(again + QPoint(3, 3)), picture.pixel(3, 3));
}

} // namespace

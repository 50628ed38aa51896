// The logos in the main window: read from the database's logo table, hidden and shown by their
// command, kept from loading by "NOTLOADLOGOS", their places written when the window goes.

#include "LogoCity.h"
#include "MainFormFixture.h"
#include "view/GisLogos.h"
#include "view/ViewRec.h"

namespace {

using namespace apptest;

// Fixture whose database holds the base city plus a logo table. The table is built from the
// pictures of CityLogos(), so FirstLogoShown can compare the screen against the same images that
// were stored.
class MainFormLogosTest : public MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        MainFormTest::WriteCity(target);
        // The base city is written first, so the logo table goes into a complete city database.
        WriteLogoTable(target, logotest::OwnPictures(CityLogos()));
    }

    // Returns null if the view's logo layer is not a TGisLogos. The first test asserts it is not
    // null before it uses it.
    TGisLogos *Logos() const { return dynamic_cast<TGisLogos *>(View()->Logos()); }

    // The view at that scale over the first logo's enterprise, as the paint box shows it.
    QImage ShowFirstLogoAt(double scale)
    {
        // The scale and the centre are set while the project is marked busy. RedrawMap then paints
        // once with both in place, and the paint box is grabbed from that paint.
        Project()->SetBusy(true);
        View()->SetScale(scale);
        View()->SetCenter(kFirstLogoAt);
        Project()->SetBusy(false);
        View()->RedrawMap();
        // The grab is converted to RGB32 so its pixels compare directly with the qRgb and picture
        // values in FirstLogoShown.
        return View()->PaintBoxMain()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The picture of the first logo shows at its enterprise.
    bool FirstLogoShown(const QImage &shown) const
    {
        // The check needs pure red at the enterprise's screen point itself. It also needs the
        // picture's own pixels at offsets (3, 3) and (60, 36) from that point, so the picture must
        // be drawn with its top-left corner there.
        const QPoint corner = View()->MapToScreen(kFirstLogoAt);
        const QImage picture = CityLogos()[0].picture;
        return shown.pixel(corner) == qRgb(255, 0, 0) &&
               shown.pixel(corner + QPoint(3, 3)) == picture.pixel(3, 3) &&
               shown.pixel(corner + QPoint(60, 36)) == picture.pixel(60, 36);
    }
};

TEST_F(MainFormLogosTest, TheLogoTableLoadsAtLargeScalesAndTheCommandHidesAndShowsTheLogos)
{
    CreateForm();
    ShowAtDesignSize();
    ASSERT_NE(Logos(), nullptr);
    QAction *action = Action(u"Action_Logos_Switch");
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isCheckable());
    EXPECT_EQ(action->text(), QStringLiteral("Скрыть логотипы"));

    // At scale 20000 the layer stays empty. At 10000 it holds both logos in table order, so the
    // scale at which logos load lies between these two values.
    ShowFirstLogoAt(20000);
    EXPECT_EQ(Logos()->Count(), 0);
    EXPECT_TRUE(FirstLogoShown(ShowFirstLogoAt(10000)));
    ASSERT_EQ(Logos()->Count(), 2);
    EXPECT_EQ(Logos()->GetLogo(0)->LogoCode, kFirstLogoCode);
    EXPECT_EQ(Logos()->GetLogo(1)->LogoCode, kSecondLogoCode);

    // Hiding leaves the loaded logos alone and only stops them from being drawn. The caption swaps
    // each time, and showing draws the first logo again.
    action->trigger();
    EXPECT_TRUE(View()->LogosHidden());
    EXPECT_EQ(action->text(), QStringLiteral("Показать логотипы"));
    EXPECT_FALSE(FirstLogoShown(ShowFirstLogoAt(10000)));
    action->trigger();
    EXPECT_FALSE(View()->LogosHidden());
    EXPECT_EQ(action->text(), QStringLiteral("Скрыть логотипы"));
    EXPECT_TRUE(FirstLogoShown(ShowFirstLogoAt(10000)));
}

TEST_F(MainFormLogosTest, WithNotLoadLogosTheSwitchOnlyChangesItsCaption)
{
    WriteSetting(SettingKey::NotLoadLogos, QStringLiteral("1"));
    CreateForm();
    ShowAtDesignSize();
    QAction *action = Action(u"Action_Logos_Switch");
    EXPECT_FALSE(FirstLogoShown(ShowFirstLogoAt(10000)));
    EXPECT_EQ(Logos()->Count(), 0);
    action->trigger();
    EXPECT_EQ(action->text(), QStringLiteral("Показать логотипы"));
    action->trigger();
    EXPECT_EQ(action->text(), QStringLiteral("Скрыть логотипы"));
    EXPECT_FALSE(FirstLogoShown(ShowFirstLogoAt(10000)));
    EXPECT_EQ(Logos()->Count(), 0);
    // Destroying the window is when logo places are written, as the last test shows. With no logos
    // loaded, nothing is written under the first logo's key.
    form.reset();
    EXPECT_TRUE(ReadSetting(QStringLiteral("L4742")).isEmpty());
}

TEST_F(MainFormLogosTest, EveryLogoPlaceIsWrittenWhenTheWindowGoesAndReadAtTheNextStart)
{
    const TGisPoint placed = MakePoint(4550, 1700);
    // A place for the second logo is stored before start-up, with scale 10000 in the record.
    WriteSetting(QStringLiteral("L15"), ViewRecText(EncodeViewRec(placed, 10000)));
    CreateForm();
    ShowAtDesignSize();
    ShowFirstLogoAt(5000);
    ASSERT_EQ(Logos()->Count(), 2);
    // Each record read back carries 5000, the scale in use when the window went, including L15,
    // whose earlier record held 10000.
    form.reset();
    for (const auto &[key, point] :
         {std::pair{QStringLiteral("L4742"), kFirstLogoAt}, std::pair{QStringLiteral("L15"), placed}}) {
        SCOPED_TRACE(key.toStdString());
        const TViewRec rec = ParseViewRecText(ReadSetting(key));
        EXPECT_EQ(DecodeViewRec(rec).X, point.X);
        EXPECT_EQ(DecodeViewRec(rec).Y, point.Y);
        EXPECT_EQ(ViewRecValue(rec), 5000);
    }
    CreateForm();
    ShowAtDesignSize();
    ShowFirstLogoAt(10000);
    ASSERT_EQ(Logos()->Count(), 2);
    // The new window takes the second logo's position from L15, not from anywhere else.
    EXPECT_EQ(Logos()->GetLogo(1)->Position.X, placed.X);
    EXPECT_EQ(Logos()->GetLogo(1)->Position.Y, placed.Y);
}

} // namespace

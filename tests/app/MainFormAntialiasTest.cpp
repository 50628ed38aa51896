#include "MainFormFixture.h"
#include "map/GisGeometry.h"
#include "view/MiniMapForm.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <vector>

using namespace apptest;

namespace {

// The test city with one more street, nameless (so no label is written near it) and slanted.
class MainFormAntialiasTest : public MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        test::MapDatabaseBuilder city = SmallCity();
        city.AddObject(11, 6, {{3800, 1200}, {3000, 2200}});
        city.Write(target.connection());
    }

    // The colours a paint with hard edges can give: the background and every style's pen and
    // brush colour, and the red of selected objects.
    std::vector<QColor> StyleColours() const
    {
        std::vector<QColor> colours{Project()->BackgroundColor(), QColor(255, 0, 0)};
        for (int i = 0; i < Project()->StyleCount(); ++i) {
            colours.push_back(Project()->StyleAt(i).Pen.color());
            colours.push_back(Project()->StyleAt(i).Brush.color());
        }
        return colours;
    }

    // Pixels of the picture's area in none of the style colours.
    int BlendedPixels(const QImage &picture, const QRect &area) const
    {
        const std::vector<QColor> allowed = StyleColours();
        int count = 0;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += std::find(allowed.begin(), allowed.end(), picture.pixelColor(x, y)) == allowed.end();
        return count;
    }

    // Around the middle of the slanted street in MapBuffer.
    QRect StreetMiddle() const
    {
        const QPoint middle = View()->Viewport().MapToScreen(MakePoint(3400, 1700));
        return QRect(middle - QPoint(15, 15), QSize(31, 31));
    }

    QString StoredFlag() const { return ReadSetting(SettingKey::Antialias); }
};

TEST_F(MainFormAntialiasTest, ViewMenuItemTogglesTheSmoothMapAndKeepsTheSetting)
{
    CreateForm();
    ShowAtDesignSize();
    QAction *smooth = Action(u"Action_Map_Antialias");
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(smooth->text(), QStringLiteral("Сглаживание"));
    EXPECT_TRUE(smooth->isCheckable());
    EXPECT_FALSE(smooth->isChecked());
    const QList<QAction *> menus = form->ActionMainMenuBar1()->actions();
    const auto viewMenu =
        std::find_if(menus.begin(), menus.end(), [](const QAction *menu) { return menu->text() == u"Вид"; });
    ASSERT_NE(viewMenu, menus.end());
    EXPECT_TRUE((*viewMenu)->menu()->actions().contains(smooth));

    // Off at first: only the styles' own colours around the street.
    ASSERT_TRUE(View()->MapBuffer().rect().contains(StreetMiddle()));
    EXPECT_EQ(BlendedPixels(View()->MapBuffer(), StreetMiddle()), 0);
    EXPECT_EQ(BlendedPixels(View()->Thumbnail(), View()->Thumbnail().rect()), 0);
    const QImage before = View()->MapBuffer().copy();

    // On: the map is painted again at once with smooth edges, the mini-map's picture too.
    smooth->trigger();
    EXPECT_TRUE(smooth->isChecked());
    EXPECT_TRUE(View()->Antialiased());
    EXPECT_GT(BlendedPixels(View()->MapBuffer(), StreetMiddle()), 20);
    EXPECT_GT(BlendedPixels(View()->Thumbnail(), View()->Thumbnail().rect()), 0);
    EXPECT_EQ(StoredFlag(), QStringLiteral("1"));

    // Off again: the very picture of before.
    smooth->trigger();
    EXPECT_FALSE(smooth->isChecked());
    EXPECT_FALSE(View()->Antialiased());
    EXPECT_EQ(View()->MapBuffer(), before);
    EXPECT_EQ(BlendedPixels(View()->Thumbnail(), View()->Thumbnail().rect()), 0);
    EXPECT_EQ(StoredFlag(), QStringLiteral("0"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The setting is read at start: "1" opens the window with the smooth map and the item checked;
// anything else keeps the hard edges.
TEST_F(MainFormAntialiasTest, StartsAsTheSettingSays)
{
    const struct
    {
        const char *stored;
        bool smooth;
    } cases[] = {{"1", true}, {"0", false}, {"yes", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSetting(SettingKey::Antialias, QString::fromUtf8(c.stored));
        CreateForm();
        ShowAtDesignSize();
        EXPECT_EQ(Action(u"Action_Map_Antialias")->isChecked(), c.smooth);
        EXPECT_EQ(View()->Antialiased(), c.smooth);
        const int blended = BlendedPixels(View()->MapBuffer(), StreetMiddle());
        if (c.smooth) {
            EXPECT_GT(blended, 20);
        } else {
            EXPECT_EQ(blended, 0);
        }
        form.reset();
    }
}

} // namespace

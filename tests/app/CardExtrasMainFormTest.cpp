// The card extras as the main window starts them: the ticker line over the map and the top banner.

#include "MainFormFixture.h"
#include "directory/DirectoryPanel.h"
#include "directory/HurringLine.h"
#include "directory/TopBanner.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTimerEvent>

namespace {

using namespace Qt::StringLiterals;

// Counts the paint events of a widget and keeps their regions.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        }
        return false;
    }
};

class CardExtrasMainFormTest : public apptest::MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        apptest::SmallCity().Write(target.connection());
        target.execute(QStringList{
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (1, 'Кафе «Ромашка»')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME) values (2, 'Аптека № 5')"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, HURRING_LINE) values (1, 1, 'Скидки в кафе')"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, HURRING_LINE) values (2, 0, 'Аптека')"_s,
        });
    }

    static void Tick(QTimer *timer)
    {
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }

    // Lets pending paints and layouts happen.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(CardExtrasMainFormTest, TheTickerRunsOverTheMapsBottomEdgeAndRepaintsItsStripAlone)
{
    CreateForm();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ShowAtDesignSize();
    THurringLine *line = form->HurringLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->HurringText(), u"Скидки в кафе  ***  Аптека  ***  "_s);
    EXPECT_EQ(line->Timer()->interval(), 12);
    EXPECT_TRUE(line->Timer()->isActive());
    QWidget *box = View()->PaintBoxMain();
    EXPECT_EQ(line->parentWidget(), box->parentWidget());
    const auto placed = [box] {
        return QRect(box->x() + 1, box->y() + box->height() - THurringLine::Height + 1, box->width() - 1,
                     THurringLine::Height);
    };
    EXPECT_EQ(line->geometry(), placed());
    EXPECT_TRUE(line->isVisible());

    // The ticks: each paints the strip and nothing else; the map is not painted once.
    Settle();
    line->Timer()->stop(); // the test's ticks only
    line->Timer()->start(60000);
    PaintRecorder map(box);
    PaintRecorder strip(line);
    const int before = line->HurringPos();
    for (int tick = 0; tick < 25; ++tick) {
        Tick(line->Timer());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(strip.count, 25);
    // The whole strip as far as it shows: its last line lies below the map pane.
    EXPECT_EQ(line->visibleRegion(), QRegion(0, 0, line->width(), THurringLine::Height - 1));
    for (const QRegion &region : strip.regions)
        EXPECT_EQ(region, line->visibleRegion());
    EXPECT_EQ(line->HurringPos(), before - 25);

    // While the map project is busy the ticker stands still.
    {
        TGisBusyGuard busy(*Project());
        for (int tick = 0; tick < 5; ++tick)
            Tick(line->Timer());
        EXPECT_EQ(line->HurringPos(), before - 25);
        EXPECT_EQ(strip.count, 25);
    }
    Tick(line->Timer());
    EXPECT_EQ(line->HurringPos(), before - 26);

    // The strip follows the map's size.
    form->resize(form->width() + 40, form->height() + 30);
    Settle();
    EXPECT_EQ(line->geometry(), placed());
}

TEST_F(CardExtrasMainFormTest, TheBannerRotationStartsWithTheWindowAndTheStartListFillsTheList)
{
    CreateForm();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    TTopBanner *banner = form->TopBanner();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->Timer(), nullptr);
    EXPECT_TRUE(banner->Timer()->isActive());
    EXPECT_EQ(banner->Timer()->interval(), 5000);
    EXPECT_TRUE(dm->ibqTopBanner.isActive());
    EXPECT_TRUE(form->DirectoryPanel()->ImageTopBaner()->pixmap().isNull()) << "no banners: the place stays";
    EXPECT_EQ(form->DirectoryPanel()->ImageTopBaner()->geometry(), QRect(7, 0, 248, 43));

    TGisObjList *list = form->DirectoryPanel()->ResGrid();
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->GetItem(0)->Name, u"Кафе «Ромашка»"_s);
    EXPECT_FALSE(dm->ibqStList.isActive());
}

} // namespace

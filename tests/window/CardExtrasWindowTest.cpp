// The card extras in the real main window over the small demo city, with real X input: the start
// list, the photo window opened from a card, the selection window on top, the banner and the
// ticker on their timers.

#include "WindowFixture.h"
#include "db/Query.h"
#include "directory/DirectoryPanel.h"
#include "directory/FotoForm.h"
#include "directory/HurringLine.h"
#include "directory/SelObjForm.h"
#include "directory/TopBanner.h"
#include "map/GisObject.h"
#include "tests/support/ModalWait.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimerEvent>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

using namespace Qt::StringLiterals;
using wintest::ClickAt;
using wintest::WaitUntil;
using wintest::Xdo;

// Returns null when the application is not running on X11, since the native interface is then
// absent.
xcb_connection_t *XConnection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XAtom(const char *name)
{
    // With only_if_exists set to 0, the atom is created if it does not exist yet. The reply is
    // malloc'ed by xcb and must be released with free.
    xcb_connection_t *connection = XConnection();
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The 32-bit values of a window property (atoms, window ids).
std::vector<quint32> XProperty(xcb_window_t window, const char *name)
{
    xcb_connection_t *connection = XConnection();
    std::vector<quint32> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XAtom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    if (!reply)
        return values;
    // Only format-32 data is copied, so a property stored in 8- or 16-bit units gives an empty
    // vector.
    if (reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit entries.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_window_t XRoot()
{
    // This is the root window of the first screen in the setup, where the window manager publishes
    // its client lists.
    return xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root;
}

class CardExtrasWindowTest : public wintest::RealMainWindowTest
{
protected:
    // The generator gets the same arguments every time, so the database queries in each test find
    // the same demo data.
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1))
            .write(target.connection());
    }

    // The selection window is a singleton that the tests may leave open. It is closed here, and
    // deferred deletes are flushed so it is gone before the base fixture tears the main window
    // down.
    void TearDown() override
    {
        if (TSelObjForm *selection = TSelObjForm::Instance())
            selection->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wintest::RealMainWindowTest::TearDown();
    }

    TDirectoryPanel *Panel() const { return form->DirectoryPanel(); }
    TGisObjList *List() const { return Panel()->ResGrid(); }

    // Returns every row of a query on the fixture's own connection and transaction, with each
    // field as a string.
    std::vector<QStringList> Rows(const QString &sql)
    {
        db::Query query(database.connection(), database.transaction());
        query.setSql(sql);
        query.open();
        std::vector<QStringList> rows;
        for (bool more = query.first(); more; more = query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString();
            rows.push_back(values);
        }
        return rows;
    }

    // The point is 4 pixels inside the left edge of the given part of a row and halfway down it,
    // in global coordinates for ClickAt.
    QPoint RowPoint(int item, GisResultRectType part) const
    {
        const TRect &r = List()->Items()[static_cast<size_t>(item)].Rects[part];
        return List()->mapToGlobal(QPoint(r.left + 4, (r.top + r.bottom) / 2));
    }

    static void Tick(QTimer *timer)
    {
        // Sending a QTimerEvent with the timer's own id makes QTimer emit timeout at once. The
        // handler then runs synchronously without waiting for the interval.
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }
};

TEST_F(CardExtrasWindowTest, TheStartListHoldsTheEnterprisesMarkedForItByName)
{
    Open();
    // The third column is 1 only for a photo that is present and non-empty. This matches what
    // HasFoto must report, in the same name order as the list.
    const std::vector<QStringList> marked =
        Rows(u"select s.PRED_NAME, s.GIS_PRED_CODE, "
             u"case when i.FOTO is null or octet_length(i.FOTO) = 0 then 0 else 1 end "
             u"from PRED_SPR s join PRED_INFO i on i.GIS_PRED_CODE = s.GIS_PRED_CODE "
             u"where i.IN_START_LIST = 1 order by s.PRED_NAME"_s);
    // At least two rows are required so that the name order is actually tested.
    ASSERT_GT(marked.size(), 1u);
    ASSERT_EQ(List()->ItemCount(), static_cast<int>(marked.size()));
    for (size_t i = 0; i < marked.size(); ++i) {
        const TGisResultRec &row = List()->Items()[i];
        EXPECT_EQ(row.Kind, rkPred);
        // The name is trimmed because the database field can come back padded.
        EXPECT_EQ(row.Name, marked[i][0].trimmed());
        EXPECT_EQ(row.PredCode, marked[i][1].toInt());
        EXPECT_EQ(row.HasFoto, marked[i][2] == u"1"_s) << row.Name.toStdString();
    }
    // The start list opens with its first row selected and is the only entry in the list history.
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(List()->History().size(), 1u);
}

TEST_F(CardExtrasWindowTest, ThePhotoButtonOfACardOpensThePhotoWindowSizedForTheScreen)
{
    Open();
    const std::vector<QStringList> withPhoto =
        Rows(u"select first 1 i.GIS_PRED_CODE, r.RUB_CODE from PRED_INFO i "
             u"join PRED_RUBS r on r.GIS_PRED_CODE = i.GIS_PRED_CODE "
             u"where i.FOTO is not null order by i.GIS_PRED_CODE"_s);
    ASSERT_EQ(withPhoto.size(), 1u);
    const int code = withPhoto[0][0].toInt();
    // Showing a rubric that holds the enterprise puts its row into the list. The loop below then
    // finds that row by its code.
    Panel()->ShowPredRubric(withPhoto[0][1].toInt());
    int item = -1;
    for (int i = 0; i < List()->ItemCount(); ++i) {
        if (List()->GetItem(i)->PredCode == code)
            item = i;
    }
    ASSERT_GE(item, 0);
    List()->SelectItem(item);
    ASSERT_TRUE(List()->GetItem(item)->HasFoto);
    // The expected size comes from the JPEG read straight through the data module, not from the
    // window.
    const QSize picture = FotoJpegSize(TFotoForm::ReadFoto(*dm, code));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();

    QSize shownSize;
    bool viewable = false;
    QString title = u"?"_s;
    QPointer<TFotoForm> window;
    bool opened = false;
    // The handler is set up before the click that opens the window. It records what it sees and
    // then closes the window through its own button.
    test::WhenModalShows<TFotoForm>("the photo window", [&](TFotoForm *photo) {
        opened = true;
        window = photo;
        viewable = WaitUntil([photo] { return wintest::IsViewable(photo->winId()); });
        shownSize = photo->size();
        title = photo->windowTitle();
        // Closed with its own close button; the window may be freed before the click returns.
        QPointer<TFotoForm> open(photo);
        ClickAt(photo->ButtonClose()->mapToGlobal(photo->ButtonClose()->rect().center()));
        if (open && open->isVisible())
            open->close();
    });
    ClickAt(RowPoint(item, rrtFoto));
    ASSERT_TRUE(WaitUntil([&opened] { return opened; }));
    // The QPointer becomes null only once the window object is destroyed, so this proves closing
    // frees it.
    ASSERT_TRUE(WaitUntil([&window] { return window.isNull(); })) << "freed when closed";
    EXPECT_TRUE(viewable);
    EXPECT_TRUE(title.isEmpty());
    // The longer side three quarters of the screen, the other in proportion, plus the frame.
    const int w = picture.width(), h = picture.height();
    // For an 800 by 600 picture on a 1920 by 1080 screen, width is not below height. The shown
    // size is then 1440 wide and 600 * 1440 / 800 = 1080 high. Adding the frame gives 1444 by
    // 1084.
    const QSize shown = w < h ? QSize(w * (screen.height() * 3 / 4) / h, screen.height() * 3 / 4)
                              : QSize(screen.width() * 3 / 4, h * (screen.width() * 3 / 4) / w);
    EXPECT_EQ(shownSize, shown + QSize(4, 4));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CardExtrasWindowTest, TheSelectionWindowIsOneWindowOnTopOfTheMainWindow)
{
    Open();
    // Two buildings and a stop, as the select tool would have found them.
    std::vector<TGisObject *> buildings, stops;
    // The loop stops as soon as two buildings and one stop are found.
    for (int i = 0; i < Project()->ObjectCount() && (buildings.size() < 2 || stops.empty()); ++i) {
        TGisObject *object = Project()->GetObject(i);
        if (object->LayerCode() == 30 && buildings.size() < 2)
            buildings.push_back(object);
        else if (object->LayerCode() == 37 && stops.empty())
            stops.push_back(object);
    }
    ASSERT_EQ(buildings.size(), 2u);
    ASSERT_EQ(stops.size(), 1u);
    // The found objects are set directly, so the panel sees a result as if picked on the map.
    Project()->FoundObjects() = {buildings[0], buildings[1], stops[0]};
    TSelObjForm *selection = Panel()->ShowSelectedObjects(Project());
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(WaitUntil([selection] { return wintest::IsViewable(selection->winId()); }));
    EXPECT_EQ(selection->ResGrid()->ItemCount(), 3);
    EXPECT_TRUE(selection->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // _NET_WM_STATE and the stacking list are kept by a window manager, so these checks only make
    // sense when one runs.
    if (WithWindowManager()) {
        // The window manager keeps it above: it is marked so, and another window made active
        // over it (not one of the main window's own) stays below it in the stacking order.
        const std::vector<quint32> state =
            XProperty(static_cast<xcb_window_t>(selection->winId()), "_NET_WM_STATE");
        EXPECT_NE(std::find(state.begin(), state.end(), XAtom("_NET_WM_STATE_ABOVE")), state.end());
        QWidget other;
        other.setWindowTitle(u"another window"_s);
        // The other window is 20 pixels larger on every side, so it fully covers the selection
        // window if it is raised above it.
        other.setGeometry(selection->geometry().adjusted(-20, -20, 20, 20));
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        ASSERT_TRUE(Activate(other.winId()));
        ASSERT_TRUE(WaitUntil([&other] { return other.isActiveWindow(); }));
        const auto above = [&other, selection] {
            const std::vector<quint32> stacking = XProperty(XRoot(), "_NET_CLIENT_LIST_STACKING");
            const auto below =
                std::find(stacking.begin(), stacking.end(), static_cast<quint32>(other.winId()));
            const auto top =
                std::find(stacking.begin(), stacking.end(), static_cast<quint32>(selection->winId()));
            // _NET_CLIENT_LIST_STACKING lists windows from bottom to top, so a later position
            // means higher in the stack.
            return below != stacking.end() && top != stacking.end() && top > below;
        };
        EXPECT_TRUE(WaitUntil(above));
        other.hide();
    }

    // A new pick fills the same window; there is never a second one.
    Project()->FoundObjects() = {stops[0]};
    // A second call must hand back the same object, refilled with the new pick.
    EXPECT_EQ(Panel()->ShowSelectedObjects(Project()), selection);
    EXPECT_EQ(selection->ResGrid()->ItemCount(), 1);
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<TSelObjForm *>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);

    // A double click on its row shows the stop on the map.
    const TRect &row = selection->ResGrid()->Items()[0].Rects[rrtHead];
    // The pointer goes 40 pixels into the row head, halfway down it, before two clicks of button 1
    // make the double click.
    wintest::PointerTo(selection->ResGrid()->mapToGlobal(QPoint(row.left + 40, (row.top + row.bottom) / 2)));
    Xdo({u"click"_s, u"--repeat"_s, u"2"_s, u"1"_s});
    EXPECT_TRUE(WaitUntil([&stops] { return stops[0]->Selected(); }));

    // Its close button frees it.
    QPointer<TSelObjForm> closing(selection);
    ClickAt(selection->ButtonClose()->mapToGlobal(selection->ButtonClose()->rect().center()));
    // As in the photo test, a null QPointer proves the window deleted itself. Instance() must then
    // report none.
    EXPECT_TRUE(WaitUntil([&closing] { return closing.isNull(); }));
    EXPECT_EQ(TSelObjForm::Instance(), nullptr);
}

TEST_F(CardExtrasWindowTest, TheBannerRotatesAndTheTickerMoves)
{
    Open();
    const std::vector<QStringList> banners =
        Rows(u"select GIS_PRED_CODE from PRED_INFO where TOP_BANNER is not null"_s);
    ASSERT_GT(banners.size(), 1u);
    TTopBanner *banner = form->TopBanner();
    // The second banner shows from the start, then each tick the next.
    for (size_t step = 1; step <= banners.size() + 1; ++step) {
        EXPECT_EQ(banner->BannerPredCode(), banners[step % banners.size()][0].toInt());
        const QImage shown = Panel()->ImageTopBaner()->pixmap().toImage();
        // The banner image is 248 by 43. The pixel at its centre, 124 by 21, must be darker than
        // near-white.
        ASSERT_EQ(shown.size(), QSize(248, 43));
        EXPECT_LT(qGray(shown.pixel(124, 21)), 250) << "a banner, not a blank place";
        Tick(banner->Timer());
    }

    // The ticker moves on its own timer, the demo's ticker texts in it.
    THurringLine *line = form->HurringLine();
    ASSERT_FALSE(line->HurringText().isEmpty());
    // The ticker text ends with the separator that follows each ticker text.
    EXPECT_TRUE(line->HurringText().endsWith(u"  ***  "_s));
    const int start = line->HurringPos();
    // This runs on the real timer, without Tick, and waits until the position has dropped by at
    // least 40 pixels.
    EXPECT_TRUE(WaitUntil([line, start] { return line->HurringPos() <= start - 40; }));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

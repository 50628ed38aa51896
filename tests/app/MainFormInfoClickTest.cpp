// The select tool's click on the main window over a small city with a directory: the description
// note of the place, a building's enterprises and the found objects in the result list, the
// selection window for picks with Ctrl or Shift, and the keys of the developer chord.

#include "MainFormFixture.h"
#include "app/MainOverlayCommands.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/SelObjForm.h"
#include "map/GisObjectKinds.h"
#include "view/GisNotes.h"

#include <QLabel>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;

bool Near(const TGisPoint &a, const TGisPoint &b, double tolerance)
{
    return std::abs(a.X - b.X) <= tolerance && std::abs(a.Y - b.Y) <= tolerance;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Two districts side by side, split at horizontal 2500: Центральный (100) to the west, Заводской (101)
// to the east; the named area Парк Победы (110) in the north-west; Садовая street (10) a strip
// along vertical 4000; a residential building (20, "12а") in the park with two enterprises and a
// non-residential one (21, no house number) in the east with one.
class MainFormInfoClickTest : public apptest::MainFormTest
{
protected:
    static constexpr int kResidential = 20;
    static constexpr int kWorkshop = 21;
    static constexpr int kStreet = 10;
    static constexpr int kCentre = 100;
    static constexpr int kFactory = 101;

    void WriteCity(test::TempDatabase &target) override
    {
        test::MapDatabaseBuilder city({1000, 5000, 4000, 3000});
        city.AddLayer(19, 1, 1);
        city.AddLayer(38, 2, 1);
        city.AddLayer(6, 3, 9);
        city.AddLayer(31, 4, 1);
        city.AddLayer(33, 5, 1);
        city.AddObject(kCentre, 19, {{5000, 1000}, {5000, 2500}, {3000, 2500}, {3000, 1000}});
        city.AddObject(kFactory, 19, {{5000, 2500}, {5000, 4000}, {3000, 4000}, {3000, 2500}});
        city.AddObject(110, 38, {{4900, 1200}, {4900, 2000}, {4300, 2000}, {4300, 1200}});
        city.AddObject(kStreet, 6, {{4020, 1000}, {4020, 4000}, {3980, 4000}, {3980, 1000}});
        city.AddObject(kResidential, 31, {{4600, 1500}, {4600, 1700}, {4400, 1700}, {4400, 1500}});
        city.AddObject(kWorkshop, 33, {{3600, 2600}, {3600, 2900}, {3300, 2900}, {3300, 2600}});
        city.AddTag(kCentre, 21, u"Центральный"_s);
        city.AddTag(kFactory, 21, u"Заводской"_s);
        city.AddTag(110, 21, u"Парк Победы"_s);
        city.AddTag(kStreet, 21, u"Садовая"_s);
        city.AddTag(kResidential, 13, u"ул. Садовая"_s);
        city.AddTag(kResidential, 12, u"12а"_s);
        city.AddTag(kWorkshop, 13, u"ул. Садовая"_s);
        city.Write(target.connection());
        target.execute(QStringList{
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, DOM_CODE) values (1, 'Кафе «Ромашка»', 20)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, DOM_CODE) values (2, 'Аптека № 5', 20)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, DOM_CODE) values (3, 'Склад', 21)"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST) values (3, 1)"_s,
        });
    }

    void Open()
    {
        CreateForm();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        ShowAtDesignSize();
        // Logos would take the clicks at large scales.
        View()->SetLogosHidden(true);
        notes = form->Overlays()->Notes();
        ASSERT_NE(notes, nullptr);
        notes->Clock = [this] { return now; };
    }

    void TearDown() override
    {
        if (TSelObjForm *selection = TSelObjForm::Instance())
            selection->close();
        apptest::MainFormTest::TearDown();
    }

    // The map at 1:5000 around the point, painted; the pixel of the point.
    QPoint ShowAround(const TGisPoint &centre)
    {
        Project()->SetBusy(true);
        View()->SetScale(5000);
        View()->SetCenter(centre);
        Project()->SetBusy(false);
        View()->RedrawMap();
        return View()->MapToScreen(centre);
    }

    // A left click of the select tool at a pixel of the map, the pointer moved there first.
    void Click(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *map = View()->PaintBoxMain();
        QTest::mouseMove(map, pixel);
        QTest::mouseClick(map, Qt::LeftButton, modifiers, pixel);
        QCoreApplication::processEvents();
    }

    TGisPoint MapPoint(QPoint pixel) const { return View()->ScreenToMap(pixel.x(), pixel.y()); }

    static std::vector<int> RowCodes(const TGisObjList &list, int from = 0)
    {
        std::vector<int> codes;
        for (int i = from; i < list.ItemCount(); ++i)
            codes.push_back(list.Items()[static_cast<size_t>(i)].ObjCode);
        return codes;
    }
    static bool Has(const std::vector<int> &codes, int code)
    {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    static QStringList Names(const TGisObjList &list, int count)
    {
        QStringList names;
        for (int i = 0; i < std::min(count, list.ItemCount()); ++i)
            names << list.Items()[static_cast<size_t>(i)].Name.trimmed();
        return names;
    }

    TGisObjList *List() const { return form->DirectoryPanel()->ResGrid(); }

    TGisNotes *notes = nullptr;
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
};

TEST_F(MainFormInfoClickTest, ABuildingGivesItsPlaceNoteItsEnterprisesAndTheFoundObjects)
{
    Open();
    const struct
    {
        int building;
        TGisPoint at;
        const char16_t *note;
        QStringList enterprises;
        int district;
    } cases[] = {
        {kResidential,
         MakePoint(4500, 1600),
         u"Центральный район\nПарк Победы\nЖилое здание\nул. Садовая, 12а",
         {u"Аптека № 5"_s, u"Кафе «Ромашка»"_s},
         kCentre},
        {kWorkshop,
         MakePoint(3450, 2750),
         u"Заводской район\nНежилое здание\nул. Садовая",
         {u"Склад"_s},
         kFactory},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.building);
        const QPoint pixel = ShowAround(c.at);
        const int before = notes->NoteCount();
        Click(pixel);

        // The note: at the pointer, temporary, gone 5 seconds after it came.
        ASSERT_EQ(notes->NoteCount(), before + 1);
        TGisNote *note = notes->NoteAt(notes->NoteCount() - 1);
        EXPECT_EQ(note->Text().toStdString(), QString::fromUtf16(c.note).toStdString());
        EXPECT_TRUE(note->Temporary);
        EXPECT_EQ(note->ExpiresAt, now.addMSecs(5000));
        EXPECT_TRUE(Near(note->Anchor(), MapPoint(pixel), 1.0));
        EXPECT_FALSE(View()->NotesHidden());

        // The list: the enterprises by name, then the rows of the building and its district.
        const int count = static_cast<int>(c.enterprises.size());
        EXPECT_EQ(Names(*List(), count), c.enterprises);
        for (int i = 0; i < count && i < List()->ItemCount(); ++i) {
            EXPECT_EQ(List()->Items()[static_cast<size_t>(i)].Kind, rkPred) << i;
            EXPECT_EQ(List()->Items()[static_cast<size_t>(i)].ObjCode, c.building) << i;
        }
        const std::vector<int> found = RowCodes(*List(), count);
        EXPECT_TRUE(Has(found, c.building));
        EXPECT_TRUE(Has(found, c.district));
        for (int i = count; i < List()->ItemCount(); ++i)
            EXPECT_NE(List()->Items()[static_cast<size_t>(i)].Kind, rkPred) << i;
    }

    // A second click elsewhere on the residential building moves its note there.
    const QPoint first = ShowAround(MakePoint(4500, 1600));
    now = now.addMSecs(10000); // the notes of the clicks above are gone
    notes->ExpireNotes();
    const int before = notes->NoteCount();
    Click(first);
    ASSERT_EQ(notes->NoteCount(), before + 1);
    TGisNote *note = notes->NoteAt(before);
    const QPoint other = View()->MapToScreen(MakePoint(4450, 1520));
    now = now.addMSecs(1000);
    Click(other);
    ASSERT_EQ(notes->NoteCount(), before + 1);
    EXPECT_EQ(notes->NoteAt(before), note);
    EXPECT_TRUE(Near(note->Anchor(), MapPoint(other), 1.0));
    EXPECT_EQ(note->ExpiresAt, now.addMSecs(4000)); // the first expiry stays

    now = now.addMSecs(3999);
    notes->ExpireNotes();
    EXPECT_EQ(notes->NoteCount(), before + 1);
    now = now.addMSecs(2);
    notes->ExpireNotes();
    EXPECT_EQ(notes->NoteCount(), before);
}

TEST_F(MainFormInfoClickTest, AStreetInADistrictGivesTheDistrictsNoteAndNoEnterprises)
{
    Open();
    const QPoint pixel = ShowAround(MakePoint(4000, 3200));
    const int before = notes->NoteCount();
    Click(pixel);
    const auto &found = Project()->FoundObjects();
    ASSERT_TRUE(std::any_of(found.begin(), found.end(), [](const TGisObject *o) {
        return o->Code() == kStreet;
    })) << "the click missed the street";

    ASSERT_EQ(notes->NoteCount(), before + 1);
    EXPECT_EQ(notes->NoteAt(before)->Text().toStdString(), u"Заводской район"_s.toStdString());
    // No enterprise; the district's row (a street gives none).
    ASSERT_GT(List()->ItemCount(), 0);
    for (const TGisResultRec &row : List()->Items())
        EXPECT_NE(row.Kind, rkPred) << row.Name.toStdString();
    EXPECT_TRUE(Has(RowCodes(*List()), kFactory));
    EXPECT_FALSE(Has(RowCodes(*List()), kStreet));
}

TEST_F(MainFormInfoClickTest, PicksWithCtrlOrShiftFillTheSelectionWindowAndEmptyGroundClosesIt)
{
    Open();
    const QPoint pixel = ShowAround(MakePoint(4500, 1600));
    const Qt::KeyboardModifiers picks[] = {Qt::ControlModifier, Qt::ShiftModifier,
                                           Qt::ControlModifier | Qt::ShiftModifier};
    for (const Qt::KeyboardModifiers modifiers : picks) {
        SCOPED_TRACE(static_cast<int>(modifiers));
        // The list holds the start list before each pick.
        form->DirectoryPanel()->LoadStartList();
        ASSERT_GT(List()->ItemCount(), 0);
        const int before = notes->NoteCount();
        QCoreApplication::processEvents();
        PaintCounter listPaints(List());

        Click(pixel, modifiers);

        TSelObjForm *selection = TSelObjForm::Instance();
        ASSERT_NE(selection, nullptr);
        EXPECT_TRUE(selection->isVisible());
        const std::vector<int> codes = RowCodes(*selection->ResGrid());
        EXPECT_TRUE(Has(codes, kResidential));
        EXPECT_TRUE(Has(codes, kCentre));
        for (const TGisResultRec &row : selection->ResGrid()->Items())
            EXPECT_NE(row.Kind, rkPred);
        // No note and no enterprises: the main list was emptied.
        EXPECT_EQ(notes->NoteCount(), before);
        EXPECT_EQ(List()->ItemCount(), 0);
        // The emptied list is painted again: its former rows leave the screen.
        EXPECT_GT(listPaints.count, 0);
    }

    // A plain click where nothing lies closes the window and leaves the list empty.
    const QPoint outside = ShowAround(MakePoint(8000, 8000));
    const int before = notes->NoteCount();
    form->DirectoryPanel()->LoadStartList();
    Click(outside);
    EXPECT_TRUE(Project()->FoundObjects().empty());
    EXPECT_EQ(TSelObjForm::Instance(), nullptr);
    EXPECT_EQ(List()->ItemCount(), 0);
    EXPECT_EQ(notes->NoteCount(), before);
}

// Ctrl+Alt with F1, F3 to F9: each does its command only right after Ctrl+Alt+Shift+F9, and
// disarms the chord either way.
TEST_F(MainFormInfoClickTest, EveryKeyOfTheDeveloperChordNeedsTheArmingAndDoesItsOwnCommand)
{
    Open();
    int prompts = 0;
    View()->ObjectCodePrompt = [&prompts] {
        ++prompts;
        return QString();
    };
    QSignalSpy rebuilds(View(), &TMapView::RebuildRouteStopsRequested);
    QSignalSpy painted(View(), &TMapView::MapPainted);
    // What the commands change, as one record.
    const auto state = [&] {
        return std::make_tuple(prompts, static_cast<int>(rebuilds.size()), View()->TestLabel()->isVisible(),
                               form->DirectoryPanel()->DiagnosticLabels, static_cast<int>(painted.size()));
    };
    using State = decltype(state());
    const struct
    {
        Qt::Key key;
        std::function<void(State &)> command;
        bool forceRepaint = false; // the repaint of F7 shows only when the map must be painted again
    } keys[] = {
        {Qt::Key_F1, [](State &) {}},
        {Qt::Key_F3, [](State &s) { ++std::get<1>(s); }},
        {Qt::Key_F4, [](State &s) { ++std::get<0>(s); }},
        {Qt::Key_F5, [](State &s) { std::get<2>(s) = !std::get<2>(s); }},
        {Qt::Key_F6, [](State &s) { std::get<3>(s) = true; }},
        {Qt::Key_F7, [](State &s) { ++std::get<4>(s); }, true},
        {Qt::Key_F8, [](State &) {}},
        {Qt::Key_F9, [](State &) {}},
    };
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        View()->SetForceRepaint(k.forceRepaint);
        const State unarmed = state();
        QTest::keyClick(form->windowHandle(), k.key, ctrlAlt);
        EXPECT_EQ(state(), unarmed);

        QTest::keyClick(form->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
        ASSERT_TRUE(View()->DeveloperChordArmed());
        State expected = state();
        k.command(expected);
        QTest::keyClick(form->windowHandle(), k.key, ctrlAlt);
        EXPECT_EQ(state(), expected);
        EXPECT_FALSE(View()->DeveloperChordArmed());
    }
}

} // namespace

// The select tool's click on the main window over the small demo city: the description note of the
// place, a building's enterprises and the found objects in the result list, the selection window
// for picks with Ctrl or Shift, and the keys of the developer chord.

#include "MainFormFixture.h"
#include "app/MainOverlayCommands.h"
#include "db/Query.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/SelObjForm.h"
#include "map/GisObjectKinds.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"
#include "view/GisNotes.h"

#include <QLabel>
#include <QPolygonF>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;

QPolygonF Outline(const TGisObject &object)
{
    QPolygonF polygon;
    for (const TGisPoint &p : object.Points())
        polygon << QPointF(p.Y, p.X);
    return polygon;
}

bool Near(const TGisPoint &a, const TGisPoint &b, double tolerance)
{
    return std::abs(a.X - b.X) <= tolerance && std::abs(a.Y - b.Y) <= tolerance;
}

bool Inside(const TGisObject &object, const TGisPoint &p)
{
    return Outline(object).containsPoint(QPointF(p.Y, p.X), Qt::OddEvenFill);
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

class MainFormInfoClickTest : public apptest::MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1))
            .write(target.connection());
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

    QStringList Column(const QString &sql)
    {
        db::Query query(database.connection(), database.transaction());
        query.setSql(sql);
        query.open();
        QStringList values;
        for (bool row = query.first(); row; row = query.next())
            values << query.field(0).asString().trimmed();
        return values;
    }
    QString Value(const QString &sql)
    {
        const QStringList values = Column(sql);
        return values.isEmpty() ? QString() : values.first();
    }
    QString TagOf(int code, int tag)
    {
        return Value(
            u"select TA_VALUE from OBJ_TAGS where OBJ_CODE = %1 and TA_CODE = %2"_s.arg(code).arg(tag));
    }

    TGisObject *ObjectOfCode(int code) const
    {
        return Project()->GetObject(Project()->IndexOfObjectCode(code));
    }

    // The objects of a layer whose outline holds the point, in the project's order.
    std::vector<const TGisObject *> AreasAt(int layer, const TGisPoint &p) const
    {
        std::vector<const TGisObject *> found;
        for (int i = 0; i < Project()->ObjectCount(); ++i) {
            const TGisObject *object = Project()->GetObject(i);
            if (object->LayerCode() == layer && Inside(*object, p))
                found.push_back(object);
        }
        return found;
    }
    std::vector<const TGisObject *> Districts(const TGisPoint &p) const { return AreasAt(19, p); }

    // The first lines of the note at a point: the district's and the named area's names, from the
    // tags in the database; the last such area in the project's order counts.
    QString AreaLines(const TGisPoint &p)
    {
        QString lines;
        if (const auto districts = Districts(p); !districts.empty())
            lines += TagOf(districts.back()->Code(), 21) + u" район\n"_s;
        if (const auto areas = AreasAt(38, p); !areas.empty())
            lines += TagOf(areas.back()->Code(), 21) + u'\n';
        return lines;
    }

    // The map at 1:5000 around the point, painted.
    void ShowAround(const TGisPoint &centre)
    {
        Project()->SetBusy(true);
        View()->SetScale(5000);
        View()->SetCenter(centre);
        Project()->SetBusy(false);
        View()->RedrawMap();
    }

    // A left click of the select tool at a pixel of the map, the pointer moved there first.
    void Click(QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *map = View()->PaintBoxMain();
        QTest::mouseMove(map, pixel);
        QTest::mouseClick(map, Qt::LeftButton, modifiers, pixel);
        QCoreApplication::processEvents();
    }

    // A building with at least two enterprises, shown around its label point; the pixel of that point.
    QPoint ShowBusyBuilding()
    {
        const QString code =
            Value(u"select first 1 p.DOM_CODE from PRED_SPR p join OBJECTS o on o.OBJ_CODE = p.DOM_CODE "
                  u"where o.LA_CODE between 30 and 33 group by p.DOM_CODE having count(*) >= 2 "
                  u"order by count(*) desc, p.DOM_CODE"_s);
        building = ObjectOfCode(code.toInt());
        if (!building)
            return QPoint();
        const TGisPoint label = static_cast<const TGisZdanie *>(building)->GetLabelPoint();
        ShowAround(label);
        return View()->MapToScreen(label);
    }

    TGisPoint MapPoint(QPoint pixel) const { return View()->ScreenToMap(pixel.x(), pixel.y()); }

    std::vector<int> RowCodes(const TGisObjList &list, int from = 0) const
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

    TGisObjList *List() const { return form->DirectoryPanel()->ResGrid(); }

    TGisNotes *notes = nullptr;
    TGisObject *building = nullptr;
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
};

TEST_F(MainFormInfoClickTest, ABuildingGivesItsPlaceNoteItsEnterprisesAndTheFoundObjects)
{
    Open();
    const QPoint pixel = ShowBusyBuilding();
    ASSERT_NE(building, nullptr);
    const int code = building->Code();
    const auto districts = Districts(MapPoint(pixel));
    ASSERT_EQ(districts.size(), 1u);
    const int layer = building->LayerCode();
    const QString type = layer == 30 ? u"Здание"_s : layer == 33 ? u"Нежилое здание"_s : u"Жилое здание"_s;
    const QString street = TagOf(code, 13);
    const QString house = TagOf(code, 12);
    ASSERT_FALSE(street.isEmpty());
    ASSERT_FALSE(house.isEmpty());
    const QString expectedNote = AreaLines(MapPoint(pixel)) + type + u'\n' + street + u", "_s + house;
    const QStringList enterprises =
        Column(u"select PRED_NAME from PRED_SPR where DOM_CODE = %1 order by PRED_NAME"_s.arg(code));
    ASSERT_GE(enterprises.size(), 2);

    const int before = notes->NoteCount();
    Click(pixel);

    // The note: at the pointer, temporary, gone 5 seconds after it came.
    ASSERT_EQ(notes->NoteCount(), before + 1);
    TGisNote *note = notes->NoteAt(notes->NoteCount() - 1);
    EXPECT_EQ(note->Text().toStdString(), expectedNote.toStdString());
    EXPECT_TRUE(note->Temporary);
    EXPECT_EQ(note->ExpiresAt, now.addMSecs(5000));
    EXPECT_TRUE(Near(note->Anchor(), MapPoint(pixel), 1.0));
    EXPECT_FALSE(View()->NotesHidden());

    // The list: the enterprises by name, then the rows of the building and its district.
    ASSERT_GT(List()->ItemCount(), enterprises.size());
    for (qsizetype i = 0; i < enterprises.size(); ++i) {
        const TGisResultRec &row = List()->Items()[static_cast<size_t>(i)];
        EXPECT_EQ(row.Kind, rkPred) << i;
        EXPECT_EQ(row.Name.trimmed(), enterprises[i]) << i;
        EXPECT_EQ(row.ObjCode, code) << i;
    }
    const std::vector<int> found = RowCodes(*List(), static_cast<int>(enterprises.size()));
    EXPECT_TRUE(Has(found, code));
    EXPECT_TRUE(Has(found, districts.front()->Code()));
    EXPECT_EQ(List()->Items()[static_cast<size_t>(enterprises.size())].Kind != rkPred, true);

    // A second click elsewhere on the building moves the same note there.
    QPoint other;
    for (const QPoint step : {QPoint(3, 2), QPoint(-3, 2), QPoint(3, -2), QPoint(-3, -2)}) {
        if (Inside(*building, MapPoint(pixel + step))) {
            other = pixel + step;
            break;
        }
    }
    ASSERT_FALSE(other.isNull()) << "no second point inside the building";
    now = now.addMSecs(1000);
    Click(other);
    ASSERT_EQ(notes->NoteCount(), before + 1);
    EXPECT_EQ(notes->NoteAt(notes->NoteCount() - 1), note);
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
    // The middle of a street's segment that lies inside a district and in no building or stop.
    const TGisObject *street = nullptr;
    TGisPoint middle{};
    for (int i = 0; i < Project()->ObjectCount() && !street; ++i) {
        const TGisObject *object = Project()->GetObject(i);
        if (object->LayerCode() != 6)
            continue;
        for (int k = 0; k + 1 < object->PointCount() && !street; ++k) {
            const TGisPoint a = object->GetPoint(k);
            const TGisPoint b = object->GetPoint(k + 1);
            const TGisPoint m = MakePoint((a.X + b.X) / 2, (a.Y + b.Y) / 2);
            if (std::hypot(a.X - b.X, a.Y - b.Y) < 40 || Districts(m).empty())
                continue;
            bool covered = false;
            for (const int layer : {30, 31, 32, 33, 37})
                covered = covered || !AreasAt(layer, m).empty();
            if (!covered) {
                street = object;
                middle = m;
            }
        }
    }
    ASSERT_NE(street, nullptr);
    ShowAround(middle);
    const QPoint pixel = View()->MapToScreen(middle);
    const int district = Districts(MapPoint(pixel)).back()->Code();
    QString expectedNote = AreaLines(MapPoint(pixel));
    expectedNote.chop(1);

    const int before = notes->NoteCount();
    Click(pixel);
    const auto &found = Project()->FoundObjects();
    ASSERT_TRUE(std::find(found.begin(), found.end(), street) != found.end())
        << "the click missed the street";

    ASSERT_EQ(notes->NoteCount(), before + 1);
    EXPECT_EQ(notes->NoteAt(before)->Text().toStdString(), expectedNote.toStdString());
    // No enterprise; the district's row (a street gives none).
    ASSERT_GT(List()->ItemCount(), 0);
    for (const TGisResultRec &row : List()->Items())
        EXPECT_NE(row.Kind, rkPred) << row.Name.toStdString();
    EXPECT_TRUE(Has(RowCodes(*List()), district));
    EXPECT_FALSE(Has(RowCodes(*List()), street->Code()));
}

TEST_F(MainFormInfoClickTest, PicksWithCtrlOrShiftFillTheSelectionWindowAndEmptyGroundClosesIt)
{
    Open();
    const QPoint pixel = ShowBusyBuilding();
    ASSERT_NE(building, nullptr);
    const int district = Districts(MapPoint(pixel)).front()->Code();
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
        EXPECT_TRUE(Has(codes, building->Code()));
        EXPECT_TRUE(Has(codes, district));
        for (const TGisResultRec &row : selection->ResGrid()->Items())
            EXPECT_NE(row.Kind, rkPred);
        // No note and no enterprises: the main list was emptied.
        EXPECT_EQ(notes->NoteCount(), before);
        EXPECT_EQ(List()->ItemCount(), 0);
        // The emptied list is painted again: its former rows leave the screen.
        EXPECT_GT(listPaints.count, 0);
    }

    // A plain click where nothing lies closes the window and leaves the list empty.
    const TGisRect extent = Project()->Extent();
    ShowAround(MakePoint(extent.TopLeft.X + 5000, extent.TopLeft.Y - 5000));
    const int before = notes->NoteCount();
    form->DirectoryPanel()->LoadStartList();
    Click(View()->PaintBoxMain()->rect().center());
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

// The select tool's click in the real main window over the small demo city, with real X input: a
// click on a building shows the place note and lists the building's enterprises.

#include "WindowFixture.h"
#include "app/MainOverlayCommands.h"
#include "db/Query.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "map/GisObjectKinds.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"
#include "view/GisNotes.h"

namespace {

using namespace Qt::StringLiterals;
using wintest::ClickAt;
using wintest::PointerTo;
using wintest::WaitUntil;

class InfoClickWindowTest : public wintest::RealMainWindowTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1))
            .write(target.connection());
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
};

TEST_F(InfoClickWindowTest, AClickOnABuildingShowsItsNoteAndListsItsEnterprises)
{
    Open();
    // Neither the mini-map nor a logo may lie under the click.
    View()->ToggleMiniMap();
    View()->SetLogosHidden(true);
    const QStringList codes =
        Column(u"select first 1 p.DOM_CODE from PRED_SPR p join OBJECTS o on o.OBJ_CODE = p.DOM_CODE "
               u"where o.LA_CODE between 30 and 33 group by p.DOM_CODE having count(*) >= 2 "
               u"order by count(*) desc, p.DOM_CODE"_s);
    ASSERT_EQ(codes.size(), 1);
    const int code = codes.front().toInt();
    const auto *building =
        static_cast<const TGisZdanie *>(Project()->GetObject(Project()->IndexOfObjectCode(code)));
    ASSERT_NE(building, nullptr);
    const QStringList enterprises =
        Column(u"select PRED_NAME from PRED_SPR where DOM_CODE = %1 order by PRED_NAME"_s.arg(code));
    const QString house =
        Column(u"select TA_VALUE from OBJ_TAGS where OBJ_CODE = %1 and TA_CODE = 12"_s.arg(code)).value(0);
    ASSERT_FALSE(house.isEmpty());

    Project()->SetBusy(true);
    View()->SetScale(5000);
    View()->SetCenter(building->GetLabelPoint());
    Project()->SetBusy(false);
    View()->RedrawMap();
    const QPoint pixel = View()->MapToScreen(building->GetLabelPoint());
    TGisNotes *notes = form->Overlays()->Notes();
    ASSERT_NE(notes, nullptr);
    const int before = notes->NoteCount();

    // The pointer moves over the map first: the move gives the map the keyboard and the pointer.
    const QPoint global = View()->PaintBoxMain()->mapToGlobal(pixel);
    PointerTo(global + QPoint(5, 5));
    ClickAt(global);
    ASSERT_TRUE(WaitUntil([&] { return notes->NoteCount() == before + 1; })) << "no place note";
    const QString text = notes->NoteAt(before)->Text();
    EXPECT_TRUE(text.contains(u" район\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u", "_s + house)) << text.toStdString();

    TGisObjList *list = form->DirectoryPanel()->ResGrid();
    ASSERT_GT(list->ItemCount(), enterprises.size());
    for (qsizetype i = 0; i < enterprises.size(); ++i)
        EXPECT_EQ(list->Items()[static_cast<size_t>(i)].Name.trimmed(), enterprises[i]) << i;
}

} // namespace

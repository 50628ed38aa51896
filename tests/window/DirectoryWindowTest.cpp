/*
 * Drives the directory panel of the real main window with X input: clicks, key presses, and text
 * typed one letter at a time. Each test then checks the result list, the rubric tree, the card
 * parts and the map against values queried straight from the generated demo city. The fixture
 * helpers build on one another. Search shows the search page, picks a mode radio, types through
 * Type and presses Enter. Value and Row read the expected data. Every test calls Open first, and
 * most wait with WaitUntil for the result list history to grow before checking.
 */
#include "WindowFixture.h"
#include "db/Query.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisPanels.h"
#include "forms/GisTreeView.h"
#include "forms/PictureButton.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using wintest::ClickAt;
using wintest::PointerTo;
using wintest::WaitUntil;
using wintest::Xdo;

// The real main window over the small demo city, driven with real X input.
class DirectoryWindowTest : public wintest::RealMainWindowTest
{
protected:
    // The generator gets the same arguments every time, so the queries in each test find the same
    // streets, enterprises and rubrics.
    void WriteCity(test::TempDatabase &target) override
    {
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1))
            .write(target.connection());
    }

    TDirectoryPanel *Panel() const { return form->DirectoryPanel(); }
    TGisObjList *List() const { return Panel()->ResGrid(); }

    // The first value of a statement's first column, read straight from the database.
    QString Value(const QString &sql)
    {
        db::Query query(database.connection(), database.transaction());
        query.setSql(sql);
        query.open();
        return query.first() ? query.field(0).asString().trimmed() : QString();
    }
    // Returns the trimmed fields of the first row, or an empty list when there is no row. The
    // tests catch an empty list with size checks.
    QStringList Row(const QString &sql)
    {
        db::Query query(database.connection(), database.transaction());
        query.setSql(sql);
        query.open();
        QStringList values;
        if (query.first()) {
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString().trimmed();
        }
        return values;
    }

    // The longest word of a name (letters only), typed instead of names with quotes and signs.
    static QString Word(const QString &name)
    {
        QString longest;
        // Runs of non-letters split the name, and ties keep the earlier word. For "Dom knigi-2"
        // the words are "Dom" and "knigi", so "knigi" is typed.
        for (const QString &word : name.split(QRegularExpression(u"[^\\p{L}]+"_s), Qt::SkipEmptyParts)) {
            if (word.size() > longest.size())
                longest = word;
        }
        return longest;
    }

    QPoint Centre(const QWidget *widget) const { return Global(widget, widget->rect().center()); }

    void Type(QWidget *edit, const QString &text)
    {
        // Clicking gives the edit focus. Ctrl+A then BackSpace clears any earlier text before
        // typing.
        ClickAt(Centre(edit));
        ASSERT_TRUE(WaitUntil([edit] { return edit->hasFocus(); }));
        Xdo({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
        // A letter at a time, each read before the next: a failure names the letter that went
        // astray.
        auto *line = static_cast<QLineEdit *>(edit);
        for (qsizetype i = 0; i < text.size(); ++i) {
            Xdo({u"type"_s, u"--"_s, text.mid(i, 1)});
            const QString typed = text.left(i + 1);
            ASSERT_TRUE(WaitUntil([line, typed] { return line->text() == typed; }))
                << line->text().toStdString() << " instead of " << typed.toStdString();
        }
    }

    void ShowSearchPage()
    {
        const QWidget *tabs = Panel()->TabsPB();
        // The click lands five sixths across the tab strip, halfway down. That point must fall on
        // the tab that makes ShownTab() report 2.
        ClickAt(Global(tabs, QPoint(tabs->width() * 5 / 6, tabs->height() / 2)));
        ASSERT_TRUE(WaitUntil([this] { return Panel()->ShownTab() == 2; }));
    }

    // A search as a user makes it: the page, the mode, the texts, Enter.
    void Search(int mode, const QString &text, const QString &house = QString())
    {
        ShowSearchPage();
        // The click lands 7 pixels in from the left edge of the radio button, halfway down it.
        ClickAt(Global(Panel()->SearchRadio(mode), QPoint(7, Panel()->SearchRadio(mode)->height() / 2)));
        ASSERT_TRUE(WaitUntil([this, mode] { return Panel()->SearchMode() == mode; }));
        // The house number is typed before the main text, so Enter is pressed while the main text
        // edit has focus.
        if (!house.isEmpty())
            Type(Panel()->SearchDomEdit(), house);
        Type(Panel()->SearchTextEdit(), text);
        Xdo({u"key"_s, u"Return"_s});
    }

    QStringList Names() const
    {
        QStringList names;
        for (const TGisResultRec &row : List()->Items())
            names << row.Name;
        return names;
    }

    // Every node of the rubric tree (top rubrics and sub-rubrics), shown or not.
    QStringList RubricNodes() const
    {
        QStringList names;
        // The tree may have no root yet, and then the list is empty.
        if (const TGisTreeItem *root = Panel()->RubsTree()->Root()) {
            for (const auto &top : root->Items()) {
                names << top->Text();
                for (const auto &sub : top->Items())
                    names << sub->Text();
            }
        }
        return names;
    }

    QPoint RowPoint(int item, GisResultRectType part, QPoint offset = QPoint(2, 0)) const
    {
        const TRect &r = List()->Items()[static_cast<size_t>(item)].Rects[part];
        // The default offset puts the point 2 pixels inside the left edge of the part, halfway
        // down the row.
        return Global(List(), QPoint(r.left, (r.top + r.bottom) / 2) + offset);
    }
};

TEST_F(DirectoryWindowTest, EachSearchModeFindsItsRowsWithRealInput)
{
    Open();
    // Each query below takes the first match in a fixed order, so every run searches for the same
    // street, house, enterprise, stop and rubric.
    const QString street =
        Value(u"select first 1 u.UL_NAME from UL_SPR u join OBJ_ADRS a on a.UL_CODE = u.UL_CODE "
              u"join OBJECTS o on o.OBJ_CODE = a.OBJ_CODE where o.LA_CODE = 6 order by u.UL_CODE"_s);
    const QStringList house =
        Row(u"select first 1 u.UL_NAME, t.TA_VALUE from UL_SPR u "
            u"join OBJ_ADRS a on a.UL_CODE = u.UL_CODE join OBJECTS o on o.OBJ_CODE = a.OBJ_CODE "
            u"join OBJ_TAGS t on t.OBJ_CODE = o.OBJ_CODE and t.TA_CODE = 12 "
            u"where o.LA_CODE in (30, 31, 32, 33) order by o.OBJ_CODE"_s);
    const QString enterprise = Value(u"select first 1 PRED_NAME from PRED_SPR order by GIS_PRED_CODE"_s);
    const QStringList byAddress =
        Row(u"select first 1 p.PRED_NAME, u.UL_NAME from PRED_SPR p "
            u"join UL_SPR u on u.UL_CODE = p.UL_CODE order by p.GIS_PRED_CODE desc"_s);
    const QString stop =
        Value(u"select first 1 t.TA_VALUE from OBJ_TAGS t join OBJECTS o on o.OBJ_CODE = t.OBJ_CODE "
              u"where o.LA_CODE = 37 and t.TA_CODE = 21 order by o.OBJ_CODE"_s);
    const QString rubric =
        Value(u"select first 1 RUB_NAME from RUB_SPR where RUB_OWNER is null order by RUB_CODE"_s);
    // All inputs must exist first. Otherwise a case would search for an empty word and pass or
    // fail for the wrong reason.
    ASSERT_FALSE(street.isEmpty() || house.size() < 2 || enterprise.isEmpty() || byAddress.size() < 2 ||
                 stop.isEmpty() || rubric.isEmpty());

    const struct
    {
        int mode;
        QString text, house;
        int kind;
        // Each case gives the mode, the typed texts, the row kind expected, a name that must
        // appear in a row, and the list caption for that mode.
        QString found; // a row name holding this
        QString caption;
    } cases[] = {
        {0, Word(street), QString(), rkUlica, street, u"Список улиц"_s},
        {1, Word(house[0]), house[1], rkDom, house[0] + u", "_s + house[1], u"Список домов"_s},
        {2, Word(enterprise), QString(), rkPred, enterprise, u"Список предприятий"_s},
        {3, byAddress[1], QString(), rkPred, byAddress[0], u"Список предприятий"_s},
        {5, Word(stop), QString(), rkOst, stop, u"Список остановок"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Each search adds exactly one history entry, which is how the wait knows the new list has
        // arrived.
        const size_t entries = List()->History().size();
        Search(c.mode, c.text, c.house);
        ASSERT_TRUE(WaitUntil([&] { return List()->History().size() == entries + 1; }))
            << "no new list for " << c.text.toStdString();
        // Every row of the new list must be of the kind the mode searches for.
        EXPECT_TRUE(std::all_of(List()->Items().begin(), List()->Items().end(),
                                [&c](const TGisResultRec &row) { return row.Kind == c.kind; }));
        const QStringList names = Names();
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&c](const QString &name) { return name.contains(c.found); }))
            << c.found.toStdString() << " not in " << names.join(u" | "_s).toStdString();
        // A new list starts with its first row selected.
        EXPECT_EQ(List()->ItemIndex(), 0);
        EXPECT_EQ(Panel()->PaintBoxPredsCaption(), c.caption);
    }

    // The rubric mode narrows the rubric list and shows its page.
    const QStringList before = Names();
    Search(4, Word(rubric));
    ASSERT_TRUE(WaitUntil([this] { return Panel()->ShownTab() == 0; }));
    EXPECT_EQ(Panel()->RubSrchEdit()->text(), Word(rubric));
    const QStringList rubrics = RubricNodes();
    EXPECT_TRUE(rubrics.contains(rubric)) << rubrics.join(u" | "_s).toStdString();
    EXPECT_EQ(Names(), before) << "the result list stays";

    // Typing in the rubric edit searches as it goes and keeps the keys.
    Type(Panel()->RubSrchEdit(), u"яяя"_s);
    EXPECT_TRUE(RubricNodes().isEmpty());
    EXPECT_TRUE(Panel()->RubSrchEdit()->hasFocus());
    EXPECT_EQ(Panel()->SearchTextEdit()->text(), u"яяя"_s);
}

TEST_F(DirectoryWindowTest, TheRubricTreeFiltersAsYouTypeAndASubRubricClickedListsItsEnterprises)
{
    Open();
    // A sub-rubric with enterprises, and how many.
    const QStringList sub = Row(u"select first 1 s.RUB_NAME, s.RUB_CODE, t.RUB_NAME from RUB_SPR s "
                                u"join RUB_SPR t on t.RUB_CODE = s.RUB_OWNER "
                                u"where exists(select * from PRED_RUBS r where r.RUB_CODE = s.RUB_CODE) "
                                u"order by s.RUB_CODE"_s);
    ASSERT_EQ(sub.size(), 3);
    const int enterprises = Value(u"select count(*) from PRED_RUBS where RUB_CODE = "_s + sub[1]).toInt();
    ASSERT_GT(enterprises, 0);
    TGisTreeView *tree = Panel()->RubsTree();
    ASSERT_EQ(Panel()->ShownTab(), 0);
    EXPECT_FALSE(tree->Rows().isEmpty()) << "the tree is built at start";
    // Only the first top rubric is checked, and it starts collapsed, so any expansion seen later
    // comes from the filter.
    EXPECT_FALSE(tree->Root()->Item(0)->Expanded());

    Type(Panel()->RubSrchEdit(), Word(sub[0]));
    ASSERT_TRUE(WaitUntil([&] { return RubricNodes().contains(sub[0]); }));
    // Filtered and fully expanded: the sub-rubric is below its top rubric on screen.
    const auto shownRow = [tree](const QString &text) {
        for (int i = 0; i < tree->RowCount(); ++i) {
            if (tree->Rows()[i]->Text() == text)
                return i;
        }
        return -1;
    };
    const int row = shownRow(sub[0]);
    ASSERT_GE(row, 0);
    // The sub-rubric cannot be the first row, because its top rubric must be shown above it.
    EXPECT_GE(row, 1);
    EXPECT_LT(shownRow(sub[2]), row);
    EXPECT_TRUE(Panel()->RubSrchEdit()->hasFocus());

    const size_t entries = List()->History().size();
    const TRect place = tree->Rows()[row]->ItemRect();
    // The click lands 60 pixels into the row, on its text, halfway down.
    ClickAt(Global(tree, QPoint(60, (place.top + place.bottom) / 2)));
    ASSERT_TRUE(WaitUntil([&] { return List()->History().size() == entries + 1; }));
    EXPECT_EQ(tree->FocusedItem()->Text(), sub[0]);
    EXPECT_EQ(List()->ItemCount(), enterprises);
    EXPECT_EQ(Panel()->PaintBoxPredsCaption(), u"Список предприятий"_s);

    // A double click on the top rubric's text closes it: one toggle, the focus on it.
    const int top = shownRow(sub[2]);
    ASSERT_GE(top, 0);
    TGisTreeItem *topNode = tree->Rows()[top];
    ASSERT_TRUE(topNode->Expanded());
    const TRect topPlace = topNode->ItemRect();
    PointerTo(Global(tree, QPoint(60, (topPlace.top + topPlace.bottom) / 2)));
    // Two clicks of button 1 are sent, 80 milliseconds apart.
    Xdo({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s});
    ASSERT_TRUE(WaitUntil([topNode] { return !topNode->Expanded(); }));
    // Waiting another 300 milliseconds shows the node stays collapsed. A double click that toggled
    // twice would have reopened it.
    QTest::qWait(300);
    EXPECT_FALSE(topNode->Expanded());
    EXPECT_EQ(tree->FocusedItem(), topNode);
}

TEST_F(DirectoryWindowTest, ACardOpensARubricLinkReplacesTheListAndThePreviousListComesBack)
{
    Open();
    // The start list is there from the start.
    const int started = Value(u"select count(*) from PRED_INFO where IN_START_LIST = 1"_s).toInt();
    ASSERT_GT(started, 0);
    EXPECT_EQ(List()->ItemCount(), started);
    EXPECT_EQ(List()->History().size(), 1u);
    // The first button picture is expected at 15 by 15.
    EXPECT_EQ(List()->ButtonPic(0).size(), QSize(15, 15)) << "the buttons come from the main window";

    // The row with the most parts among the first visible ones.
    const auto parts = [](const TGisResultRec &row) {
        return int(!row.Comment.isEmpty()) + int(!row.Rubs.empty()) + int(!row.Address.isEmpty()) +
               int(!row.Phone.isEmpty()) + int(!row.Fax.isEmpty()) + int(!row.EMail.isEmpty()) +
               int(!row.Web.isEmpty());
    };
    int item = 0;
    // Only rows up to BottomIndex() - 1 are scanned. Ties keep the earlier row, and row 0 is the
    // starting choice.
    for (int i = 1; i <= List()->BottomIndex() - 1; ++i) {
        if (parts(List()->Items()[static_cast<size_t>(i)]) >
            parts(List()->Items()[static_cast<size_t>(item)]))
            item = i;
    }
    ASSERT_FALSE(List()->Items()[static_cast<size_t>(item)].Rubs.empty());
    // Clicking 3 pixels to the right of the sign part's left edge, halfway down, expands the card
    // and selects its row.
    ClickAt(RowPoint(item, rrtSign, QPoint(3, 0)));
    ASSERT_TRUE(WaitUntil([&] { return List()->Items()[static_cast<size_t>(item)].Expanded; }));
    EXPECT_EQ(List()->ItemIndex(), item);
    const TGisResultRec card = List()->Items()[static_cast<size_t>(item)];
    const struct
    {
        GisResultRectType part;
        bool present;
    } shown[] = {{rrtText, !card.Comment.isEmpty()}, {rrtRubs, !card.Rubs.empty()},
                 {rrtAdr, !card.Address.isEmpty()},  {rrtPhone, !card.Phone.isEmpty()},
                 {rrtFax, !card.Fax.isEmpty()},      {rrtMail, !card.EMail.isEmpty()},
                 {rrtWeb, !card.Web.isEmpty()}};
    // One grab of the list is taken after expanding, so all part rectangles are checked against
    // the same picture.
    const QImage picture = List()->grab().toImage();
    for (const auto &s : shown) {
        SCOPED_TRACE(s.part);
        const TRect &r = card.Rects[s.part];
        // A part gets a non-empty rectangle exactly when its field has content.
        EXPECT_EQ(!r.isEmpty(), s.present);
        if (!s.present)
            continue;
        // Something is written there: a pixel clearly darker than the white card.
        bool ink = false;
        // The x range is clipped to the grabbed width, since a part rectangle may reach past the
        // visible list.
        for (int y = r.top; y < r.bottom && !ink; ++y)
            for (int x = r.left; x < std::min(r.right, picture.width()) && !ink; ++x)
                ink = qGray(picture.pixel(x, y)) < 128;
        EXPECT_TRUE(ink);
    }

    // The first rubric link: the rubric's enterprises replace the list.
    const int rubric = card.Rubs[0].RubCode;
    const int members = Value(u"select count(*) from PRED_RUBS where RUB_CODE = %1"_s.arg(rubric)).toInt();
    const TRect &links = card.Rects[rrtRubs];
    // The click lands 12 pixels into the links and half a link line down, which is the first
    // rubric link.
    ClickAt(Global(List(), QPoint(links.left + 12, links.top + card.RubLineHeight / 2)));
    // The rubric list becomes the second history entry, and HistoryPos moves to 1 to show it.
    ASSERT_TRUE(WaitUntil([this] { return List()->History().size() == 2; }));
    EXPECT_EQ(List()->ItemCount(), members);
    EXPECT_EQ(List()->HistoryPos(), 1);

    // "Предыдущий список" brings the start list back, "Следующий список" the rubric's again.
    ClickAt(Centre(Panel()->ImageListPrev()));
    ASSERT_TRUE(WaitUntil([this] { return List()->HistoryPos() == 0; }));
    EXPECT_EQ(List()->ItemCount(), started);
    ClickAt(Centre(Panel()->ImageListNext()));
    ASSERT_TRUE(WaitUntil([this] { return List()->HistoryPos() == 1; }));
    EXPECT_EQ(List()->ItemCount(), members);
}

TEST_F(DirectoryWindowTest, EnterOnARowShowsItOnTheMapAndTheShortcutsMoveThePointer)
{
    Open();
    const QString stop =
        Value(u"select first 1 t.TA_VALUE from OBJ_TAGS t join OBJECTS o on o.OBJ_CODE = t.OBJ_CODE "
              u"where o.LA_CODE = 37 and t.TA_CODE = 21 order by o.OBJ_CODE"_s);
    // Ctrl+F: the search page, its text edit focused, the pointer on it.
    PointerTo(MapCentre());
    Xdo({u"key"_s, u"ctrl+f"_s});
    ASSERT_TRUE(
        WaitUntil([this] { return Panel()->ShownTab() == 2 && Panel()->SearchTextEdit()->hasFocus(); }));
    const QWidget *edit = Panel()->SearchTextEdit();
    EXPECT_TRUE(edit->rect().contains(edit->mapFromGlobal(QCursor::pos())));

    Search(5, Word(stop));
    // The stop search is the second history entry after the start list, and its first row must
    // name a real object.
    ASSERT_TRUE(WaitUntil([this] { return List()->History().size() == 2; }));
    const int code = List()->Items()[0].ObjCode;
    ASSERT_NE(code, 0);

    // Ctrl+D: the pointer onto the list, which takes the keys; Enter shows the selected row.
    Xdo({u"key"_s, u"ctrl+d"_s});
    ASSERT_TRUE(WaitUntil([this] { return List()->rect().contains(List()->mapFromGlobal(QCursor::pos())); }));
    // The pointer is moved one pixel after the jump, and focus on the list is checked only after
    // this move.
    Xdo({u"mousemove_relative"_s, u"--"_s, u"1"_s, u"1"_s});
    ASSERT_TRUE(WaitUntil([this] { return List()->hasFocus(); }));
    // The scale is set to 50000 between SetBusy(true) and SetBusy(false), so the 16000 checked
    // below comes from showing the stop, not from the starting view.
    Project()->SetBusy(true);
    View()->SetScale(50000);
    Project()->SetBusy(false);
    Xdo({u"key"_s, u"Return"_s});
    // The object is looked up by the code of the first row, which is the row Enter acts on.
    const TGisObject *object = Project()->GetObject(Project()->IndexOfObjectCode(code));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(WaitUntil([object] { return object->Selected(); }));
    EXPECT_EQ(View()->Scale(), 16000) << "a stop comes to 1:16000";
    const QRect view(QPoint(0, 0), View()->PaintBoxMain()->size());
    const TGisRect &bounds = object->Bounds();
    EXPECT_TRUE(view.contains(View()->MapToScreen(
        MakePoint((bounds.Top() + bounds.Bottom()) / 2, (bounds.Left() + bounds.Right()) / 2))));
}

} // namespace

// The search as you type in the real main window: with SEARCHASYOUTYPE on, a pause in typing in the
// search page's edit shows the rows of the typed text; without it, only Enter searches.

#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "directory/GisPanels.h"
#include "directory/SearchIndex.h"
#include "tests/app/MainFormFixture.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

using namespace Qt::StringLiterals;

class SearchAsYouTypeTest : public apptest::MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        apptest::MainFormTest::WriteCity(target);
        target.execute(QStringList{
            u"insert into ULT_SPR (ULT_CODE, ULT_NAME, ULT_NAME_UKR, ULT_SHORT, ULT_SHORT_UKR) "
            u"values (1, 'улица', 'вулиця', 'ул.', 'вул.')"_s,
            u"insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (5, 'Садовая', 'Садова', 1)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (10, 5)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (1, 'Кафе «Ромашка»', 5, '12', 20)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (2, 'Аптека', 5, '14', 21)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (3, 'Кафе Лесное', 5, '16', 22)"_s,
        });
    }

    // The search page in a mode, its text edit focused.
    TGisEdit *OpenSearchPage(TSearchMode mode)
    {
        TDirectoryPanel *panel = form->DirectoryPanel();
        panel->SelectTab(2);
        panel->SearchRadio(static_cast<int>(mode))->click();
        TGisEdit *edit = panel->SearchTextEdit();
        edit->setFocus(Qt::OtherFocusReason);
        return edit;
    }

    // Types the text key by key, as the keyboard does (QTest's key clicks know Latin keys only).
    static void Type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &release);
        }
    }

    std::vector<int> ListedCodes() const
    {
        const TGisObjList *list = form->DirectoryPanel()->ResGrid();
        std::vector<int> codes;
        for (int i = 0; i < list->ItemCount(); ++i) {
            const TGisResultRec *row = list->GetItem(i);
            codes.push_back(row->Kind == rkPred ? row->PredCode : row->ObjCode);
        }
        return codes;
    }

    // Waits up to the time for the list to show those rows.
    bool WaitForList(const std::vector<int> &codes, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (ListedCodes() != codes && clock.elapsed() < milliseconds)
            QTest::qWait(10);
        return ListedCodes() == codes;
    }
};

TEST_F(SearchAsYouTypeTest, APauseInTypingShowsTheRowsOfTheText)
{
    WriteSetting(SettingKey::SearchAsYouType, u"1"_s);
    CreateForm();
    ShowAtDesignSize();
    TDirectoryPanel *panel = form->DirectoryPanel();
    ASSERT_TRUE(panel->SearchAsYouType());
    QElapsedTimer clock;
    clock.start();
    while (!panel->SearchIndex() && clock.elapsed() < 10000)
        QTest::qWait(10);
    ASSERT_NE(panel->SearchIndex(), nullptr) << panel->SearchIndexLoader()->Error().toStdString();

    TGisEdit *edit = OpenSearchPage(TSearchMode::Name);
    ASSERT_TRUE(ListedCodes().empty());
    Type(edit, u"кафе"_s);
    // The keys alone search nothing: the rows come after the pause.
    EXPECT_TRUE(ListedCodes().empty());
    EXPECT_TRUE(WaitForList({1, 3})) << ListedCodes().size();

    // Typing on narrows the list after the next pause; the stretch of typing keeps one history
    // entry after the list it followed.
    TGisObjList *list = panel->ResGrid();
    const std::size_t entries = list->History().size();
    Type(edit, u" рома"_s);
    EXPECT_EQ(ListedCodes(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(WaitForList({1}));
    EXPECT_EQ(list->History().size(), entries);
    panel->ListPrev();
    EXPECT_EQ(ListedCodes(), (std::vector<int>{1}));

    // Another mode answers from the same edit.
    OpenSearchPage(TSearchMode::Street);
    edit->selectAll();
    Type(edit, u"садов"_s);
    EXPECT_TRUE(WaitForList({10}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SearchAsYouTypeTest, WithoutTheSettingOnlyEnterSearches)
{
    CreateForm();
    ShowAtDesignSize();
    TDirectoryPanel *panel = form->DirectoryPanel();
    EXPECT_FALSE(panel->SearchAsYouType());
    TGisEdit *edit = OpenSearchPage(TSearchMode::Name);
    Type(edit, u"кафе"_s);
    QTest::qWait(3 * TDirectoryPanel::TypingPause);
    EXPECT_TRUE(ListedCodes().empty());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(ListedCodes(), (std::vector<int>{1, 3}));
    EXPECT_EQ(panel->SearchIndex(), nullptr);
}

} // namespace

/*
 * Drives the main window through its overlay commands using GoogleTest and Qt Test: map notes
 * placed with a tool action and a modal editor, then dragged, closed and reloaded across restarts;
 * directory rows marked on the map, with mark clicks selecting rows; switch actions flipping
 * captions and checks; and a notes save failure at close. SetUp makes a temporary folder the
 * current directory, so notes.txt is read and written there, and TearDown restores the former
 * folder. Start builds and shows the form with the view focused. CloseAndEnd closes it, then
 * destroys it, so each test can restart the program.
 */
#include "app/MainOverlayCommands.h"

#include "MainFormFixture.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "support/ModalWait.h"
#include "view/GisNotes.h"
#include "view/NoteEditForm.h"
#include "view/Placemarks.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <cmath>

namespace {

using apptest::MainFormTest;

// The main window run from a folder of the test's own, where the notes and placemark files live.
class MainOverlayCommandsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Saved before switching because the current directory is process-wide, and later tests
        // would otherwise inherit the temporary folder.
        formerFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        QDir::setCurrent(formerFolder);
    }

    void Start()
    {
        CreateForm();
        ShowAtDesignSize();
        View()->setFocus();
    }
    // Closes the window as the user does, then frees it as the program's end does.
    void CloseAndEnd()
    {
        form->close();
        // Closing and freeing are separate steps so the save-failure test can check reports after
        // each one on its own.
        form.reset();
    }
    TGisNotes *Notes() const { return form->Overlays()->Notes(); }
    QWidget *Box() const { return View()->PaintBoxMain(); }
    void Click(QPoint p)
    {
        // The pointer moves before the click so the view's hover state is current when the button
        // goes down.
        QTest::mouseMove(Box(), p);
        QTest::mouseClick(Box(), Qt::LeftButton, {}, p);
    }

    QString formerFolder;
};

// Sends only key presses, one per QChar, with Key_unknown and the character as event text, so
// Cyrillic reaches the editor whatever the keyboard layout is.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

TEST_F(MainOverlayCommandsTest, ANoteAddedTypedAndDraggedIsThereAtTheNextStartAndClosedNotesStayGone)
{
    Start();
    Action(u"Action_Tool_06")->trigger();
    // The handler is registered before the map click, because the editor opened by that click is
    // modal and would block the test.
    test::WhenModalShows<TNoteEditForm>("note editor", [](TNoteEditForm *editor) {
        Type(editor->NoteMemo(), QStringLiteral("Встреча; 10:00"));
        QTest::mouseClick(editor->Button2(), Qt::LeftButton);
    });
    Click(QPoint(200, 200));
    ASSERT_EQ(Notes()->NoteCount(), 1);
    // Once the note is placed, the tool falls back to Action_Tool_00.
    EXPECT_TRUE(Action(u"Action_Tool_00")->isChecked());

    // Dragged by its wedge, 40 pixels right and 20 down.
    Box()->repaint();
    // Repainting first lays out the note's parts, so hovering at (203, 196) hits its wedge.
    View()->FormMouseMove(QPoint(203, 196), Qt::NoButton);
    ASSERT_EQ(View()->HoveredNote().Part, TMapNotePart::Wedge);
    View()->FormMouseDown(Qt::LeftButton, QPoint(203, 196), {}, Box()->mapToGlobal(QPoint(203, 196)));
    // The halfway point is (223, 206), then (243, 216), a total of +40, +20 from the press.
    View()->FormMouseMove(QPoint(223, 206), Qt::LeftButton);
    View()->FormMouseMove(QPoint(243, 216), Qt::LeftButton);
    View()->FormMouseUp(Qt::LeftButton, QPoint(243, 216));
    const TGisPoint anchor = Notes()->NoteAt(0)->Anchor();
    // The anchor placed at (200, 200) moves by the drag's +40, +20 to (240, 220).
    EXPECT_EQ(View()->MapToScreen(anchor), QPoint(240, 220));
    CloseAndEnd();

    Start();
    ASSERT_EQ(Notes()->NoteCount(), 1);
    TGisNote *note = Notes()->NoteAt(0);
    EXPECT_EQ(note->Lines(), QStringList{QStringLiteral("Встреча; 10:00")});
    Box()->repaint(); // the anchor is decoded for the first drawing
    // A tolerance of 1 allows for rounding when the anchor is saved and reloaded.
    EXPECT_LE(std::abs(note->Anchor().X - anchor.X), 1.0);
    EXPECT_LE(std::abs(note->Anchor().Y - anchor.Y), 1.0);
    // Closed with its close button: gone at the next start.
    const TRect box = note->PartRect(TMapNotePart::Box);
    // Seven pixels left of the box's right edge and five below its top is where the close button
    // is hit.
    Click(QPoint(box.right - 7, box.top + 5));
    EXPECT_EQ(Notes()->NoteCount(), 0);
    CloseAndEnd();
    // Closing the last note leaves the file on disk, presumably holding an empty list, rather than
    // removing it.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("notes.txt"))));

    Start();
    EXPECT_EQ(Notes()->NoteCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MainOverlayCommandsTest, ShowOnMapMarksEveryRowAndAClickOnAMarkOpensItsRow)
{
    Start();
    TGisObjList *list = form->DirectoryPanel()->ResGrid();
    TGisResultArray rows;
    for (int code : {20, 21, 22, 999}) {
        TGisResultRec row;
        row.Kind = rkPred;
        row.Name = QStringLiteral("Предприятие %1").arg(code);
        row.ObjCode = code;
        row.PredCode = code + 1000;
        rows.push_back(row);
    }
    list->SetResults(rows);
    Action(u"Action_ShowOnMap")->trigger();
    TGisMarks *marks = form->Overlays()->Marks();
    ASSERT_EQ(marks->MarkCount(), 4);
    Box()->repaint();
    // Only the first three marks must fall inside the box; the row with code 999 is not checked.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Box()->rect().contains(View()->MapToScreen(marks->Mark(i).Position))) << i;

    Click(View()->MapToScreen(marks->Mark(2).Position));
    // A mark click selects its row, scrolls it to the top and expands it.
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->TopIndex(), 2);
    EXPECT_TRUE(list->GetItem(2)->Expanded);

    // A new list keeps the marks; a mark whose row is gone clears them.
    list->SetResults(TGisResultArray(rows.begin(), rows.begin() + 1));
    EXPECT_EQ(marks->MarkCount(), 4);
    // Mark 1 points at a row the one-row list no longer has, so every mark is dropped.
    Click(View()->MapToScreen(marks->Mark(1).Position));
    EXPECT_EQ(marks->MarkCount(), 0);

    Action(u"Action_ShowOnMap")->trigger();
    EXPECT_EQ(marks->MarkCount(), 1);
    Action(u"Action_Marks_Clear")->trigger();
    EXPECT_EQ(marks->MarkCount(), 0);
}

TEST_F(MainOverlayCommandsTest, SwitchesChangeTheirCaptionsAndChecks)
{
    Start();
    // This note is hidden on its own, so the switch cycle below can show that showing all notes
    // again resets it.
    Notes()->AddNoteAt(QPoint(100, 100), {QStringLiteral("x")})->Visible = false;
    const struct
    {
        const char16_t *action;
        QString before;
        QString after;
    } cases[] = {
        {u"Action_Notes_Switch", QStringLiteral("Скрыть заметки"), QStringLiteral("Показать заметки")},
        {u"Action_Notes_Mode_Switch", QStringLiteral("Простые заметки"), QStringLiteral("Полные заметки")},
        {u"Action_Signs_Switch", QStringLiteral("Скрыть знаки"), QStringLiteral("Показать знаки")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.action).toStdString());
        QAction *action = Action(c.action);
        EXPECT_TRUE(action->isEnabled());
        // Captions are read only after UpdateActions refreshes them.
        form->UpdateActions();
        EXPECT_EQ(action->text(), c.before);
        action->trigger();
        form->UpdateActions();
        EXPECT_EQ(action->text(), c.after);
        action->trigger();
        form->UpdateActions();
        EXPECT_EQ(action->text(), c.before);
    }
    // Shown again, the notes hidden one by one are back.
    EXPECT_TRUE(Notes()->NoteAt(0)->Visible);
    // Each switch ends the loop in its first state, so one more trigger hides the signs. The marks
    // commands stay enabled while the signs are hidden.
    Action(u"Action_Signs_Switch")->trigger();
    form->UpdateActions();
    EXPECT_TRUE(View()->SignsHidden());
    EXPECT_FALSE(Action(u"Action_Signs_Switch")->isChecked());
    EXPECT_FALSE(form->ToolButton(QStringLiteral("ToolButton_Signs_DropDown"))->isChecked());
    EXPECT_TRUE(Action(u"Action_ShowOnMap")->isEnabled());
    EXPECT_TRUE(Action(u"Action_Marks_Clear")->isEnabled());
}

TEST_F(MainOverlayCommandsTest, NotesThatCannotBeSavedAreReportedOnceAndTheWindowClosesAnyway)
{
    // A directory with the notes file's name makes the save at close fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("notes.txt")));
    Start();
    Notes()->AddNoteAt(QPoint(100, 100), {QStringLiteral("x")});
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    form->close();
    // The failed save does not stop the window from closing.
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("notes.txt")));
    form.reset();
    // Freeing the form does not report the failure a second time.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("notes.txt"))).isDir());
}

} // namespace

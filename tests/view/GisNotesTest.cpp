/*
 * Tests the map note overlay: how a note's box and its parts are laid out, how notes are painted
 * in full and simple modes, hit testing, lookup by text, loading a large note file, and real mouse
 * input through the map view's paint box. It also covers temporary notes that expire. The fixture
 * creates a TGisNotes over a note file in a temporary folder, gives it a screen height of 900, an
 * icon and a clock that reads the fixture's `now`, and hands ownership to the view; tests then use
 * the raw pointer. Expiry is driven by advancing `now` and invoking the expiry timer's timeout
 * directly, so no test waits for the real time to pass.
 */
#include "view/GisNotes.h"

#include "MapViewFixture.h"
#include "support/ModalWait.h"
#include "view/NoteEditForm.h"
#include "view/PlacemarksPictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using viewtest::MapViewTest;
using viewtest::Near;

// kGrey is the expected border and symbol colour. kGround is the fill under the overlay, so any
// pixel still of that colour was not drawn.
const QColor kGrey(101, 101, 101);
const QColor kGround(0, 90, 0);

// Notes on the test map at 1:10000, centred on (10000, 10000); a note's file lies in a folder of
// the test's own.
class GisNotesTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        // The base SetUp creates the view, which the notes need.
        MapViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        auto owned = std::make_unique<TGisNotes>(view, dir.filePath(QStringLiteral("notes.txt")));
        // The raw pointer is taken before ownership moves to the view. It stays valid only while
        // the view keeps this collection.
        notes = owned.get();
        notes->SetScreenHeight(900);
        notes->SetIcon(placemarkpictures::MayakPicture());
        // The lambda captures `this`, so advancing `now` later in a test changes what the notes
        // see.
        notes->Clock = [this] { return now; };
        view->SetNotes(std::move(owned));
        ShowAt(10000);
    }

    // The overlay alone, painted over a plain ground.
    QImage PaintNotes()
    {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(kGround);
        QPainter painter(&image);
        // Only the overlay is painted, over the plain ground and with the view's current viewport,
        // so no map pixels mix in.
        notes->Paint(painter, view->Viewport());
        return image;
    }

    // Real mouse input on the paint box.
    void MouseMove(QPoint p) { QTest::mouseMove(Box(), p); }
    // The pointer is moved first so that the view's hover state matches the click position before
    // the click arrives.
    void MouseClick(QPoint p)
    {
        QTest::mouseMove(Box(), p);
        QTest::mouseClick(Box(), Qt::LeftButton, {}, p);
    }

    QTemporaryDir dir;
    TGisNotes *notes = nullptr;
    // A fixed UTC time keeps the expiry arithmetic independent of the machine's clock and time
    // zone.
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
};

// Typing, one key event per character, as a keyboard layout with those letters gives them.
void Type(QWidget *widget, const QString &text)
{
    // Each event carries Qt::Key_unknown with the character as its text. The editor inserts the
    // text, so Cyrillic works with no keyboard layout installed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// --- Geometry ---

// The height of the text wrapped into the text area, 167 - 1 - 30 pixels wide.
int Wrapped(const QFontMetrics &metrics, const QString &text)
{
    // The rectangle is 1 px tall; word wrapping lets the bounding rectangle grow to the height the
    // text needs.
    return metrics.boundingRect(QRect(0, 0, 136, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

TEST_F(GisNotesTest, ANewNoteStandsAboveItsAnchorAndGrowsUpwardsWithItsText)
{
    const QFontMetrics metrics(notes->Font());
    // Expected height is max(15, wrapped text + 5) + 12, where 12 is the strip above the text area
    // (Text starts at t + 12). An empty note is measured as a single space. Text taller than a
    // third of the screen is capped: 900 / 3 + 12 = 312.
    const struct
    {
        const char *name;
        QStringList lines;
        int height;
    } cases[] = {
        {"no text", {}, std::max(15, Wrapped(metrics, QStringLiteral(" ")) + 5) + 12},
        {"one line",
         {QStringLiteral("Аптека")},
         std::max(15, Wrapped(metrics, QStringLiteral("Аптека")) + 5) + 12},
        {"three lines",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         Wrapped(metrics, QStringLiteral("a\nb\nc")) + 5 + 12},
        {"a long line wraps",
         {QString(40, u'ж') + u' ' + QString(40, u'ж')},
         Wrapped(metrics, QString(40, u'ж') + u' ' + QString(40, u'ж')) + 5 + 12},
        {"text taller than a third of the screen", QStringList(100, QStringLiteral("line")), 900 / 3 + 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TGisNote *note = notes->AddNoteAt(QPoint(300, 200), c.lines);
        ASSERT_NE(note, nullptr);
        note->Layout();
        // The box's left edge is the anchor x minus 27: 300 - 27 = 273.
        EXPECT_EQ(note->OffsetX(), -27);
        EXPECT_EQ(note->Width(), 167);
        EXPECT_EQ(note->Height(), c.height);
        // The bottom edge stays where the default box of 28 pixels had it: 154 + 28 - 1.
        const TRect box = note->PartRect(TMapNotePart::Box);
        // The bottom stays at 181 and the box grows upwards. For the capped case, t = 181 - 312 +
        // 1 = -130.
        const int l = 273, r = 273 + 166, b = 181, t = b - c.height + 1;
        EXPECT_EQ(box, (TRect{l, t, r, b}));
        // The three buttons are 8 px wide with 2 px gaps, right to left: delete, plain, hide. The
        // tab behind them spans 46 px from r - 45 to r.
        EXPECT_EQ(note->PartRect(TMapNotePart::HideButton), (TRect{r - 30, t + 2, r - 23, t + 10}));
        EXPECT_EQ(note->PartRect(TMapNotePart::PlainButton), (TRect{r - 20, t + 2, r - 13, t + 10}));
        EXPECT_EQ(note->PartRect(TMapNotePart::DeleteButton), (TRect{r - 10, t + 2, r - 3, t + 10}));
        EXPECT_EQ(note->PartRect(TMapNotePart::ButtonTab), (TRect{r - 45, t, r, t + 11}));
        EXPECT_EQ(note->PartRect(TMapNotePart::Text), (TRect{l + 15, t + 12, r - 15, b}));
        EXPECT_EQ(note->PartRect(TMapNotePart::Caption), (TRect{l, t, r, t + 11}));
        // None and an out-of-range part value both give an empty rectangle.
        EXPECT_TRUE(note->PartRect(TMapNotePart::None).isEmpty());
        EXPECT_TRUE(note->PartRect(static_cast<TMapNotePart>(9)).isEmpty());
        // The wedge's point is on the anchor, and its base runs along row b - 1 from x = 300 to
        // 320.
        EXPECT_EQ(note->Wedge()[0], QPoint(300, 200));
        EXPECT_EQ(note->Wedge()[1], QPoint(300, b - 1));
        EXPECT_EQ(note->Wedge()[2], QPoint(320, b - 1));
        // Deleting the note gives each case an empty collection to start from.
        notes->DeleteNote(note);
    }
}

TEST_F(GisNotesTest, AnAnchorInsideTheBoxFoldsTheWedgeIntoIt)
{
    // The offsets place the box over the anchor. A wedge would have nothing to span, so all three
    // points coincide with the anchor.
    TGisNote *note = notes->AddNote({}, MapAt(QPoint(300, 200)), -10, -10);
    note->Layout();
    const QPoint anchor = view->MapToScreen(note->Anchor());
    EXPECT_EQ(note->Wedge()[0], anchor);
    EXPECT_EQ(note->Wedge()[1], anchor);
    EXPECT_EQ(note->Wedge()[2], anchor);
}

TEST_F(GisNotesTest, TheFullBoxIsDrawnWithItsButtonsTabAndWedge)
{
    TGisNote *note = notes->AddNoteAt(QPoint(150, 200), {QStringLiteral("x")});
    const QImage image = PaintNotes();
    note->Layout();
    const TRect box = note->PartRect(TMapNotePart::Box);
    const int l = box.left, t = box.top, b = box.bottom;
    // The grey border, left and bottom, away from the rounded corners.
    EXPECT_EQ(image.pixelColor(l, t + 8), kGrey);
    EXPECT_EQ(image.pixelColor(l + 60, b - 1), kGrey);
    // White inside, where no text is.
    EXPECT_EQ(image.pixelColor(l + 5, b - 4), QColor(Qt::white));
    // The close button's diagonal, the hide button's bar, the plain button's frame.
    const TRect close = note->PartRect(TMapNotePart::DeleteButton);
    // Its two diagonals cross each row inside its frame twice, or once in the middle.
    for (int y = close.top + 1; y < close.bottom - 2; ++y) {
        // Each row strictly inside the delete button's frame must meet at least one grey pixel of
        // its diagonals.
        int grey = 0;
        for (int x = close.left + 1; x < close.right - 2; ++x)
            grey += image.pixelColor(x, y) == kGrey;
        EXPECT_GE(grey, 1) << y;
    }
    EXPECT_EQ(image.pixelColor(close.left + 1, close.bottom - 3), kGrey);
    const TRect hide = note->PartRect(TMapNotePart::HideButton);
    EXPECT_EQ(image.pixelColor(hide.left + 3, hide.bottom - 2), kGrey);
    EXPECT_EQ(image.pixelColor(hide.left + 3, hide.top + 3), QColor(Qt::white));
    const TRect plain = note->PartRect(TMapNotePart::PlainButton);
    EXPECT_EQ(image.pixelColor(plain.left, plain.top + 4), kGrey);
    // The tab's lowest shade line: white darkened by 3 x 11.
    const TRect tab = note->PartRect(TMapNotePart::ButtonTab);
    // 255 - 3 × 11 = 222 on each channel.
    EXPECT_EQ(image.pixelColor(tab.left + 20, tab.bottom - 1), QColor(222, 222, 222));
    // The wedge: white inside, its border grey, its point on the anchor; the box border is open there.
    EXPECT_EQ(image.pixelColor(153, 185), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(155, b - 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(150, 199), kGrey);
    EXPECT_EQ(image.pixelColor(180, 195), kGround);
    // Some dark text in the text area.
    const TRect text = note->PartRect(TMapNotePart::Text);
    // Only the first 20 columns of the text area are scanned, which is enough to meet the glyph of
    // a one-letter note.
    bool dark = false;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.left + 20; ++x)
            dark |= image.pixelColor(x, y).lightness() < 80;
    EXPECT_TRUE(dark);
}

TEST_F(GisNotesTest, TheSimpleModeDrawsTheIconOnTheAnchorAndTheBoxStillTakesThePointer)
{
    TGisNote *note = notes->AddNoteAt(QPoint(300, 200), {QStringLiteral("x")});
    notes->SetSimpleMode(true);
    const QImage image = PaintNotes();
    const TRect box = note->PartRect(TMapNotePart::Box);
    // In simple mode the box is not drawn, so both its border and its inside show the ground.
    EXPECT_EQ(image.pixelColor(box.left, box.top + 8), kGround);
    EXPECT_EQ(image.pixelColor(box.left + 5, box.bottom - 4), kGround);
    int icon = 0;
    // The window around the anchor is 15 × 25 = 375 pixels; more than 100 of them must differ from
    // the ground.
    for (int y = 200 - 12; y <= 200 + 12; ++y)
        for (int x = 300 - 7; x <= 300 + 7; ++x)
            icon += image.pixelColor(x, y) != kGround;
    EXPECT_GT(icon, 100);
    // The parts answer as in the full mode.
    EXPECT_EQ(notes->HoverNote(QPoint(box.right - 7, box.top + 5)).Part, TMapNotePart::DeleteButton);
    EXPECT_EQ(notes->HoverNote(QPoint(box.left + 30, box.bottom - 3)).Part, TMapNotePart::Text);
}

TEST_F(GisNotesTest, HitTestFindsEachPartOfTheTopmostNote)
{
    TGisNote *below = notes->AddNoteAt(QPoint(300, 200), {});
    // The second note is added later and offset by (10, 5), so it overlaps the first and lies on
    // top of it.
    TGisNote *top = notes->AddNoteAt(QPoint(310, 205), {});
    top->Layout();
    const TRect box = top->PartRect(TMapNotePart::Box);
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    const struct
    {
        QPoint at;
        TMapNotePart part;
    } cases[] = {
        {{r - 27, t + 5}, TMapNotePart::HideButton},  {{r - 17, t + 5}, TMapNotePart::PlainButton},
        {{r - 7, t + 5}, TMapNotePart::DeleteButton}, {{r - 40, t + 5}, TMapNotePart::ButtonTab},
        {{l + 40, b - 3}, TMapNotePart::Text},        {{l + 5, t + 5}, TMapNotePart::Caption},
        {{l + 3, b - 3}, TMapNotePart::Box},          {{313, 198}, TMapNotePart::Wedge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        const auto [note, part] = notes->HitTestNotes(c.at);
        EXPECT_EQ(note, top);
        EXPECT_EQ(part, c.part);
    }
    // A point away from both notes yields a null note.
    EXPECT_EQ(notes->HitTestNotes(QPoint(50, 50)).first, nullptr);
    // Under a hidden note the one below answers.
    top->Visible = false;
    EXPECT_EQ(notes->HitTestNotes(QPoint(l + 5, t + 5)).first, below);
}

TEST_F(GisNotesTest, FindNoteByTextComparesNormalisedTexts)
{
    notes->AddNoteAt(QPoint(100, 100), {QStringLiteral("Жилое"), QStringLiteral("здание")});
    notes->AddNoteAt(QPoint(100, 100), {QStringLiteral("Здание"), QStringLiteral("ул.  Садовая, 5 ")});
    notes->AddNoteAt(QPoint(100, 100), {QStringLiteral("Здание")});
    // Matching is case-sensitive. Surrounding spaces are trimmed, CR LF counts as a newline and
    // runs of spaces count as one. A trailing '*' matches a prefix and returns the first note in
    // order: "Зд*" skips note 0 and returns 1. An exact text returns only the note whose whole
    // text matches, so "Здание" returns 2 and not 1.
    const struct
    {
        QString text;
        int index;
    } cases[] = {
        {QStringLiteral("Здание*"), 1},           {QStringLiteral("Здание"), 2},
        {QStringLiteral(" Жилое\r\nздание "), 0}, {QStringLiteral("Здание\nул. Садовая, 5"), 1},
        {QStringLiteral("здание"), -1},           {QStringLiteral("Зд*"), 1},
        {QStringLiteral("Нет такой"), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(notes->FindNoteByText(c.text), c.index);
    }
}

TEST_F(GisNotesTest, NotesFarOffTheMapAndManyNotesAreLaidOutAndPaintedWithoutHarm)
{
    QFile file(dir.filePath(QStringLiteral("far.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first record holds 32-bit extremes. Each record is followed by an empty line, which the
    // loader is expected to separate records by.
    file.write("*;2147483647;-2147483647;5;-2147483648;2147483647;far\r\n\r\n");
    for (int i = 0; i < 2000; ++i)
        file.write("*;4860;-13024;-12759;1234;-4322;centre\r\n\r\n");
    file.close();
    auto owned = std::make_unique<TGisNotes>(view, file.fileName());
    TGisNotes *many = owned.get();
    view->SetNotes(std::move(owned));
    // SetNotes replaced and destroyed the fixture's collection, so its pointer is cleared.
    notes = nullptr;
    ASSERT_EQ(many->NoteCount(), 2001);
    // Grabbing the box paints all 2001 notes.
    const QImage picture = Box()->grab().toImage();
    // The centre notes stand on the map's centre, (10000, 10000).
    const QPoint centre = view->MapToScreen(MakePoint(10000, 10000));
    EXPECT_EQ(many->NoteAt(1)->Wedge()[0], centre);
    EXPECT_EQ(picture.pixelColor(centre.x() + 3, centre.y() - 15), QColor(Qt::white));
    EXPECT_EQ(many->HoverNote(QPoint(5, 5)).Index, -1);
    // Nothing was edited after loading, so saving reports that nothing changed.
    EXPECT_EQ(many->SaveNotes(), TGisNotes::TSaveResult::Unchanged);
}

// --- Real input ---

TEST_F(GisNotesTest, TheNoteToolAddsANoteEditedInTheDialogAndThenSelects)
{
    view->SetTool(TMapTool::AddNote);
    // The handler runs when the editor opens modally during the click below; it checks the
    // dialog's layout, types and saves.
    test::WhenModalShows<TNoteEditForm>("note editor", [](TNoteEditForm *form) {
        EXPECT_EQ(form->PanelMain()->size(), QSize(208, 120));
        EXPECT_EQ(form->NoteMemo()->size(), QSize(190, 73));
        EXPECT_EQ(form->Button2()->text(), QStringLiteral("Сохранить"));
        EXPECT_EQ(form->Button1()->text(), QStringLiteral("Отменить"));
        EXPECT_TRUE(form->Button2()->isDefault());
        Type(form->NoteMemo(), QStringLiteral("Аптека; вход"));
        // Return in the memo starts a new line instead of pressing the default button, which is
        // why the note ends up with two lines.
        QTest::keyClick(form->NoteMemo(), Qt::Key_Return);
        Type(form->NoteMemo(), QStringLiteral("со двора"));
        QTest::mouseClick(form->Button2(), Qt::LeftButton);
    });
    MouseClick(QPoint(300, 200));
    ASSERT_EQ(notes->NoteCount(), 1);
    TGisNote *note = notes->NoteAt(0);
    EXPECT_EQ(note->Lines(), (QStringList{QStringLiteral("Аптека; вход"), QStringLiteral("со двора")}));
    EXPECT_EQ(view->MapToScreen(note->Anchor()), QPoint(300, 200));
    // A note added with the tool has the same bottom edge, 181, as one added by AddNoteAt at that
    // point.
    EXPECT_EQ(note->PartRect(TMapNotePart::Box).bottom, 181);
    EXPECT_EQ(view->Tool(), TMapTool::Select);
}

TEST_F(GisNotesTest, CancellingANewNoteLeavesItEmptyAndAClickOnTheTextEditsIt)
{
    view->SetTool(TMapTool::AddNote);
    test::WhenModalShows<TNoteEditForm>("note editor", [](TNoteEditForm *form) {
        Type(form->NoteMemo(), QStringLiteral("lost"));
        // Cancelling closes the editor but keeps the new note, with no lines.
        QTest::mouseClick(form->Button1(), Qt::LeftButton);
    });
    MouseClick(QPoint(300, 200));
    ASSERT_EQ(notes->NoteCount(), 1);
    EXPECT_TRUE(notes->NoteAt(0)->Lines().isEmpty());
    EXPECT_EQ(view->Tool(), TMapTool::Select);

    const TRect text = notes->NoteAt(0)->PartRect(TMapNotePart::Text);
    test::WhenModalShows<TNoteEditForm>("note editor", [](TNoteEditForm *form) {
        Type(form->NoteMemo(), QStringLiteral("kept"));
        QTest::mouseClick(form->Button2(), Qt::LeftButton);
    });
    // Even with the zoom tool active, a click on a note's text opens the editor. The scale stays
    // at 10000 and the tool returns to Select.
    view->SetTool(TMapTool::ZoomIn);
    MouseClick(QPoint(text.left + 10, text.top + 5));
    EXPECT_EQ(notes->NoteAt(0)->Lines(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(view->Tool(), TMapTool::Select);
    EXPECT_EQ(view->Scale(), 10000);
}

TEST_F(GisNotesTest, DraggingTheWedgeMovesTheNoteAndItsRecord)
{
    TGisNote *note = notes->AddNoteAt(QPoint(300, 200), {QStringLiteral("x")});
    // The repaint lays the note out, so the hover check has part rectangles to test.
    Box()->repaint();
    const TViewRec before = note->Code();
    Move(QPoint(303, 196));
    ASSERT_EQ(view->HoveredNote().Part, TMapNotePart::Wedge);
    // The view reports the cursor shape as a negated Qt cursor value.
    EXPECT_EQ(view->CursorId(), -Qt::SizeAllCursor);
    Press(QPoint(303, 196));
    Move(QPoint(313, 206), Qt::LeftButton);
    Move(QPoint(343, 226), Qt::LeftButton);
    // The drag moves the pointer by (40, 30) from the press, so the anchor goes from (300, 200) to
    // (340, 230). The box follows, and its left edge becomes 313.
    Release(QPoint(343, 226));
    EXPECT_EQ(view->MapToScreen(note->Anchor()), QPoint(340, 230));
    EXPECT_EQ(note->PartRect(TMapNotePart::Box).left, 340 - 27);
    EXPECT_NE(note->Code(), before);
    // The note's record is re-encoded from the new anchor, so it decodes to within half a map unit
    // of it.
    EXPECT_TRUE(Near(DecodeViewRec(note->Code()), note->Anchor(), 0.5));
    EXPECT_EQ(view->Scale(), 10000);
}

TEST_F(GisNotesTest, TheHideButtonHidesTheCloseButtonDeletes)
{
    QSignalSpy info(view, &TMapView::InfoClicked);
    TGisNote *note = notes->AddNoteAt(QPoint(150, 200), {QStringLiteral("x")});
    const TRect box = note->PartRect(TMapNotePart::Box);
    // r - 27 falls in the hide button's span, r - 30 to r - 23.
    const QPoint hide(box.right - 27, box.top + 5);
    Move(hide);
    EXPECT_EQ(view->CursorId(), -Qt::PointingHandCursor);
    Click(hide);
    EXPECT_FALSE(note->Visible);
    EXPECT_EQ(info.count(), 0);
    // Hidden, it is no longer under the pointer: the click reaches the map.
    Click(hide);
    EXPECT_EQ(info.count(), 1);

    note->Visible = true;
    Box()->repaint();
    // A click at r - 7 hits the delete button. The note is removed and the map receives no click.
    Click(QPoint(box.right - 7, box.top + 5));
    EXPECT_EQ(notes->NoteCount(), 0);
    EXPECT_EQ(info.count(), 1);
}

// --- Temporary notes ---

TEST_F(GisNotesTest, ATemporaryNoteGoesWhenItsFiveSecondsArePast)
{
    TGisNote *note = notes->AddTemporaryNote(QPoint(300, 200), QStringLiteral("Остановка: Рынок"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Temporary);
    QTimer *timer = notes->ExpiryTimer();
    ASSERT_TRUE(timer->isActive());
    // The timer is armed for 5001 ms, one past the five-second lifetime.
    EXPECT_EQ(timer->interval(), 5001);

    // A click on its text does not edit it (a dialog would close itself and fail the test).
    QTimer::singleShot(2000, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog opened";
            modal->close();
        }
    });
    const TRect text = note->PartRect(TMapNotePart::Text);
    MouseClick(QPoint(text.left + 10, text.top + 4));
    EXPECT_EQ(notes->NoteCount(), 1);

    now = now.addMSecs(4999);
    // Before expiry, the timeout re-arms the timer for the time still left: 5001 - 4999 = 2 ms.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(notes->NoteCount(), 1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2);
    now = now.addMSecs(2);
    // Now the expiry time has arrived, so the note is removed and the timer stops.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(notes->NoteCount(), 0);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(GisNotesTest, ARepaintAfterTheExpiryRemovesTheNoteAndLastingNotesStay)
{
    notes->AddNoteAt(QPoint(100, 100), {QStringLiteral("lasting")});
    notes->AddTemporaryNote(QPoint(300, 200), QStringLiteral("place"));
    now = now.addSecs(6);
    // A repaint also drops expired notes, even without the timer firing.
    Box()->repaint();
    ASSERT_EQ(notes->NoteCount(), 1);
    EXPECT_EQ(notes->NoteAt(0)->Lines(), QStringList{QStringLiteral("lasting")});
}

TEST_F(GisNotesTest, ThePlaceTextMovesTheNoteWithTheSameTextAndKeepsItsExpiry)
{
    view->SetNotesHidden(true);
    // Showing a place text shows hidden notes again.
    TGisNote *first = notes->ShowPlaceText(QPoint(300, 200), QStringLiteral("Жилое здание\nСадовая, 5"));
    EXPECT_FALSE(view->NotesHidden());
    notes->AddNoteAt(QPoint(50, 50), {QStringLiteral("other")});
    const QDateTime expiry = first->ExpiresAt;
    now = now.addSecs(3);
    // The same text reuses the existing note. It is moved to the new point, becomes the hovered
    // note and goes to the end of the list, index 1 after "other". Its expiry time is kept, even
    // though 3 s have passed.
    TGisNote *again = notes->ShowPlaceText(QPoint(200, 100), QStringLiteral("Жилое здание\nСадовая, 5"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(notes->NoteCount(), 2);
    EXPECT_EQ(notes->IndexOfNote(first), 1);
    EXPECT_EQ(view->HoveredNote().Index, 1);
    EXPECT_EQ(view->MapToScreen(first->Anchor()), QPoint(200, 100));
    EXPECT_EQ(first->ExpiresAt, expiry);
}

} // namespace

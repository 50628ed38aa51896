/*
 * Exercises the directory information panel against a small test database: its layout and colours,
 * the tab strip, the search modes, the result list and its history, the rubric tree, the links in
 * a card, the pointer jumps, and rows loaded from map selections and routes. PanelTest builds the
 * panel inside a host widget of W x H. It points the settings file and the temp path into a
 * temporary folder and collects reported errors, which TearDown requires to be empty. Helpers
 * drive the panel with synthetic mouse, key and wheel events sent straight to widgets, and read
 * back the list names and the rubric rows. Most list checks count history entries, which grow by
 * one for each non-empty result set.
 */
#include "directory/DirectoryPanel.h"

#include "DirectoryDatabase.h"
#include "base/Settings.h"
#include "directory/DirectoryPictures.h"
#include "directory/GisPanels.h"
#include "directory/InfoPanelPainting.h"
#include "forms/GisTreeView.h"
#include "forms/PaintBox.h"
#include "forms/PictureButton.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

using namespace Qt::StringLiterals;

// The information panel over the small directory, 255 x 600 in an active window, the articles going
// to a temporary folder.
class PanelTest : public test::DirectoryTest
{
protected:
    // The host's width; the expected geometries derive from it, for example the tab strip and
    // pages are W - 15 = 240 wide beside the 15-pixel caption strip.
    static constexpr int W = 255;
    // The host's height; the bottom panel, the caption strip and the result grid all take H - 224
    // = 376 lines below the fixed panels above them.
    static constexpr int H = 600;

    // Order matters: the base fixture first, then the folder-backed settings, then the contacts,
    // and only then the panel, which reads all of them.
    void SetUp() override
    {
        test::DirectoryTest::SetUp();
        // The settings path and the temp path below point into this folder, so it must exist
        // before either is set.
        ASSERT_TRUE(folder.isValid());
        // Settings go to an ini file inside the temporary folder, and TearDown clears the path
        // again.
        SetSettingsFilePath(folder.filePath(u"orientir.ini"_s));
        // The article test later checks that the written HTML file lies under this folder.
        WriteSetting(SettingKey::TempPath, folder.path());
        // Contacts are loaded before the panel is built; the start-list test expects the phone and
        // web fields filled from them.
        dm->LoadContacts();
        host = std::make_unique<QWidget>();
        // Zero margins make the panel fill the host exactly, so its children's geometry can be
        // compared with rectangles computed from W and H.
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new TDirectoryPanel(*data, *dm, host.get());
        layout->addWidget(panel);
        // Errors are collected instead of shown, and TearDown fails the test if any were reported.
        panel->ReportError = [this](const QString &message) { errors << message; };
        // As the main window gives them.
        panel->ResGrid()->SetButtonPic(0, directorypictures::InfoButtonPicture());
        // Index 1 is the photo button's picture, index 0 the info button's; the list keeps only
        // these two.
        panel->ResGrid()->SetButtonPic(1, directorypictures::FotoButtonPicture());
        host->resize(W, H);
        host->show();
        // Focus checks such as hasFocus later in the tests hold only once the window is active, so
        // SetUp waits for activation and fails early if it never comes.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    void TearDown() override
    {
        // Destroying the host deletes the panel, its child, while the settings file path still
        // points into the folder.
        host.reset();
        SetSettingsFilePath(QString());
        // Checked after the host is gone, so errors reported while the panel is destroyed also
        // fail the test.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    // The panel's result grid is the object list that every name, row and history check reads.
    TGisObjList *List() const { return panel->ResGrid(); }

    // Row names in list order, compared whole against expected lists.
    QStringList Names() const
    {
        QStringList names;
        for (const TGisResultRec &row : List()->Items())
            names << row.Name;
        return names;
    }

    // Every node of the rubric tree, shown or not: top rubrics, then their sub-rubrics indented.
    QStringList RubricLines() const
    {
        QStringList lines;
        // Before BuildRubricTree has run there is no root, and the list is empty rather than a
        // crash.
        if (!panel->RubsTree()->Root())
            return lines;
        for (const auto &top : panel->RubsTree()->Root()->Items()) {
            lines << top->Text();
            for (const auto &sub : top->Items())
                lines << u"    "_s + sub->Text();
        }
        return lines;
    }

    // The rows the rubric tree shows, top to bottom.
    QStringList ShownRubrics() const
    {
        QStringList rows;
        for (const TGisTreeItem *node : panel->RubsTree()->Rows())
            rows << node->Text();
        return rows;
    }

    // Gives -1 when the text is not among the shown rows; indexOf returns a size type, hence the
    // cast.
    int ShownRubricRow(const QString &text) const { return static_cast<int>(ShownRubrics().indexOf(text)); }

    // A wheel step over the rubric tree: down for a negative delta.
    void WheelOnRubrics(int delta)
    {
        // A point near the top-left of the tree, inside its first row; 120 is one wheel notch.
        const QPointF at(40, 5);
        QWheelEvent event(at, panel->RubsTree()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(panel->RubsTree(), &event);
    }

    // Drives a search as a user would: pick the mode, fill both edits, start. The house text
    // matters only to mode 1 in these tests.
    void Search(int mode, const QString &text, const QString &house = QString())
    {
        // A click rather than setChecked, so the panel's own reaction to the radio runs; a test
        // below expects it to move focus to the text edit on the search page.
        panel->SearchRadio(mode)->click();
        panel->SearchTextEdit()->setText(text);
        panel->SearchDomEdit()->setText(house);
        panel->StartSearch();
    }

    // A move before the press puts the pointer at the point first, then press and release make one
    // click with the given button.
    void Click(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                          button, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    // Types the text as key presses carrying its letters (QTest knows only Latin letters by key).
    static void Type(QWidget *widget, const QString &text)
    {
        for (const QChar letter : text) {
            // Key code 0 with the letter as the event text, so widgets that read the text receive
            // letters QTest cannot name, such as Cyrillic ones.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(widget, &release);
        }
    }

    // Index of a row by its name, or -1; used to find a card regardless of the order the loader
    // gives.
    int RowOf(const QString &name) const { return static_cast<int>(Names().indexOf(name)); }

    QTemporaryDir folder;
    // The host owns the panel through Qt parenting; resetting it in TearDown deletes both.
    std::unique_ptr<QWidget> host;
    // Not owned here: it points into the host's children and is valid only between SetUp and
    // TearDown.
    TDirectoryPanel *panel = nullptr;
    QStringList errors;
};

// --- Layout ---

TEST_F(PanelTest, PanelsAndControlsSitWhereTheDesignPutsThem)
{
    // Each rectangle is in its parent's coordinates: the four right panels stack 43 + 147 + 34 +
    // 376 = 600 lines in the host, the caption strip, tabs and rubric page sit in the 147-line top
    // panel, and the second strip and the grid fill the bottom one.
    const struct
    {
        QWidget *widget;
        QRect geometry;
    } panels[] = {
        {panel->PanelTopBaner(), QRect(0, 0, W, 43)},
        {panel->PanelRightTop(), QRect(0, 43, W, 147)},
        {panel->PanelRightMiddle(), QRect(0, 190, W, 34)},
        {panel->PanelRightBottom(), QRect(0, 224, W, H - 224)},
        {panel->PaintBoxRub(), QRect(0, 0, 15, 147)},
        {panel->TabsPB(), QRect(15, 0, W - 15, 25)},
        {panel->PanelRubsAll(), QRect(15, 25, W - 15, 122)},
        {panel->PaintBoxPreds(), QRect(0, 0, 15, H - 224)},
        {panel->ResGrid(), QRect(15, 0, W - 15, H - 224)},
    };
    for (const auto &p : panels) {
        // The object name identifies which widget's geometry failed.
        SCOPED_TRACE(p.widget->objectName().toStdString());
        EXPECT_EQ(p.widget->geometry(), p.geometry);
    }
    EXPECT_EQ(panel->PanelTopBaner()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(panel->PanelRightTop()->palette().color(QPalette::Window), QColor(245, 245, 245));
    EXPECT_EQ(panel->PanelRightMiddle()->Color(), RgbColor(227, 227, 227));

    // The edits: 15 high, the search page's in their grey, the rubric one in its 147 x 17 frame.
    EXPECT_EQ(panel->SearchTextEdit()->size(), QSize(145, 15));
    EXPECT_EQ(panel->SearchDomEdit()->size(), QSize(47, 15));
    EXPECT_EQ(panel->RubSrchEdit()->size(), QSize(145, 15));
    EXPECT_EQ(panel->SearchTextEdit()->palette().color(QPalette::Base), QColor(239, 239, 239));
    EXPECT_EQ(panel->SearchDomEdit()->palette().color(QPalette::Base), QColor(239, 239, 239));
    // The rubric edit sits in a frame one pixel larger on each side: 145 + 2 = 147 wide, 15 + 2 =
    // 17 high, with the edit at (1, 1).
    QWidget *frame = panel->RubSrchEdit()->parentWidget();
    EXPECT_EQ(frame->objectName(), u"Panel6"_s);
    EXPECT_EQ(frame->size(), QSize(147, 17));
    EXPECT_EQ(panel->RubSrchEdit()->pos(), QPoint(1, 1));
    // Column 0 at mid-height is the frame's border line, outside the edit.
    EXPECT_EQ(frame->grab().toImage().pixelColor(0, 8), QColor(158, 175, 158));

    // The search page's labels and radio buttons, the first one checked.
    panel->SelectTab(2);
    EXPECT_EQ(panel->findChild<QLabel *>(u"Label2"_s)->text(), u"Искать:"_s);
    EXPECT_EQ(panel->findChild<QLabel *>(u"Label3"_s)->text(), u"Дом:"_s);
    const char16_t *captions[] = {u"Улица/Самоназвание", u"Дом",     u"Предприятие",
                                  u"Пред. по адресу",    u"Рубрика", u"Остановка"};
    for (int mode = 0; mode < 6; ++mode) {
        QRadioButton *radio = panel->SearchRadio(mode);
        ASSERT_NE(radio, nullptr);
        // The expected names run SearchRadio_00 to SearchRadio_05 for modes 0 to 5.
        EXPECT_EQ(radio->objectName(), u"SearchRadio_0%1"_s.arg(mode));
        EXPECT_EQ(radio->text(), QString::fromUtf16(captions[mode]));
        EXPECT_EQ(radio->isChecked(), mode == 0);
        EXPECT_TRUE(panel->PanelSearch()->rect().contains(radio->geometry())) << mode;
    }
    // The panel's mode follows the checked radio, so a fresh panel is in mode 0.
    EXPECT_EQ(panel->SearchMode(), 0);
    // The controls take the panel's bold Arial of 11 pixels.
    for (QWidget *control : std::initializer_list<QWidget *>{panel->TabsPB(), panel->SearchTextEdit(),
                                                             panel->findChild<QLabel *>(u"Label2"_s)}) {
        EXPECT_TRUE(control->font().bold()) << control->objectName().toStdString();
        EXPECT_EQ(control->font().pixelSize(), 11);
    }
}

TEST_F(PanelTest, TheNavigationBarShowsItsLinesBehindTheButtons)
{
    // The bar is 34 lines high; column 2 lies left of the buttons, so every line there must match
    // the helper's colour for that line.
    const QImage bar = panel->PanelRightMiddle()->grab().toImage();
    for (int y = 0; y < 34; ++y)
        EXPECT_EQ(bar.pixelColor(2, y),
                  infopanel::NavigationBarLineColor(y, 34, infopanel::kNavigationBarColor))
            << y;
    // The buttons let the lines show through around their pictures.
    PictureButton *prev = panel->ImageListPrev();
    EXPECT_EQ(prev->parentWidget(), panel->PanelRightMiddle());
    EXPECT_EQ(bar.pixelColor(prev->x(), 1), QColor(135, 135, 135));
    const QImage picture = prev->picture();
    // The button picture's corner is fully transparent, which is how the lines show through.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    const QList<PictureButton *> buttons = {panel->ImageListPrev(), panel->ImageListNext(),
                                            panel->ImageListShowOnMap(), panel->ImageListClear()};
    const QStringList names = {u"Image_List_Prev"_s, u"Image_List_Next"_s, u"Image_List_ShowOnMap"_s,
                               u"Image_List_CLear"_s};
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->objectName(), names[i]);
        // All four navigation buttons must lie wholly inside the bar.
        EXPECT_TRUE(panel->PanelRightMiddle()->rect().contains(buttons[i]->geometry()));
    }
}

// --- Tabs ---

TEST_F(PanelTest, TheTabStripShowsThePageClickedAndNamesItInTheCaptionStrip)
{
    // Indexed by tab number: rubrics, transport tree, search page.
    QWidget *pages[] = {panel->PanelRubsAll(), panel->TransTree(), panel->PanelSearch()};
    EXPECT_EQ(panel->ShownTab(), 0);
    QImage captions[3];
    const struct
    {
        QPoint at;
        int tab;
    } clicks[] = {{QPoint(200, 12), 2},
                  {QPoint(100, 12), 1},
                  {QPoint(20, 12), 0},
                  {QPoint(120, 0), 0},
                  {QPoint(120, 24), 0}};
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.at.x());
        Click(panel->TabsPB(), click.at);
        EXPECT_EQ(panel->ShownTab(), click.tab);
        for (int i = 0; i < 3; ++i) {
            // Only the chosen page is visible, and it fills the area under the strip: 240 x 122
            // from (15, 25).
            EXPECT_EQ(pages[i]->isVisible(), i == click.tab) << i;
            if (i == click.tab) {
                EXPECT_EQ(pages[i]->geometry(), QRect(15, 25, W - 15, 122));
            }
        }
        // One caption image per tab, kept for the comparisons after the loop; tab 0's is taken
        // last.
        captions[click.tab] = panel->PaintBoxRub()->grab().toImage();
        // The shown tab's rectangle is the filled one.
        const QImage strip = panel->TabsPB()->grab().toImage();
        for (int i = 0; i < 3; ++i) {
            const TRect r = infopanel::TabRect(i, W - 15, 25);
            // Row 3, two pixels inside each tab's rectangle, is grey 238 only for the tab that is
            // shown.
            EXPECT_EQ(strip.pixelColor(r.left + 2, 3) == QColor(238, 238, 238), i == click.tab) << i;
        }
    }
    // Each tab's name in the caption strip; its edges white, its colour the accent.
    EXPECT_NE(captions[0], captions[1]);
    EXPECT_NE(captions[1], captions[2]);
    // Columns 0 and 14 are the edges of the 15-wide caption strip.
    EXPECT_EQ(captions[0].pixelColor(0, 70), QColor(Qt::white));
    EXPECT_EQ(captions[0].pixelColor(14, 70), QColor(Qt::white));
    EXPECT_EQ(captions[0].pixelColor(7, 3), QColor(225, 86, 78));
}

// --- Search ---

TEST_F(PanelTest, EachModeFillsTheListWithItsRows)
{
    // Mode 4 is missing because it filters the rubric tree rather than the result list; a test
    // below covers it.
    const struct
    {
        int mode;
        QString text, house;
        QStringList names;
        QString caption;
    } cases[] = {
        {0, u"Лесн"_s, QString(), {u"ул. Лесная (вул. Лісова)"_s}, u"Список улиц"_s},
        {1, u"Шевченко"_s, u"12"_s, {u"ул. Шевченко, 12"_s, u"ул. Шевченко, 12А"_s}, u"Список домов"_s},
        {2, u"кафе"_s, QString(), {u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}, u"Список предприятий"_s},
        {3, u"лесная 3"_s, QString(), {u"Банк \"Надёжный\""_s, u"Кафе Лесное"_s}, u"Список предприятий"_s},
        {5, u"Рын"_s, QString(), {u"Рынок (Ринок)"_s}, u"Список остановок"_s},
    };
    // Each case finds rows, so each adds one history entry and the position stays on the newest.
    size_t entries = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Search(c.mode, c.text, c.house);
        EXPECT_EQ(panel->SearchMode(), c.mode);
        EXPECT_EQ(Names(), c.names);
        // A fresh list selects its first row.
        EXPECT_EQ(List()->ItemIndex(), 0);
        EXPECT_EQ(List()->History().size(), ++entries);
        EXPECT_EQ(List()->HistoryPos(), static_cast<int>(entries) - 1);
        EXPECT_EQ(panel->PaintBoxPredsCaption(), c.caption);
        // A non-empty rectangle for row 0 shows that loading also laid the list out.
        EXPECT_FALSE(List()->Items()[0].Rects[rrtAll].isEmpty()) << "laid out";
    }
}

TEST_F(PanelTest, AnEmptyTextSearchesNothingAndNoHitsEmptyTheListWithoutAnEntry)
{
    // Two rows and one history entry to compare against the searches that must change nothing.
    Search(2, u"кафе"_s);
    ASSERT_EQ(List()->ItemCount(), 2);
    for (int mode : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(mode);
        // An empty search text does nothing in any mode, even with a house number given for mode
        // 1.
        Search(mode, QString(), u"12"_s);
        EXPECT_EQ(List()->ItemCount(), 2);
        EXPECT_EQ(List()->History().size(), 1u);
    }
    // A search without hits empties the list but adds no history entry, and the caption falls back
    // to the bare word.
    Search(5, u"нет такой"_s);
    EXPECT_EQ(List()->ItemCount(), 0);
    EXPECT_EQ(List()->History().size(), 1u);
    EXPECT_EQ(panel->PaintBoxPredsCaption(), u"Список"_s);
    // The caption strip repaints with the emptied list.
    QCoreApplication::processEvents();
    // No rows leave no kinds to name.
    EXPECT_EQ(List()->ListKinds(), QStringList());
}

TEST_F(PanelTest, TheRubricModeFiltersTheRubricListAndShowsItsTab)
{
    // Built without a filter, the tree holds all three top rubrics and five sub-rubrics, eight
    // lines.
    panel->BuildRubricTree(QString());
    EXPECT_EQ(RubricLines(),
              (QStringList{u"Кафедры и школы"_s, u"    Школы"_s, u"Медицина"_s, u"    Аптеки"_s,
                           u"    Больницы"_s, u"Питание"_s, u"    Кафе"_s, u"    Рестораны"_s}));
    // A result list and the search page are set up first, to show that the rubric mode leaves the
    // list alone and switches back to tab 0.
    Search(2, u"кафе"_s);
    panel->SelectTab(2);
    int changes = 0;
    // Counts text changes of the rubric edit while the rubric search copies its text into it.
    QObject::connect(panel->RubSrchEdit(), &QLineEdit::textChanged, [&changes] { ++changes; });

    Search(4, u"апт"_s);
    // Only "Медицина" has a sub-rubric matching "апт", so only it and "Аптеки" remain.
    EXPECT_EQ(RubricLines(), (QStringList{u"Медицина"_s, u"    Аптеки"_s}));
    EXPECT_EQ(ShownRubrics(), (QStringList{u"Медицина"_s, u"Аптеки"_s})) << "the tree comes fully expanded";
    EXPECT_EQ(panel->ShownTab(), 0);
    EXPECT_EQ(panel->RubSrchEdit()->text(), u"апт"_s);
    EXPECT_EQ(changes, 0) << "the text reaches the rubric edit without a change of its own";
    EXPECT_EQ(Names(), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s})) << "the result list stays";
    EXPECT_EQ(List()->History().size(), 1u);

    // An empty rubric text rebuilds the full eight-line tree, expanded, of which the 122-line page
    // shows six rows.
    Search(4, QString());
    EXPECT_EQ(RubricLines().size(), 8) << "an empty text lists every rubric";
    EXPECT_EQ(ShownRubrics(), (QStringList{u"Кафедры и школы"_s, u"Школы"_s, u"Медицина"_s, u"Аптеки"_s,
                                           u"Больницы"_s, u"Питание"_s}))
        << "expanded, as many as fit in the page";
}

TEST_F(PanelTest, TypingInTheRubricEditSearchesRubricsAndKeepsTheFocus)
{
    panel->RubSrchEdit()->setFocus();
    // Typing "каф" keeps "Кафедры и школы", whose own name matches without its sub-rubric, and
    // "Питание" only as the parent of the matching "Кафе".
    Type(panel->RubSrchEdit(), u"каф"_s);
    EXPECT_EQ(panel->SearchTextEdit()->text(), u"каф"_s);
    EXPECT_TRUE(panel->SearchRadio(4)->isChecked());
    EXPECT_EQ(panel->SearchMode(), 4);
    EXPECT_EQ(RubricLines(), (QStringList{u"Кафедры и школы"_s, u"Питание"_s, u"    Кафе"_s}));
    EXPECT_TRUE(panel->RubSrchEdit()->hasFocus());
    // The search must not select the typed text or move the cursor, so further typing continues
    // where it was.
    EXPECT_FALSE(panel->RubSrchEdit()->hasSelectedText());
    EXPECT_EQ(panel->RubSrchEdit()->cursorPosition(), 3);
    // Typing goes on where it was.
    QTest::keyClick(panel->RubSrchEdit(), Qt::Key_Home);
    Type(panel->RubSrchEdit(), u"я"_s);
    EXPECT_EQ(panel->RubSrchEdit()->text(), u"якаф"_s);
    EXPECT_EQ(panel->RubSrchEdit()->cursorPosition(), 1);
    EXPECT_TRUE(RubricLines().isEmpty());
}

TEST_F(PanelTest, EnterInEitherEditRunsTheCurrentMode)
{
    // On the search page, clicking a mode radio moves focus to the text edit.
    panel->SelectTab(2);
    panel->SearchRadio(2)->click();
    EXPECT_TRUE(panel->SearchTextEdit()->hasFocus()) << "a mode click focuses the text on the search page";
    panel->SearchTextEdit()->setText(u"кафе"_s);
    panel->SearchDomEdit()->setFocus();
    // Return in the house edit runs the selected mode 2 with the text from the other edit.
    QTest::keyClick(panel->SearchDomEdit(), Qt::Key_Return);
    EXPECT_EQ(Names(), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));

    panel->SearchRadio(5)->click();
    panel->SearchTextEdit()->setText(u"Рын"_s);
    // Keypad Enter in the text edit works like Return; both searches found rows, so there are two
    // history entries.
    QTest::keyClick(panel->SearchTextEdit(), Qt::Key_Enter);
    EXPECT_EQ(Names(), QStringList{u"Рынок (Ринок)"_s});
    EXPECT_EQ(List()->History().size(), 2u);
}

// --- Result list ---

TEST_F(PanelTest, TheStartListIsTheEnterprisesMarkedForIt)
{
    // The start list loads the enterprises marked for it, here three.
    panel->LoadStartList();
    EXPECT_EQ(Names(), (QStringList{u"Аптека № 5"_s, u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));
    // The start-list query is closed once its rows are read.
    EXPECT_FALSE(dm->ibqStList.isActive());
    EXPECT_EQ(List()->History().size(), 1u);
    EXPECT_EQ(panel->PaintBoxPredsCaption(), u"Список предприятий"_s);
    // The contacts come from the contacts table, the first entry of a code winning.
    const TGisResultRec &cafe = List()->Items()[static_cast<size_t>(RowOf(u"Кафе «Ромашка»"_s))];
    EXPECT_EQ(cafe.Phone, u"111-11-11"_s);
    EXPECT_EQ(cafe.Web, u"www.cafe.example"_s);
}

TEST_F(PanelTest, ARubricLinkReplacesTheListAndThePreviousListBringsItBack)
{
    panel->LoadStartList();
    const QStringList start = Names();
    const int cafe = RowOf(u"Кафе «Ромашка»"_s);
    // Selecting and toggling the cafe expands its card, which lays out the rubric lines the click
    // below needs.
    List()->SelectItem(cafe);
    List()->ToggleItem();
    const TGisResultRec &card = List()->Items()[static_cast<size_t>(cafe)];
    ASSERT_EQ(card.Rubs.size(), 2u);
    EXPECT_EQ(card.Rubs[0].RubName, u"Кафе"_s);
    // A click on the second rubric line: "Рестораны".
    const TRect rubs = card.Rects[rrtRubs];
    // One rubric line height below the top, plus 2, falls on the second line, so the click lists
    // the enterprises of "Рестораны".
    Click(List(), QPoint(rubs.left + 10, rubs.top + card.RubLineHeight + 2));
    EXPECT_EQ(Names(), QStringList{u"Кафе «Ромашка»"_s});
    EXPECT_EQ(List()->History().size(), 2u);

    // Stepping back to entry 0 shows the start list again.
    panel->ListPrev();
    EXPECT_EQ(Names(), start);
    EXPECT_EQ(List()->HistoryPos(), 0);
    // At position 0 ListPrev leaves the position where it is.
    panel->ListPrev();
    EXPECT_EQ(List()->HistoryPos(), 0) << "there is nothing before the first list";
    panel->ListNext();
    EXPECT_EQ(Names(), QStringList{u"Кафе «Ромашка»"_s});
    // The buttons of the navigation bar report their clicks.
    int previous = 0;
    // The button click is reported through the signal; the test counts it.
    QObject::connect(panel, &TDirectoryPanel::ListPrevClicked, [&previous] { ++previous; });
    panel->ImageListPrev()->click();
    EXPECT_EQ(previous, 1);
}

TEST_F(PanelTest, FocusingARubricListsItsEnterprises)
{
    panel->BuildRubricTree(QString());
    EXPECT_EQ(ShownRubrics(), (QStringList{u"Кафедры и школы"_s, u"Медицина"_s, u"Питание"_s}))
        << "the first build shows the top rubrics collapsed, in name order";
    EXPECT_TRUE(Names().isEmpty()) << "building lists nothing";

    // A click on the state image of "Питание" opens it and lists its own enterprises (none).
    const TRect image = panel->RubsTree()->Rows()[2]->ImgRect();
    Click(panel->RubsTree(), QPoint(image.left + 3, image.top + 3));
    EXPECT_EQ(ShownRubrics(),
              (QStringList{u"Кафедры и школы"_s, u"Медицина"_s, u"Питание"_s, u"Кафе"_s, u"Рестораны"_s}));
    EXPECT_TRUE(Names().isEmpty());
    // A click on "Кафе", then the key down to "Рестораны".
    const TRect kafe = panel->RubsTree()->Rows()[ShownRubricRow(u"Кафе"_s)]->ItemRect();
    // x 60 lies inside the row's text; focusing "Кафе" lists its two cafes as a new entry.
    Click(panel->RubsTree(), QPoint(60, kafe.top + 5));
    EXPECT_EQ(Names(), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));
    // Key Down moves focus to "Рестораны", which lists its own enterprises as a second entry;
    // "Питание" listed nothing, so it added none.
    QTest::keyClick(panel->RubsTree(), Qt::Key_Down);
    EXPECT_EQ(panel->RubsTree()->FocusedItem()->Text(), u"Рестораны"_s);
    EXPECT_EQ(Names(), QStringList{u"Кафе «Ромашка»"_s});
    EXPECT_EQ(List()->History().size(), 2u);
    panel->ListPrev();
    EXPECT_EQ(Names(), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));

    // Rebuilding the tree lists nothing by itself.
    panel->BuildRubricTree(u"школ"_s);
    EXPECT_EQ(ShownRubrics(), QStringList{u"Кафедры и школы"_s});
    EXPECT_EQ(Names(), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));
}

TEST_F(PanelTest, ATopRubricListsTheEnterprisesLinkedToItselfOnly)
{
    // Links enterprise code 3, the bank, to rubric code 2, so the top rubric "Медицина" gets an
    // enterprise of its own.
    db.execute(u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (3, 2, 1)"_s);
    panel->BuildRubricTree(QString());
    // From the first row, one step down focuses "Медицина".
    QTest::keyClick(panel->RubsTree(), Qt::Key_Down);
    ASSERT_EQ(panel->RubsTree()->FocusedItem()->Text(), u"Медицина"_s);
    EXPECT_EQ(Names(), QStringList{u"Банк \"Надёжный\""_s}) << "not the pharmacy of its sub-rubric";
}

TEST_F(PanelTest, EveryWheelStepOverTheRubricsListsTheNextRubricAsANewList)
{
    db.execute(u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (3, 2, 1)"_s);
    // Empty rubric mode builds the full, expanded tree, with focus starting on its first row.
    Search(4, QString());
    ASSERT_EQ(RubricLines().size(), 8);
    // Each step down: the focused rubric and the list it gives (rubrics without enterprises empty
    // the list and add no entry).
    const std::vector<std::pair<QString, QStringList>> steps{
        {u"Школы"_s, {}},
        {u"Медицина"_s, {u"Банк \"Надёжный\""_s}},
        {u"Аптеки"_s, {u"Аптека № 5"_s}},
        {u"Больницы"_s, {}},
        {u"Питание"_s, {}},
        {u"Кафе"_s, {u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}},
        {u"Рестораны"_s, {u"Кафе «Ромашка»"_s}},
    };
    size_t entries = 0;
    // Seven steps walk from "Кафедры и школы" down to "Рестораны"; only the four rubrics with
    // enterprises add an entry.
    for (const auto &[rubric, names] : steps) {
        WheelOnRubrics(-120);
        EXPECT_EQ(panel->RubsTree()->FocusedItem()->Text(), rubric);
        EXPECT_EQ(Names(), names) << rubric.toStdString();
        entries += names.isEmpty() ? 0 : 1;
        EXPECT_EQ(List()->History().size(), entries) << rubric.toStdString();
    }
    // The last rubric is on screen: the rows scrolled to follow the focus.
    EXPECT_EQ(ShownRubrics().last(), u"Рестораны"_s);
    // Stepping back up to "Кафе" lists it again as a new entry, although the same list was shown
    // before.
    WheelOnRubrics(120);
    EXPECT_EQ(panel->RubsTree()->FocusedItem()->Text(), u"Кафе"_s);
    EXPECT_EQ(List()->History().size(), entries + 1);
}

TEST_F(PanelTest, PartsOfACardOpenTheArticleTheSiteAndTheMail)
{
    panel->LoadStartList();
    const int cafe = RowOf(u"Кафе «Ромашка»"_s);
    List()->SelectItem(cafe);
    List()->ToggleItem();
    // A copy, so the rectangles used for the clicks below stay as they were when the card was
    // opened.
    const TGisResultRec card = List()->Items()[static_cast<size_t>(cafe)];
    ASSERT_TRUE(card.HasInfo);

    test::UrlRecorder recorder;
    // Opening URLs with these schemes is redirected to the recorder instead of starting other
    // programs.
    for (const char *scheme : {"mailto", "http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    // A point 3 pixels inside the area's left edge at its vertical middle.
    const auto middle = [](const TRect &r) { return QPoint(r.left + 3, (r.top + r.bottom) / 2); };
    Click(List(), middle(card.Rects[rrtInfo]));
    // The offsets of 40 and 50 pixels move the click onto the link text of the web and mail lines.
    Click(List(), middle(card.Rects[rrtWeb]) + QPoint(40, 0));
    Click(List(), middle(card.Rects[rrtMail]) + QPoint(50, 0));
    // Photo and phone clicks open no URL, so only three URLs are recorded: the article, the site
    // and the mail.
    Click(List(), middle(card.Rects[rrtFoto]));
    Click(List(), middle(card.Rects[rrtPhone]));
    // The handlers are removed before the assertions, so a failing ASSERT does not leave them
    // registered.
    for (const char *scheme : {"mailto", "http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_TRUE(recorder.urls[0].isLocalFile());
    const QString article = recorder.urls[0].toLocalFile();
    // The article is written under the temp path set in SetUp, as an HTML file.
    EXPECT_TRUE(article.startsWith(folder.path())) << article.toStdString();
    EXPECT_TRUE(article.endsWith(u".html"_s));
    QFile file(article);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), test::HtmlArticle());
    EXPECT_EQ(recorder.urls[1].host(), u"www.cafe.example"_s);
    EXPECT_EQ(recorder.urls[2], QUrl(u"mailto:cafe@example.org"_s));
    // Following the links leaves the three start-list rows in place.
    EXPECT_EQ(List()->ItemCount(), 3) << "no click replaced the list";
}

// --- Pointer jumps ---

TEST_F(PanelTest, CtrlFAndCtrlDMoveThePointer)
{
    // The pointer is parked far away first, so a jump to the expected point shows the panel moved
    // it.
    QCursor::setPos(QPoint(5000, 5000));
    panel->GoToFindTab();
    EXPECT_EQ(panel->ShownTab(), 2);
    EXPECT_TRUE(panel->SearchTextEdit()->hasFocus());
    TGisEdit *edit = panel->SearchTextEdit();
    // Ctrl+F shows the search page, focuses the text edit and puts the pointer 50 pixels into it
    // at mid-height.
    EXPECT_EQ(QCursor::pos(), edit->mapToGlobal(QPoint(edit->x() + 50, edit->height() / 2)));
    panel->GoToResults();
    // Ctrl+D puts the pointer 5 pixels inside the result list's corner.
    EXPECT_EQ(QCursor::pos(), List()->mapToGlobal(QPoint(List()->x() + 5, List()->y() + 5)));
    QCursor::setPos(QPoint(5000, 5000));
}

// The found objects of the map become the list: a new history entry, or appended to the shown one;
// the map selection is cleared; nothing found changes nothing.
TEST_F(PanelTest, FoundObjectsBecomeRowsAndTheMapSelectionIsCleared)
{
    TGisProject project; // no tag reader: names without tag texts
    std::vector<TGisObject *> objects;
    // Code and layer pairs; layer 37 is made a stop, the others polygon objects.
    for (const auto &[code, layer] : {std::pair{19, 19}, {3001, 30}, {6001, 6}, {3701, 37}}) {
        std::unique_ptr<TGisObject> object;
        if (layer == 37)
            object = std::make_unique<TGisOst>(&project);
        else
            object = std::make_unique<TGisPoly>(&project);
        object->SetCode(code);
        object->SetLayerCode(layer);
        // Each point is offset by its code so the objects lie apart.
        object->AddPoint(TGisPoint{1000.0, 2000.0 + code});
        objects.push_back(object.get());
        // The project takes ownership; the raw pointers stay valid while it lives.
        project.SetObject(-1, std::move(object));
    }
    const auto codes = [this] {
        std::vector<int> result;
        for (int i = 0; i < List()->ItemCount(); ++i)
            result.push_back(List()->GetItem(i)->ObjCode);
        return result;
    };
    // The baseline history size, since the fixture may already hold entries.
    const std::size_t entries = List()->History().size();

    // Nothing found: the list stays.
    const std::vector<int> before = codes();
    // Nothing found yet, so loading changes neither the rows nor the history.
    panel->LoadSelectionRows(project, false);
    EXPECT_EQ(codes(), before);
    EXPECT_EQ(List()->History().size(), entries);

    project.FoundObjects() = {objects[0], objects[1], objects[2]};
    // The second object is selected on the map, to show that loading clears it.
    objects[1]->SetSelected(true);
    panel->LoadSelectionRows(project, false);
    EXPECT_EQ(codes(), (std::vector<int>{19, 3001})); // the street has no row
    EXPECT_FALSE(objects[1]->Selected());
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(List()->History().size(), entries + 1);
    // The caption joins the kinds shown, houses and districts.
    EXPECT_EQ(panel->PaintBoxPredsCaption(), u"Список домов,районов"_s);

    project.FoundObjects() = {objects[3]};
    // With the append flag the stop is added to the shown rows, and the whole list of three
    // becomes one more entry.
    panel->LoadSelectionRows(project, true);
    EXPECT_EQ(codes(), (std::vector<int>{19, 3001, 3701}));
    // A stop without a name tag: the quotes stand around whatever its name is.
    EXPECT_TRUE(List()->GetItem(2)->Name.startsWith(u"Остановка \""_s));
    EXPECT_TRUE(List()->GetItem(2)->Name.endsWith(u'"'));
    EXPECT_EQ(List()->History().size(), entries + 2);
    EXPECT_EQ(List()->History().back().size(), 3u);
}

TEST_F(PanelTest, TheStopsOfARouteBecomeTheListOnlyForAValidRoute)
{
    TGisProject project;
    TTransInfo transport;
    auto stop = std::make_unique<TGisOst>(&project);
    stop->SetCode(3701);
    stop->SetLayerCode(37);
    stop->AddPoint(TGisPoint{1000.0, 2000.0});
    // The stop is registered with the transport data before ownership moves to the project.
    transport.AddOst(stop.get());
    stop->SetSelected(true);
    TGisOst *stopObject = stop.get();
    project.SetObject(-1, std::move(stop));
    auto route = std::make_unique<TGisMarsh>(&project);
    route->SetCode(3601);
    route->SetLayerCode(36);
    route->AddPoint(TGisPoint{1000.0, 2000.0});
    route->AddPoint(TGisPoint{1100.0, 2000.0});
    const int index = transport.AddMarsh(route.get());
    // The route's stop list holds index 0, the one stop added above.
    transport.GetMarsh(index)->OstIdx = {0};
    project.SetObject(-1, std::move(route));

    const std::size_t entries = List()->History().size();
    // index + 1 names no route, so the history and the stop's selection stay as they were.
    panel->LoadRouteStopRows(transport, index + 1, &project);
    EXPECT_EQ(List()->History().size(), entries);
    EXPECT_TRUE(stopObject->Selected());

    panel->LoadRouteStopRows(transport, index, &project);
    ASSERT_EQ(List()->ItemCount(), 1);
    EXPECT_EQ(List()->GetItem(0)->ObjCode, 3701);
    // The stop's row also carries the route's code, 3601.
    EXPECT_EQ(List()->GetItem(0)->ExtraObjs, std::vector<int>{3601});
    EXPECT_FALSE(stopObject->Selected());
    EXPECT_EQ(List()->History().size(), entries + 1);
}

} // namespace

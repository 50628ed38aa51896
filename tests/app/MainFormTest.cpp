/*
 * Tests the main window TMainForm, built by the fixture over a temporary city database and
 * settings file. The tests cover creation and the start-up error path, the layout against the
 * design's pixel values, and the menus and commands with their captions, hints, shortcuts,
 * pictures and enabled states. They also cover how the tool commands stay in step with the view,
 * keys and the wheel over the map, the shell commands, and the placement and last view written at
 * close and destruction. Settings are written before CreateForm to be read at start-up, and read
 * back after close() or form.reset(). Geometry tests call ShowAtDesignSize after CreateForm,
 * because the values they check hold only at that size.
 */
#include "MainFormFixture.h"
#include "app/MainPictures.h"
#include "app/PageScroller.h"
#include "base/Cp1251.h"
#include "directory/DirectoryPanel.h"
#include "directory/GisObjList.h"
#include "map/GisLanguage.h"
#include "tests/support/UrlRecorder.h"
#include "view/MiniMapForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

namespace {

using apptest::MainFormTest;

QImage PictureOf(const QIcon &icon, QIcon::Mode mode)
{
    // Renders the icon at 21 x 21 in the given mode and converts the result to one pixel format.
    // This lets pictures from icons and from image lists be compared with ==.
    return icon.pixmap(QSize(21, 21), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PictureOf(const QPixmap &pixmap)
{
    // Converts to the same format as the icon overload, so both sides of a comparison match.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QColor BackgroundOf(const QWidget *widget)
{
    // Reads the colour from the palette's Window role, not from a rendered pixel.
    return widget->palette().color(QPalette::Window);
}

// --- Creation ---

TEST_F(MainFormTest, CreationLoadsTheMapFitsTheCityAndWaitsForTheConfirmation)
{
    CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // confirmations counts the confirmation step the fixture answers. A start-up without errors
    // asks exactly once.
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(SplashForm(), nullptr);
    EXPECT_FALSE(form->isVisible()) << "the window appears when the message loop starts";

    EXPECT_EQ(form->CaptionHeight(), 15);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ГИС Верхнеград - электронный справочник \"Ориентир\""));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("ГИС Верхнеград"));
    EXPECT_FALSE(form->AlphaBlend());

    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->ObjectCount(), 4);
    // Busy is cleared by the first resize handling, so the set-up is over by the time CreateForm
    // returns.
    EXPECT_FALSE(Project()->Busy()) << "the first resize handling ends the set-up";
    // In the test city's base rectangle, Top (5000) is larger than Bottom (3000).
    EXPECT_EQ(View()->LoadInfo().BaseRect.Left, 1000);
    EXPECT_EQ(View()->LoadInfo().BaseRect.Top, 5000);
    EXPECT_EQ(View()->LoadInfo().BaseRect.Right, 4000);
    EXPECT_EQ(View()->LoadInfo().BaseRect.Bottom, 3000);
    EXPECT_FALSE(View()->Thumbnail().isNull());
    EXPECT_TRUE(View()->MiniMapVisible());
    EXPECT_EQ(View()->CurrentTool(), 0);

    // The map was fitted to the pane as it is laid out, not to a pane of no size.
    const QSize paneBefore = View()->PaintBoxMain()->size();
    // The map buffer is 4 pixels larger than the paint box in each dimension. The paint box keeps
    // its size after show(), which proves the fit at creation used the final layout.
    EXPECT_EQ(View()->MapBuffer().size(), paneBefore + QSize(4, 4));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(View()->PaintBoxMain()->size(), paneBefore);
    EXPECT_EQ(form->VerticalCaptionFont().angle, 900);
}

class BrokenCityTest : public MainFormTest
{
protected:
    void WriteCity(test::TempDatabase &target) override
    {
        test::MapDatabaseBuilder city = apptest::SmallCity();
        // The loader fails on this row. The start-up steps after it do not run, which leaves the
        // mini-map unshown.
        city.AddObjectRow(30, 30, 1000000, 40); // a slice far beyond the point blob
        city.Write(target.connection());
    }
};

TEST_F(BrokenCityTest, AFailingStepShowsItsErrorClosesTheStartupWindowAndTheWindowStillOpens)
{
    CreateForm();
    // Exactly one error is reported, and its text is not empty.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.first().isEmpty());
    EXPECT_EQ(SplashForm(), nullptr) << "the start-up window must not stay on top";
    EXPECT_EQ(confirmations, 0);
    EXPECT_FALSE(View()->MiniMapVisible()) << "the steps after the failing one did not run";
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Even after the failed start the window can be shown, and Close is enabled so the user can
    // leave.
    EXPECT_TRUE(Action(u"Action_Main_File_Close")->isEnabled());
}

// --- Layout ---

TEST_F(MainFormTest, LayoutFollowsTheDesign)
{
    CreateForm();
    ShowAtDesignSize();
    // 878 x 587 is the design size that ShowAtDesignSize sets. The window sits at the top of the
    // screen.
    EXPECT_EQ(form->size(), QSize(878, 587));
    EXPECT_EQ(form->y(), 0);
    EXPECT_EQ(BackgroundOf(form.get()), QColor(136, 132, 138));

    const auto *top = form->findChild<QWidget *>(QStringLiteral("Panel_Main_Top"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->height(), 1);
    // The top strip is one white pixel high and spans the full width of PanelMain.
    EXPECT_EQ(top->width(), form->PanelMain()->width());
    EXPECT_EQ(BackgroundOf(top), QColor(Qt::white));

    // The information panel on the right, the map pane filling the rest.
    QWidget *info = form->PanelInfo();
    EXPECT_EQ(info->objectName(), QStringLiteral("Panel_Info"));
    EXPECT_EQ(info->width(), 255);
    // The information panel's right edge lands on PanelMain's right edge, so it sits flush right.
    EXPECT_EQ(info->mapTo(form->PanelMain(), QPoint(info->width(), 0)).x(), form->PanelMain()->width());
    EXPECT_EQ(info->font().pixelSize(), 11);
    EXPECT_TRUE(info->font().bold());
    TMapView *pane = View();
    EXPECT_EQ(pane->objectName(), QStringLiteral("Panel_Main_PB"));
    // Only panes whose top-level window is the main form are counted. The other same-named pane
    // belongs to the mini-map window.
    int panes = 0; // the mini-map window has a pane of that name too
    for (const QWidget *widget : form->findChildren<QWidget *>(QStringLiteral("Panel_Main_PB")))
        panes += widget->window() == form.get();
    EXPECT_EQ(panes, 1);
    EXPECT_EQ(pane->x(), 0);
    // The map pane, the splitter handle and the information panel together fill the splitter
    // exactly.
    EXPECT_EQ(pane->width() + form->RightSpliter()->handleWidth() + info->width(),
              form->RightSpliter()->width());

    // The strip at the top of the map pane, the map below it.
    TPageScroller *scroller = form->PageScroller();
    // The page scroller is a 27-pixel strip at the top of the pane. The paint box takes the rest
    // of the pane below it.
    EXPECT_EQ(scroller->geometry(), QRect(0, 0, pane->width(), 27));
    EXPECT_EQ(BackgroundOf(scroller), QColor(238, 237, 234));
    EXPECT_EQ(pane->PaintBoxMain()->geometry(), QRect(0, 27, pane->width(), pane->height() - 27));

    // Each item starts 8 pixels after the end of the one before. Panel3 ends at 8 + 244 = 252,
    // then 260 + 168 + 8 = 436, 436 + 172 + 8 = 616 and 616 + 56 + 8 = 680. The gap from 252 to
    // 260 holds the separator tested below.
    const struct
    {
        const char16_t *name;
        int x;
        int width;
    } row[] = {
        {u"Panel3", 8, 244},           {u"ToolBar_Tools", 260, 168}, {u"ToolBar2_Other", 436, 172},
        {u"ToolBar_History", 616, 56}, {u"ToolBar_Signs", 680, 41},
    };
    const QWidget *panel2 = scroller->Control();
    ASSERT_NE(panel2, nullptr);
    EXPECT_EQ(panel2->objectName(), QStringLiteral("Panel2"));
    // Panel2 is 1024 wide, wider than the scroller at the design size, which is why the strip
    // scrolls.
    EXPECT_EQ(panel2->size(), QSize(1024, 27));
    for (const auto &item : row) {
        SCOPED_TRACE(QString::fromUtf16(item.name).toStdString());
        const auto *widget = panel2->findChild<QWidget *>(QString::fromUtf16(item.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), QRect(item.x, 0, item.width, 27));
    }
    const auto *menuBar = form->ActionMainMenuBar1();
    EXPECT_EQ(menuBar->parentWidget()->objectName(), QStringLiteral("Panel3"));
    EXPECT_EQ(menuBar->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(menuBar->font().pixelSize(), 11);
    // The right edge of the last menu title must stay inside Panel3's 244 pixels.
    EXPECT_EQ(menuBar->actionGeometry(menuBar->actions().last()).right() < 244, true)
        << "all four menus fit the panel";

    // Buttons of 28 x 27 in their order; the signs button 29 x 27.
    const struct
    {
        const char16_t *bar;
        QStringList actions;
        int buttonWidth;
    } bars[] = {
        {u"ToolBar_Tools",
         {QStringLiteral("Action_Tool_00"), QStringLiteral("Action_Tool_03"),
          QStringLiteral("Action_Tool_01"), QStringLiteral("Action_Tool_02"),
          QStringLiteral("Action_Tool_05"), QStringLiteral("Action_Tool_06")},
         28},
        {u"ToolBar2_Other",
         {QStringLiteral("Action_MiniMap_Show"), QStringLiteral("Action_Show_All"),
          QStringLiteral("Action_GoTo_Find_Tab"), QStringLiteral("Action_Params_Window"),
          QStringLiteral("Action_Main_Help"), QStringLiteral("Action_Main_About")},
         28},
        {u"ToolBar_History",
         {QStringLiteral("Action_MapLog_Prev"), QStringLiteral("Action_MapLog_Next")},
         28},
    };
    // Button i of a tool bar sits at x = i * 28. It shows its icon only and is raised only under
    // the pointer.
    for (const auto &bar : bars) {
        SCOPED_TRACE(QString::fromUtf16(bar.bar).toStdString());
        QToolBar *toolBar = form->ToolBar(QString::fromUtf16(bar.bar));
        ASSERT_NE(toolBar, nullptr);
        for (int i = 0; i < bar.actions.size(); ++i) {
            SCOPED_TRACE(bar.actions[i].toStdString());
            auto *button =
                qobject_cast<QToolButton *>(toolBar->widgetForAction(form->Action(bar.actions[i])));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->geometry(), QRect(i * bar.buttonWidth, 0, bar.buttonWidth, 27));
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_TRUE(button->autoRaise());
        }
    }
    const QStringList toolButtons = {QStringLiteral("ToolButton_00"), QStringLiteral("ToolButton_03"),
                                     QStringLiteral("ToolButton_01"), QStringLiteral("ToolButton_02"),
                                     QStringLiteral("ToolButton_05"), QStringLiteral("ToolButton_06")};
    // The ToolButton names follow the same order as the tool actions on ToolBar_Tools, also 28
    // pixels apart.
    for (int i = 0; i < toolButtons.size(); ++i) {
        const QToolButton *button = form->ToolButton(toolButtons[i]);
        ASSERT_NE(button, nullptr) << toolButtons[i].toStdString();
        EXPECT_EQ(button->x(), i * 28);
    }
    const QToolButton *signs = form->ToolButton(QStringLiteral("ToolButton_Signs_DropDown"));
    ASSERT_NE(signs, nullptr);
    EXPECT_EQ(signs->geometry(), QRect(0, 0, 29, 27));
    EXPECT_EQ(PictureOf(signs->icon(), QIcon::Normal).size(), QSize(19, 19));
    // The signs button shows the first picture of ImageList_Signs at 19 x 19.
    EXPECT_EQ(PictureOf(signs->icon().pixmap(QSize(19, 19))), PictureOf(form->ImageList_Signs().Pixmap(0)));

    // The information panel, top to bottom.
    const struct
    {
        const char16_t *name;
        int height; // 0: fills the rest
        QColor color;
    } panels[] = {
        {u"Panel_TopBaner", 43, Qt::white},
        {u"Panel_RightTop", 147, QColor(245, 245, 245)},
        {u"Panel_RightMiddle", 34, QColor(227, 227, 227)},
        {u"Panel_Right_Bottom", 0, Qt::white},
    };
    // The panels stack without gaps. Their tops are 0, 43, 190 and 224, and the last one takes the
    // information panel's height minus 224.
    int y = 0;
    for (const auto &panel : panels) {
        SCOPED_TRACE(QString::fromUtf16(panel.name).toStdString());
        const auto *widget = info->findChild<QWidget *>(QString::fromUtf16(panel.name));
        ASSERT_NE(widget, nullptr);
        const int height = panel.height ? panel.height : info->height() - y;
        EXPECT_EQ(widget->geometry(), QRect(0, y, info->width(), height));
        EXPECT_EQ(BackgroundOf(widget), panel.color);
        y += height;
    }
    const struct
    {
        const char16_t *name;
        const char16_t *parent;
        QColor color;
    } strips[] = {
        {u"PaintBox_Rub", u"Panel_RightTop", QColor(225, 86, 78)},
        {u"PaintBox_Preds", u"Panel_Right_Bottom", QColor(29, 154, 61)},
    };
    // Each coloured strip is 15 pixels wide and as high as its parent. Pixel (7, 7) lies inside
    // it, so the painted colour can be read there.
    for (const auto &strip : strips) {
        SCOPED_TRACE(QString::fromUtf16(strip.name).toStdString());
        auto *widget = info->findChild<forms::PaintBox *>(QString::fromUtf16(strip.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf16(strip.parent));
        EXPECT_EQ(widget->geometry(), QRect(0, 0, 15, widget->parentWidget()->height()));
        EXPECT_EQ(widget->Color(), strip.color);
        EXPECT_EQ(widget->grab().toImage().pixelColor(7, 7), strip.color);
    }
}

TEST_F(MainFormTest, SeparatorsDrawTheirPictureCentredInTheStrip)
{
    CreateForm();
    ShowAtDesignSize();
    const QWidget *panel2 = form->PageScroller()->Control();
    // The separator in front of ToolBar_Tools.
    QWidget *separator = panel2->childAt(255, 10);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->geometry(), QRect(252, 0, 8, 27));
    const QImage picture = separator->grab().toImage();
    // The 21 pixels high picture starts at y = (27 - 21) div 2 = 3; its line runs from its row 1 to 19.
    const QColor strip(238, 237, 234);
    const QColor line(172, 168, 153);
    // Rows 3 and 23 lie just outside the line and still show the strip colour; rows 4 and 22 are
    // the line's ends. Column 3 carries the line, column 4 is white beside it, and column 0 is
    // strip colour.
    EXPECT_EQ(picture.pixelColor(3, 3), strip);
    EXPECT_EQ(picture.pixelColor(3, 4), line);
    EXPECT_EQ(picture.pixelColor(3, 22), line);
    EXPECT_EQ(picture.pixelColor(3, 23), strip);
    EXPECT_EQ(picture.pixelColor(4, 10), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(0, 10), strip);
}

TEST_F(MainFormTest, StripScrollsWhenTheMapPaneIsNarrowerThanItsRow)
{
    CreateForm();
    ShowAtDesignSize();
    TPageScroller *scroller = form->PageScroller();
    // At the design size the scroller is narrower than Panel2's 1024 pixels. This makes the strip
    // scrollable and shows the right arrow.
    ASSERT_LT(scroller->width(), 1024);
    EXPECT_TRUE(scroller->Scrollable());
    EXPECT_TRUE(scroller->ButtonRight()->isVisible());
    scroller->ButtonRight()->click();
    EXPECT_GT(scroller->Position(), 0);
    // Scrolling moves the control left by exactly Position pixels.
    EXPECT_EQ(scroller->Control()->x(), -scroller->Position());

    form->resize(1400, 587);
    // The resize is laid out before the scroller is checked. Once it is 1024 or wider, the control
    // goes back to 0 and the arrow hides.
    QCoreApplication::processEvents();
    ASSERT_GE(scroller->width(), 1024);
    EXPECT_FALSE(scroller->Scrollable());
    EXPECT_EQ(scroller->Control()->x(), 0);
    EXPECT_FALSE(scroller->ButtonRight()->isVisible());
}

TEST_F(MainFormTest, AtTheDesignSizeOneArrowClickBringsTheHistoryAndSignsButtonsIntoView)
{
    CreateForm();
    ShowAtDesignSize();
    TPageScroller *scroller = form->PageScroller();
    ASSERT_TRUE(scroller->ButtonRight()->isVisible());
    scroller->ButtonRight()->click();
    // A single click must bring each bar fully inside the scroller, and no visible arrow may cover
    // it.
    for (const char16_t *name : {u"ToolBar_History", u"ToolBar_Signs"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const QToolBar *bar = form->ToolBar(QString::fromUtf16(name));
        const QRect shown(bar->mapTo(scroller, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(scroller->rect().contains(shown));
        for (const QToolButton *arrow : {scroller->ButtonLeft(), scroller->ButtonRight()})
            EXPECT_FALSE(arrow->isVisible() && arrow->geometry().intersects(shown));
    }
}

// --- Menus and commands ---

TEST_F(MainFormTest, MenuBarHasExactlyTheFourMenusWithTheirItems)
{
    CreateForm();
    const struct
    {
        QString title;
        QStringList items; // "-" stands for a separator
    } expected[] = {
        {QStringLiteral("Файл"),
         {QStringLiteral("Action_Main_File_Print"), QStringLiteral("-"),
          QStringLiteral("Action_Main_File_Close")}},
        {QStringLiteral("Инструменты"),
         {QStringLiteral("Action_Tool_00"), QStringLiteral("Action_Tool_03"),
          QStringLiteral("Action_Tool_01"), QStringLiteral("Action_Tool_02"),
          QStringLiteral("Action_Tool_05"), QStringLiteral("Action_Tool_06"), QStringLiteral("-"),
          QStringLiteral("Action_Show_All")}},
        {QStringLiteral("Вид"),
         {QStringLiteral("Action_Notes_Switch"), QStringLiteral("Action_Notes_Mode_Switch"),
          QStringLiteral("Action_Logos_Switch"), QStringLiteral("Action_Signs_Switch"),
          QStringLiteral("Action_MiniMap_Show"), QStringLiteral("Action_RightPanel_Switch"),
          QStringLiteral("Action_Map_Lang_Set"), QStringLiteral("Action_Map_Antialias")}},
        {QStringLiteral("Помошь"),
         {QStringLiteral("Action_Main_Help"), QStringLiteral("Action_Main_About"), QStringLiteral("-"),
          QStringLiteral("Action_Rug_Razr"), QStringLiteral("Action_Help_Online")}},
    };
    // The menu bar has exactly four menus. Items are compared by object name, with "-" standing
    // for a separator.
    const QList<QAction *> menus = form->ActionMainMenuBar1()->actions();
    ASSERT_EQ(menus.size(), 4);
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(expected[m].title.toStdString());
        EXPECT_EQ(menus[m]->text(), expected[m].title);
        ASSERT_NE(menus[m]->menu(), nullptr);
        QStringList items;
        for (const QAction *item : menus[m]->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        EXPECT_EQ(items, expected[m].items);
    }
}

TEST_F(MainFormTest, EveryCommandHasItsCaptionHintShortcutPictureAndState)
{
    CreateForm();
    const struct
    {
        const char16_t *name;
        QString caption;
        QString hint;
        QString shortcut;
        int picture;
        bool enabled;
    } expected[] = {
        {u"Action_Main_File_Print", QStringLiteral("Печать"),
         QStringLiteral("Напечатать данный участок карты"), QStringLiteral("Ctrl+P"), 12, true},
        {u"Action_Main_File_Close", QStringLiteral("Выход"), QString(), QString(), -1, true},
        {u"Action_Tool_00", QStringLiteral("Выбрать"), QStringLiteral("Выбрать объект на карте"), QString(),
         0, true},
        {u"Action_Tool_03", QStringLiteral("Переместить"), QStringLiteral("Сдвинуть карту"), QString(), 1,
         true},
        {u"Action_Tool_01", QStringLiteral("Приблизить"), QStringLiteral("Приблизить карту"), QString(), 2,
         true},
        {u"Action_Tool_02", QStringLiteral("Отдалить"), QStringLiteral("Отдалить карту"), QString(), 3, true},
        {u"Action_Tool_05", QStringLiteral("Расчёт расстояния"),
         QStringLiteral("Измерить расстояние по карте"), QString(), 4, true},
        {u"Action_Tool_06", QStringLiteral("Добавить заметку"), QStringLiteral("Поставить заметку на карту"),
         QString(), 13, true},
        {u"Action_Show_All", QStringLiteral("Весь город"), QStringLiteral("Показать весь город"), QString(),
         14, true},
        {u"Action_Notes_Switch", QStringLiteral("Скрыть заметки"), QString(), QString(), -1, true},
        {u"Action_Notes_Mode_Switch", QStringLiteral("Простые заметки"), QString(), QString(), -1, true},
        {u"Action_Logos_Switch", QStringLiteral("Скрыть логотипы"), QString(), QString(), -1, true},
        {u"Action_Signs_Switch", QStringLiteral("Скрыть знаки"), QString(), QString(), -1, true},
        {u"Action_MiniMap_Show", QStringLiteral("Скрыть миникарту"), QStringLiteral("Показать миникарту"),
         QStringLiteral("Ctrl+M"), 9, true},
        {u"Action_RightPanel_Switch", QStringLiteral("Скрыть информ. панель"), QString(), QString(), -1,
         true},
        {u"Action_Map_Lang_Set", QStringLiteral("Язык надписей Украинский"), QString(), QString(), -1, true},
        {u"Action_Map_Antialias", QStringLiteral("Сглаживание"),
         QStringLiteral("Рисовать карту с плавными краями линий и надписей"), QString(), -1, true},
        {u"Action_Main_Help", QStringLiteral("Справка"), QStringLiteral("Помощь"), QString(), 7, true},
        {u"Action_Main_About", QStringLiteral("О программе"), QStringLiteral("О программе"), QString(), 8,
         true},
        {u"Action_Rug_Razr", QStringLiteral("Поругать разработчика"),
         QStringLiteral("Написать письмо разработчику"), QString(), -1, true},
        {u"Action_Help_Online", QStringLiteral("Он-лайн версия карты"),
         QStringLiteral("Бесплатный он-лайн вариант карты Верхнеграда"), QString(), -1, true},
        {u"Action_GoTo_Find_Tab", QString(), QStringLiteral("Искать"), QStringLiteral("Ctrl+F"), 11, true},
        {u"Action_Params_Window", QString(), QStringLiteral("Окно настроек программы"), QString(), 10, false},
        {u"Action_MapLog_Prev", QString(), QStringLiteral("Предыдущее место на карте"), QString(), 5, false},
        {u"Action_MapLog_Next", QString(), QStringLiteral("Следующее место на карте"), QString(), 6, false},
        {u"Action_List_Prev", QString(), QStringLiteral("Предыдущий список"), QString(), -1, true},
        {u"Action_List_Next", QString(), QStringLiteral("Следующий список"), QString(), -1, true},
        {u"Action_ShowOnMap", QString(), QStringLiteral("Отобразить на карте"), QString(), -1, true},
        {u"Action_Marks_Clear", QString(), QStringLiteral("Снять пометку объектов"), QString(), -1, true},
        {u"Action_GoTo_Results", QStringLiteral("Перейти на результ поиска"), QString(),
         QStringLiteral("Ctrl+D"), -1, true},
        {u"Action_GoTo_Map", QStringLiteral("Активировать карту"), QString(), QStringLiteral("Ctrl+S"), -1,
         true},
    };
    // Every action of the form has a row in the table, so any command added to the form without a
    // row fails here.
    ASSERT_EQ(form->Actions().size(), static_cast<qsizetype>(std::size(expected)));
    for (const auto &command : expected) {
        const QString name = QString::fromUtf16(command.name);
        SCOPED_TRACE(name.toStdString());
        QAction *action = form->Action(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), name);
        EXPECT_EQ(action->text(), command.caption);
        EXPECT_EQ(action->statusTip(), command.hint);
        // The tool tip is checked only when a hint is given. Without one, QAction falls back to
        // its text for the tool tip.
        if (!command.hint.isEmpty()) {
            EXPECT_EQ(action->toolTip(), command.hint);
        }
        EXPECT_EQ(action->shortcut(), QKeySequence(command.shortcut));
        EXPECT_EQ(action->isEnabled(), command.enabled);
        // -1 means no icon. Otherwise the normal picture comes from MainActionsImages and the
        // disabled one from MainActionsImagesNA, both at the same index.
        if (command.picture < 0) {
            EXPECT_TRUE(action->icon().isNull());
        } else {
            EXPECT_EQ(PictureOf(action->icon(), QIcon::Normal),
                      PictureOf(form->MainActionsImages().Pixmap(command.picture)));
            EXPECT_EQ(PictureOf(action->icon(), QIcon::Disabled),
                      PictureOf(form->MainActionsImagesNA().Pixmap(command.picture)));
        }
    }
    // Hot pictures only on the history buttons.
    EXPECT_EQ(PictureOf(Action(u"Action_MapLog_Prev")->icon(), QIcon::Active),
              PictureOf(form->MainActionsImagesA().Pixmap(5)));
    EXPECT_EQ(PictureOf(Action(u"Action_MapLog_Next")->icon(), QIcon::Active),
              PictureOf(form->MainActionsImagesA().Pixmap(6)));
    EXPECT_EQ(PictureOf(Action(u"Action_Show_All")->icon(), QIcon::Active),
              PictureOf(form->MainActionsImages().Pixmap(14)));
    // Check marks at the start.
    EXPECT_TRUE(Action(u"Action_Tool_00")->isChecked());
    EXPECT_TRUE(Action(u"Action_MiniMap_Show")->isChecked());
    EXPECT_TRUE(Action(u"Action_Signs_Switch")->isChecked());
}

TEST_F(MainFormTest, ParamsWindowStaysDisabledWithAGreyedButton)
{
    CreateForm();
    QAction *params = Action(u"Action_Params_Window");
    QSignalSpy triggered(params, &QAction::triggered);
    // UpdateActions leaves the command disabled. Triggering a disabled QAction does nothing, so no
    // signal is emitted.
    form->UpdateActions();
    params->trigger();
    EXPECT_EQ(triggered.size(), 0);
    EXPECT_FALSE(params->isEnabled());
    QToolButton *button =
        qobject_cast<QToolButton *>(form->ToolBar(QStringLiteral("ToolBar2_Other"))->widgetForAction(params));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // The button shows the greyed picture: no colour in it.
    const QImage picture = PictureOf(button->icon(), QIcon::Disabled);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = QColor::fromRgba(picture.pixel(x, y));
            // Each pixel of the disabled picture must be grey, with red, green and blue equal.
            ASSERT_TRUE(pixel.red() == pixel.green() && pixel.green() == pixel.blue()) << x << "," << y;
        }
}

TEST_F(MainFormTest, ToolCommandsAndTheViewsToolStayInStep)
{
    CreateForm();
    const struct
    {
        const char16_t *action;
        const char16_t *button;
        int tool;
    } tools[] = {
        {u"Action_Tool_03", u"ToolButton_03", 3}, {u"Action_Tool_01", u"ToolButton_01", 1},
        {u"Action_Tool_02", u"ToolButton_02", 2}, {u"Action_Tool_05", u"ToolButton_05", 5},
        {u"Action_Tool_06", u"ToolButton_06", 6}, {u"Action_Tool_00", u"ToolButton_00", 0},
    };
    // Lists the tool commands that are checked. Each check below expects exactly one.
    const auto checkedTools = [this] {
        QStringList checked;
        for (const char16_t *name : {u"Action_Tool_00", u"Action_Tool_01", u"Action_Tool_02",
                                     u"Action_Tool_03", u"Action_Tool_05", u"Action_Tool_06"})
            if (Action(name)->isChecked())
                checked << QString::fromUtf16(name);
        return checked;
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(QString::fromUtf16(tool.action).toStdString());
        // The command sets the view's tool ...
        Action(tool.action)->trigger();
        EXPECT_EQ(View()->CurrentTool(), tool.tool);
        EXPECT_EQ(checkedTools(), QStringList{QString::fromUtf16(tool.action)});
        EXPECT_TRUE(form->ToolButton(QString::fromUtf16(tool.button))->isChecked());
    }
    for (const auto &tool : tools) {
        SCOPED_TRACE(QString::fromUtf16(tool.action).toStdString());
        // ... and a tool the view takes by itself (temporary tools, a drag) checks its command.
        View()->SetTool(tool.tool == 0 ? 5 : 0);
        View()->SetTool(tool.tool);
        EXPECT_EQ(checkedTools(), QStringList{QString::fromUtf16(tool.action)});
        EXPECT_TRUE(form->ToolButton(QString::fromUtf16(tool.button))->isChecked());
    }
    View()->SetTool(3);
    // Tool 4 has no command of its own. While the map is dragged, the Pan command stays checked.
    View()->SetTool(4); // dragging the map
    EXPECT_EQ(checkedTools(), QStringList{QStringLiteral("Action_Tool_03")});
    EXPECT_TRUE(form->ToolButton(QStringLiteral("ToolButton_03"))->isChecked());

    // A click on the pressed button keeps it pressed.
    View()->SetTool(1);
    // Clicking the button that is already pressed neither unchecks it nor changes the view's tool.
    form->ToolButton(QStringLiteral("ToolButton_01"))->click();
    EXPECT_EQ(View()->CurrentTool(), 1);
    EXPECT_EQ(checkedTools(), QStringList{QStringLiteral("Action_Tool_01")});
}

TEST_F(MainFormTest, RightPanelSwitchGivesTheWholeWidthToTheMapAndChangesItsCaption)
{
    CreateForm();
    ShowAtDesignSize();
    QAction *switchPanel = Action(u"Action_RightPanel_Switch");
    const int splitterWidth = form->RightSpliter()->width();
    // This checks that the information panel is showing, so hiding it has something to give back.
    ASSERT_LT(View()->width(), splitterWidth - 255);

    switchPanel->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->PanelInfo()->isVisible());
    // With the panel hidden the map takes the whole splitter. Showing it again restores the
    // panel's 255 pixels.
    EXPECT_EQ(View()->width(), splitterWidth);
    EXPECT_EQ(switchPanel->text(), QStringLiteral("Показать информ. панель"));

    switchPanel->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->PanelInfo()->isVisible());
    EXPECT_EQ(form->PanelInfo()->width(), 255);
    EXPECT_EQ(switchPanel->text(), QStringLiteral("Скрыть информ. панель"));
}

TEST_F(MainFormTest, InformationPanelIsDraggedBetween255And500PixelsWide)
{
    CreateForm();
    ShowAtDesignSize();
    QSplitterHandle *handle = form->RightSpliter()->handle(1);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    // The handle as the window system would feed it: press, two moves with the button held, release.
    // The pointer moves on the screen; the handle moves under it.
    const auto drag = [handle](int dx) {
        // The drag starts one pixel inside the handle, halfway down. Events go straight to the
        // handle with global positions, as the window system would deliver them.
        const QPoint start = handle->mapToGlobal(QPoint(1, handle->height() / 2));
        const auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx / 2, 0), Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
        QCoreApplication::processEvents();
    };
    QWidget *info = form->PanelInfo();
    drag(-100);
    // The panel widens by the drag, from 255 to 355. A drag to 655 stops at 500, and a drag to 100
    // stops at 255.
    EXPECT_NEAR(info->width(), 355, 1); // the handle's grip reaches a pixel beyond its edge
    drag(-300);
    EXPECT_EQ(info->width(), 500);
    drag(400);
    EXPECT_EQ(info->width(), 255);
    // After the drags the widths still add up to the splitter's width.
    EXPECT_EQ(View()->width() + form->RightSpliter()->handleWidth() + info->width(),
              form->RightSpliter()->width());
}

TEST_F(MainFormTest, MiniMapCommandShowsAndHidesTheMiniMap)
{
    CreateForm();
    QAction *miniMap = Action(u"Action_MiniMap_Show");
    ASSERT_TRUE(View()->MiniMapVisible());
    miniMap->trigger();
    EXPECT_FALSE(View()->MiniMapVisible());
    EXPECT_FALSE(miniMap->isChecked());
    EXPECT_EQ(miniMap->text(), QStringLiteral("Показать миникарту"));
    miniMap->trigger();
    EXPECT_TRUE(View()->MiniMapVisible());
    EXPECT_TRUE(miniMap->isChecked());
    EXPECT_EQ(miniMap->text(), QStringLiteral("Скрыть миникарту"));

    // Closed by its own button: the update step catches up.
    View()->MiniMap()->close();
    QCoreApplication::processEvents();
    form->UpdateActions();
    EXPECT_FALSE(miniMap->isChecked());
    EXPECT_EQ(miniMap->text(), QStringLiteral("Показать миникарту"));
}

TEST_F(MainFormTest, LanguageCommandSwitchesTheLabelsAndNamesTheOtherLanguage)
{
    CreateForm();
    QAction *language = Action(u"Action_Map_Lang_Set");
    ASSERT_EQ(View()->LabelLanguage(), TGisLanguage::Russian);
    language->trigger();
    EXPECT_EQ(View()->LabelLanguage(), TGisLanguage::Ukrainian);
    // The caption names the other language, the one the next trigger switches to.
    EXPECT_EQ(language->text(), QStringLiteral("Язык надписей Русский"));
    language->trigger();
    EXPECT_EQ(View()->LabelLanguage(), TGisLanguage::Russian);
    EXPECT_EQ(language->text(), QStringLiteral("Язык надписей Украинский"));
}

TEST_F(MainFormTest, WholeCityAndHistoryCommandsMoveTheView)
{
    CreateForm();
    // The window is shown at its creation place, not the design size, so the fitted view stays as
    // it was.
    form->show(); // as placed at creation: the map keeps the view it was fitted to
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    const double wholeScale = View()->Scale();
    const TGisPoint wholeCentre = View()->GetCenter();
    EXPECT_FALSE(Action(u"Action_MapLog_Prev")->isEnabled());
    EXPECT_FALSE(Action(u"Action_MapLog_Next")->isEnabled());

    // The zoom leaves a history entry, which enables Prev once UpdateActions runs.
    View()->ZoomBy(0, -wholeScale / 2);
    const double zoomedScale = View()->Scale();
    ASSERT_NE(zoomedScale, wholeScale);
    form->UpdateActions();
    EXPECT_TRUE(Action(u"Action_MapLog_Prev")->isEnabled());

    // Whole City restores the fitted scale exactly and the centre to within 1e-6.
    Action(u"Action_Show_All")->trigger();
    EXPECT_EQ(View()->Scale(), wholeScale);
    EXPECT_NEAR(View()->GetCenter().X, wholeCentre.X, 1e-6);
    EXPECT_NEAR(View()->GetCenter().Y, wholeCentre.Y, 1e-6);

    // Prev goes back to the zoomed view and enables Next. Next then returns to the whole city, the
    // end of the history, which disables it.
    Action(u"Action_MapLog_Prev")->trigger();
    EXPECT_EQ(View()->Scale(), zoomedScale);
    EXPECT_TRUE(Action(u"Action_MapLog_Next")->isEnabled());
    Action(u"Action_MapLog_Next")->trigger();
    EXPECT_EQ(View()->Scale(), wholeScale);
    EXPECT_FALSE(Action(u"Action_MapLog_Next")->isEnabled());
}

TEST_F(MainFormTest, GoToMapPutsThePointerOnTheMapsCentre)
{
    CreateForm();
    ShowAtDesignSize();
    Action(u"Action_GoTo_Map")->trigger();
    const QWidget *map = View()->PaintBoxMain();
    // The pointer lands on the middle of the paint box, at (width / 2, height / 2) in its own
    // coordinates.
    EXPECT_EQ(map->mapFromGlobal(QCursor::pos()), QPoint(map->width() / 2, map->height() / 2));
}

TEST_F(MainFormTest, ShortcutsReachTheirCommands)
{
    CreateForm();
    ShowAtDesignSize();
    form->activateWindow();
    // Shortcuts are handled only in the active window, so the test waits until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(View()->MiniMapVisible());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(View()->MiniMapVisible());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(View()->MiniMapVisible());

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The pointer is parked far from the map, so only Ctrl+S can bring it to the centre.
    QCursor::setPos(QPoint(5000, 5000));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    const QWidget *map = View()->PaintBoxMain();
    EXPECT_EQ(map->mapFromGlobal(QCursor::pos()), QPoint(map->width() / 2, map->height() / 2));
}

// --- Keys over the map of the real window ---

// The main window at its design size, active, with the map taking the keys as after a mouse move.
class MainFormKeysTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // Each test of this fixture starts with the window already open and the map holding the
        // keys.
        MainFormTest::SetUp();
        Open();
    }

    void Open()
    {
        CreateForm();
        ShowAtDesignSize();
        form->activateWindow();
        // A failed ASSERT here ends only Open, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // A pointer move over the paint box gives the map the keys, as MapHasFocus confirms.
        QTest::mouseMove(View()->PaintBoxMain(), QPoint(300, 200));
        QCoreApplication::processEvents();
        ASSERT_TRUE(View()->MapHasFocus());
    }

    // Key events as the window system delivers them to the window.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Keys go to the QWindow, so they take the full route through shortcuts and the menu bar,
        // as real input does.
        QTest::keyPress(form->windowHandle(), key, modifiers);
    }
    void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // As under X, the release of a modifier key carries the state before it: its own modifier.
        if (key == Qt::Key_Alt)
            modifiers |= Qt::AltModifier;
        else if (key == Qt::Key_Shift)
            modifiers |= Qt::ShiftModifier;
        QTest::keyRelease(form->windowHandle(), key, modifiers);
    }
};

// Alt swaps tools 1 and 2 and gives 0 from 5. Shift gives 3 from both 0 and 6. Each release
// restores the tool that was set.
TEST_F(MainFormKeysTest, AltAndShiftGiveTheTemporaryToolsDespiteTheMenuBar)
{
    const struct
    {
        Qt::Key key;
        int tool, temporary;
    } cases[] = {
        {Qt::Key_Alt, 1, 2},   {Qt::Key_Alt, 2, 1},   {Qt::Key_Alt, 5, 0},
        {Qt::Key_Shift, 0, 3}, {Qt::Key_Shift, 6, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << QKeySequence(c.key).toString().toStdString() << " on tool " << c.tool);
        View()->SetTool(c.tool);
        for (int round = 1; round <= 2; ++round) { // a second press works as the first
            SCOPED_TRACE(round);
            Press(c.key);
            EXPECT_EQ(View()->CurrentTool(), c.temporary);
            Release(c.key);
            EXPECT_EQ(View()->CurrentTool(), c.tool);
            EXPECT_TRUE(View()->MapHasFocus()) << "the menu bar took the focus";
            // After the key is released the menu bar must neither hold the focus nor have an
            // active menu.
            EXPECT_FALSE(form->ActionMainMenuBar1()->hasFocus());
            EXPECT_EQ(form->ActionMainMenuBar1()->activeAction(), nullptr);
        }
    }
    // The arrow keys still move the map, not through a menu.
    View()->SetTool(1);
    Press(Qt::Key_Alt);
    Release(Qt::Key_Alt);
    const TGisPoint centre = View()->GetCenter();
    Press(Qt::Key_Right);
    Release(Qt::Key_Right);
    // After an Alt tap the right arrow still reaches the map: the centre's Y grows and no menu
    // opens.
    EXPECT_GT(View()->GetCenter().Y, centre.Y);
    EXPECT_EQ(form->ActionMainMenuBar1()->activeAction(), nullptr);
}

TEST_F(MainFormKeysTest, DeveloperChordShowsTheDiagnosticLabel)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    ASSERT_TRUE(View()->TestLabel()->isHidden());
    // Ctrl+Alt+Shift+F9 comes first and arms the next Ctrl+Alt chord; Ctrl+Alt+F5 then shows the
    // hidden test label.
    QTest::keyClick(form->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
    QTest::keyClick(form->windowHandle(), Qt::Key_F5, ctrlAlt);
    EXPECT_FALSE(View()->TestLabel()->isHidden());
    EXPECT_TRUE(View()->MapHasFocus());
}

TEST_F(MainFormKeysTest, DeveloperChordSwitchesOnTheSelectionRowsDiagnosticLabelsOnlyWhenArmed)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Without the F9 chord before it, Ctrl+Alt+F6 leaves the labels off.
    QTest::keyClick(form->windowHandle(), Qt::Key_F6, ctrlAlt);
    EXPECT_FALSE(form->DirectoryPanel()->DiagnosticLabels);
    for (int round = 1; round <= 2; ++round) { // a second F6 switches on, never off
        SCOPED_TRACE(round);
        QTest::keyClick(form->windowHandle(), Qt::Key_F9, ctrlAlt | Qt::ShiftModifier);
        QTest::keyClick(form->windowHandle(), Qt::Key_F6, ctrlAlt);
        EXPECT_TRUE(form->DirectoryPanel()->DiagnosticLabels);
    }
    // The rows of the objects under a click now carry their layer and code.
    Project()->FindObjectsAt(MakePoint(4500, 1600), {});
    ASSERT_FALSE(Project()->FoundObjects().empty());
    form->DirectoryPanel()->LoadSelectionRows(*Project(), false);
    const TGisResultRec *row = form->DirectoryPanel()->ResGrid()->GetItem(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Name.endsWith(QStringLiteral("(30:20)"))) << row->Name.toStdString();
}

TEST_F(MainFormKeysTest, WheelAndKeysStepByOneThousandUnlessTheSettingAsksForProportionalSteps)
{
    const struct
    {
        const char *zoomStep; // the settings value; null: no key
        double wheelIn, keyOut;
    } cases[] = {
        {nullptr, 19000, 21000}, {"0", 19000, 21000}, {"1", 16000, 25000}, // 20000 / 1.25 and 20000 * 1.25
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoomStep ? c.zoomStep : "none");
        // The previous window is destroyed before the setting is written, so the new window reads
        // it at Open. Earlier cases leave their value in place, which is why the no-key case comes
        // first.
        form.reset();
        if (c.zoomStep)
            WriteSetting(QStringLiteral("ZOOMSTEP"), QString::fromLatin1(c.zoomStep));
        Open();
        const auto showAt = [this](double scale) {
            Project()->SetBusy(true);
            View()->SetScale(scale);
            View()->SetCenter(MakePoint(4000, 2500));
            Project()->SetBusy(false);
            View()->RedrawMap();
        };
        QWidget *map = View()->PaintBoxMain();
        showAt(20000);
        const QPointF at(300, 200);
        // An angle delta of 120 is one wheel notch up, which zooms in. From 20000 it gives 19000
        // with fixed steps and 16000 with proportional ones.
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &wheel);
        EXPECT_EQ(View()->Scale(), c.wheelIn);
        showAt(20000);
        // Minus zooms out one step from 20000: to 21000 with fixed steps, or 25000 with
        // proportional ones.
        QTest::keyClick(form->windowHandle(), Qt::Key_Minus, Qt::NoModifier);
        EXPECT_EQ(View()->Scale(), c.keyOut);
    }
}

TEST_F(MainFormTest, ShellCommandsOpenTheHelpFileTheMailAndTheOnlineMap)
{
    CreateForm();
    test::UrlRecorder recorder;
    // URLs opened through QDesktopServices for these schemes go to the recorder's open slot
    // instead of a program.
    for (const char *scheme : {"mailto", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    // The manual as the install puts it into the program folder.
    const QString manual = ProgramFolder() + QStringLiteral("manual/index.html");
    const bool hadManual = QFile::exists(manual);
    // A missing manual is created for the test and removed afterwards. A manual that was already
    // there is left alone.
    if (!hadManual) {
        ASSERT_TRUE(QDir().mkpath(ProgramFolder() + QStringLiteral("manual")));
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    Action(u"Action_Main_Help")->trigger();
    Action(u"Action_Rug_Razr")->trigger();
    Action(u"Action_Help_Online")->trigger();

    // The handlers are removed before any assertion, so an early ASSERT return cannot leave them
    // installed.
    for (const char *scheme : {"mailto", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    if (!hadManual)
        QDir(ProgramFolder() + QStringLiteral("manual")).removeRecursively();

    // One URL per command, in trigger order: help, mail, then the online map.
    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(manual));
    EXPECT_EQ(recorder.urls[1], QUrl(QStringLiteral("mailto:info@orientir.example")));
    EXPECT_EQ(recorder.urls[2].scheme(), QStringLiteral("https"));
    EXPECT_EQ(recorder.urls[2].host(), QStringLiteral("www.orientir.example"));
}

// --- Closing and the saved state ---

TEST_F(MainFormTest, ClosingWritesThePlacementAndEndsTheProgram)
{
    CreateForm();
    ShowAtDesignSize();
    // The placement written at close is exactly this geometry.
    form->setGeometry(QRect(30, 0, 900, 610));
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    Action(u"Action_Main_File_Close")->trigger();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadSetting(QStringLiteral("MainTop")), QStringLiteral("0"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainLeft")), QStringLiteral("30"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainWidth")), QStringLiteral("900"));
    EXPECT_EQ(ReadSetting(QStringLiteral("MainHeight")), QStringLiteral("610"));
    // Writing the placement leaves the other keys, such as the database name, as they were.
    EXPECT_EQ(ReadSetting(SettingKey::DbName), database.path()) << "the other keys stay";
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MainFormTest, APlacementClosedAndOpenedAgainStaysOnAScreenWhoseAreaDoesNotStartAtTheOrigin)
{
    // 1920 x 1080 with a panel of 64 pixels on the left and a bar of 32 on top.
    const QRect area(64, 32, 1856, 1048);
    const struct
    {
        const char *what;
        QRect window; // set by the user before closing; empty: where the first start put it
    } cases[] = {
        {"the first start's place", QRect()},
        {"filling the whole area", area},
        {"moved and resized", QRect(300, 32, 1000, 800)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The placement keys are cleared, so each case's first window starts as on a first start.
        WriteSetting(QStringLiteral("MainTop"), QString());
        WriteSetting(QStringLiteral("MainLeft"), QString());
        WriteSetting(QStringLiteral("MainWidth"), QString());
        WriteSetting(QStringLiteral("MainHeight"), QString());
        CreateForm();
        form->PlaceWindow(area);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (!c.window.isNull())
            form->setGeometry(c.window);
        const QRect expected = form->geometry();
        // Every case's window starts at the area's top, 32, not at 0.
        ASSERT_EQ(expected.top(), area.top());
        // Three closes and reopens in a row must each give back the same geometry, so the written
        // values and the values read back stay fixed.
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            form->close();
            form.reset();
            CreateForm();
            form->PlaceWindow(area);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            EXPECT_EQ(form->geometry(), expected);
        }
        form.reset();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MainFormTest, AFailedPlacementWriteIsShownAndTheWindowClosesAnyway)
{
    CreateForm();
    ShowAtDesignSize();
    // The settings now point into a folder that does not exist, so writing the placement fails.
    SetSettingsFilePath(dir.filePath(QStringLiteral("no such folder/orientir.ini")));
    QSignalSpy closed(form.get(), &TMainForm::Closed);
    form->close();
    // The failed write is reported once, and the window still emits Closed and hides.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(form->isVisible());
    errors.clear();
    form.reset(); // the last view cannot be written either: shown, no crash
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(MainFormTest, TheLastViewIsSavedAtDestructionAndRestoredAtTheNextStart)
{
    CreateForm();
    ShowAtDesignSize();
    Project()->SetBusy(true);
    View()->SetScale(4000);
    View()->SetCenter(MakePoint(4500, 1600));
    Project()->SetBusy(false);
    View()->RedrawMap();
    const QString saved = View()->SavedViewText();
    // Only the text's leading "*;" is checked; the rest must match the setting written at
    // destruction.
    ASSERT_TRUE(saved.startsWith(QStringLiteral("*;")));
    const TGisPoint origin = View()->ViewOrigin();

    form.reset();
    // The last view is written under the Info key when the window is destroyed.
    EXPECT_EQ(ReadSetting(SettingKey::Info), saved);

    CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The restored origin may differ by up to one map unit.
    EXPECT_EQ(View()->Scale(), 4000);
    EXPECT_NEAR(View()->ViewOrigin().X, origin.X, 1.0);
    EXPECT_NEAR(View()->ViewOrigin().Y, origin.Y, 1.0);
}

TEST_F(MainFormTest, FirstStartKeepsTheDesignSizeAndOpensAtTheTop)
{
    CreateForm();
    form->PlaceWindow(QRect(0, 0, 1280, 1024));
    // Without saved placement keys, the design size is centred across the area's width at its top:
    // (1280 - 878) / 2 = 201.
    EXPECT_EQ(form->geometry(), QRect((1280 - 878) / 2, 0, 878, 587));

    WriteSetting(QStringLiteral("MainLeft"), QStringLiteral("-600"));
    WriteSetting(QStringLiteral("MainWidth"), QStringLiteral("2000"));
    WriteSetting(QStringLiteral("MainTop"), QStringLiteral("100"));
    WriteSetting(QStringLiteral("MainHeight"), QStringLiteral("abc"));
    form->PlaceWindow(QRect(0, 0, 1280, 1024));
    // Top is forced to 0 despite the stored 100. "abc" is not a number, so the height falls back
    // to 587. The width is cut from 2000 to 1880, so the right edge -600 + 1880 = 1280 meets the
    // area's right edge.
    EXPECT_EQ(form->geometry(), QRect(-600, 0, 1880, 587));
}

} // namespace

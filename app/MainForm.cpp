/*
 * Builds and runs the main window on top of TStdGisForm. The constructor makes one QAction per
 * command in the command table, lays out a splitter with the map view and the information panel,
 * places a strip of menus and tool bars in a page scroller above the map, wires every action, then
 * runs the numbered start-up steps of FormCreate. Captions, checks and enabled states are
 * recomputed by UpdateActions on a 250 ms timer, before each menu opens and after the map reports
 * tool or history changes. An application-wide event filter lets command shortcuts win over edit
 * boxes. Closing stores the window placement and the overlays, and the destructor stores the last
 * map view unless start-up failed.
 */
#include "app/MainForm.h"

#include "app/AboutForm.h"
#include "app/ErrorBox.h"
#include "app/MainCommands.h"
#include "app/MainInfoClick.h"
#include "app/MainOverlayCommands.h"
#include "app/MainPictures.h"
#include "app/PageScroller.h"
#include "app/PrintMap.h"
#include "app/ProductInfo.h"
#include "app/SplashForm.h"
#include "app/Startup.h"
#include "app/WindowPlacement.h"
#include "base/MemoryStatus.h"
#include "base/Settings.h"
#include "base/ShellOpen.h"
#include "base/StartupLog.h"
#include "db/DbError.h"
#include "directory/DirectoryPanel.h"
#include "directory/DirectoryPictures.h"
#include "directory/GisObjList.h"
#include "directory/HurringLine.h"
#include "directory/TDM.h"
#include "directory/TopBanner.h"
#include "forms/PaintBox.h"
#include "forms/PictureButton.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/RouteStopRebuild.h"
#include "mapdata/TData.h"
#include "mapdata/UserDat.h"
#include "view/Cursors.h"
#include "view/FlowerForm.h"
#include "view/GisLogos.h"
#include "view/MapView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace maincommands;

namespace {

// Period of the UpdateActions timer. The timer makes captions and checks follow state changes that
// send no signal here.
constexpr int kUpdateIntervalMs = 250;
constexpr int kSplitterHandleWidth = 3;
// Height of every strip button; each bar's button width comes from its TToolBar.
constexpr int kButtonHeight = 27;
const QColor kHighlightColor(226, 225, 219);
const QColor kHotBorderColor(172, 168, 153);
const QColor kDownColor(214, 212, 202);
const QColor kDownBorderColor(138, 134, 122);

// The strip's look: the menu bar in the colours of the menu colour map, flat picture buttons that
// show an edge only under the pointer or while down.
QString StripStyleSheet()
{
    return QStringLiteral(
        "QMenuBar { background: rgb(238,237,234); border: none; spacing: 0px; padding: 2px 0px; }"
        "QMenuBar::item { background: transparent; color: black; padding: 3px 6px; margin: 0px;"
        "  border: 1px solid transparent; }"
        "QMenuBar::item:selected { background: rgb(226,225,219); border: 1px solid rgb(172,168,153); }"
        "QMenuBar::item:pressed { background: rgb(226,225,219); border: 1px solid rgb(138,134,122); }"
        "QMenu { background: rgb(252,252,250); border: 1px solid rgb(138,134,122); padding: 2px; }"
        "QMenu::item { color: black; padding: 4px 24px 4px 30px; border: 1px solid transparent; }"
        "QMenu::item:selected { background: rgb(226,225,219); border: 1px solid rgb(172,168,153); }"
        "QMenu::item:disabled { color: rgb(160,157,148); }"
        "QMenu::icon { padding-left: 4px; }"
        "QMenu::icon:checked { background: rgb(214,212,202); border: 1px solid rgb(138,134,122); }"
        "QMenu::indicator { left: 6px; }"
        "QMenu::separator { height: 1px; background: rgb(200,197,188); margin: 3px 4px 3px 30px; }"
        "QToolBar { background: transparent; border: none; spacing: 0px; padding: 0px; margin: 0px; }"
        "QToolButton { background: transparent; border: 1px solid transparent; padding: 0px; margin: 0px; }"
        "QToolButton:hover { background: rgb(226,225,219); border: 1px solid rgb(172,168,153); }"
        "QToolButton:checked { background: rgb(214,212,202); border: 1px solid rgb(138,134,122); }"
        "QToolButton:pressed { background: rgb(200,198,188); border: 1px solid rgb(138,134,122); }"
        "QToolButton:disabled { background: transparent; border: 1px solid transparent; }");
}

// An invalid colour leaves the panel unpainted, showing its parent. A valid one fills it through
// the Window role with auto-fill on.
QWidget *MakePanel(QWidget *parent, const QString &name, const QColor &color)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    if (color.isValid()) {
        QPalette colors = panel->palette();
        colors.setColor(QPalette::Window, color);
        panel->setPalette(colors);
        panel->setAutoFillBackground(true);
    }
    return panel;
}

// Settings and database errors give their own user-facing message; any other exception falls back
// to what() read as UTF-8.
QString ExceptionMessage(const std::exception &error)
{
    if (const auto *settings = dynamic_cast<const SettingsError *>(&error))
        return settings->message();
    if (const auto *database = dynamic_cast<const db::Error *>(&error))
        return database->userMessage();
    return QString::fromUtf8(error.what());
}

// Lays a hidden widget tree out at once, as showing it would: the map is set up for the size its
// pane will have on the screen. Qt keeps the resize events of hidden widgets until they are shown.
void ApplyPendingLayout(QWidget *widget)
{
    // The layout is activated first so the children have their final geometry before their resize
    // events are sent.
    if (QLayout *layout = widget->layout())
        layout->activate();
    // The flag is cleared so Qt does not send the same resize a second time when the widget is
    // shown. QSize() stands for an unknown old size.
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    // Recursion skips separate windows and hidden children, such as the hidden picture labels on
    // the map view.
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (childWidget && !childWidget->isWindow() && !childWidget->isHidden())
            ApplyPendingLayout(childWidget);
    }
}

// The splitter's handle: a plain bar in the window's colour. (A style sheet would do the same, but
// one on the splitter stops the fonts of the information panel from reaching its controls.)
class TPlainSplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // Fills the whole handle with the window's background colour, so it reads as a plain gap
    // between the map and the panel.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), TMainForm::BackgroundColor); }
};

class TPlainSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // Every handle this splitter makes is the plain kind above.
    QSplitterHandle *createHandle() override { return new TPlainSplitterHandle(orientation(), this); }
};

} // namespace

QString TMainForm::WindowCaption()
{
    return QStringLiteral("ГИС Верхнеград - электронный справочник \"Ориентир\"");
}

QString TMainForm::ApplicationTitle()
{
    return QStringLiteral("ГИС Верхнеград");
}

QString TMainForm::ManualFile()
{
    return QStringLiteral("manual/index.html");
}

// The picture lists are set in the initializer list because CreateActions, called from the body,
// builds the icons from them.
TMainForm::TMainForm(TData &data, TDM &dm, QWidget *parent)
    : TStdGisForm(parent), m_data(data), m_dm(dm), m_images(mainpictures::MainActionsImages()),
      m_imagesNA(mainpictures::MainActionsImagesNA()), m_imagesA(mainpictures::MainActionsImagesA()),
      m_signImages(mainpictures::SignsImages())
{
    setObjectName(QStringLiteral("MainForm"));
    SetAlphaBlend(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, BackgroundColor);
    setPalette(colors);

    m_printMap = std::make_unique<TPrintMap>();
    // Order matters: the actions must exist before BuildLayout, since the menus and tool bars look
    // them up by name. ConnectCommands comes after BuildLayout because it connects to the map view
    // and the information panel made there.
    CreateActions();
    BuildLayout();
    ConnectCommands();
    resize(DesignWidth, DesignHeight);
    LayoutFrame();

    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(kUpdateIntervalMs);
    // UpdateActions also reads the overlay commands, so the timer and the call below both rely on
    // ConnectCommands having created them.
    connect(m_updateTimer, &QTimer::timeout, this, &TMainForm::UpdateActions);
    m_updateTimer->start();

    // Any start-up failure is caught inside FormCreate, so the constructor always completes.
    FormCreate();
    UpdateActions();
    // The window sees the keys of its commands before its controls do.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    m_updateTimer->stop();
    // Stores the current map view for the next start; see WriteLastView.
    WriteLastView();
}

// --- Layout ---

void TMainForm::BuildLayout()
{
    // The base window's own content pane gives way to the map pane and the information panel.
    PanelMain()->layout()->removeWidget(PanelMainPB());
    // The base pane stays in the widget tree but is hidden and removed from the layout.
    PanelMainPB()->hide();
    // Cleared names mean a lookup by object name finds none of these hidden base widgets.
    PanelMainPB()->setObjectName(QString());
    PaintBoxMain()->setObjectName(QString());

    auto *mainLayout = static_cast<QVBoxLayout *>(PanelMain()->layout());
    // A one-pixel white line above the splitter.
    m_panelMainTop = MakePanel(PanelMain(), QStringLiteral("Panel_Main_Top"), Qt::white);
    m_panelMainTop->setFixedHeight(1);
    mainLayout->addWidget(m_panelMainTop);

    m_rightSpliter = new TPlainSplitter(Qt::Horizontal, PanelMain());
    m_rightSpliter->setObjectName(QStringLiteral("RightSpliter"));
    m_rightSpliter->setOpaqueResize(true); // the drag draws no outline
    // Neither pane can be dragged down to nothing.
    m_rightSpliter->setChildrenCollapsible(false);
    m_rightSpliter->setHandleWidth(kSplitterHandleWidth);
    mainLayout->addWidget(m_rightSpliter, 1);

    m_mapView = new TMapView(m_rightSpliter);
    m_rightSpliter->addWidget(m_mapView);
    // This hidden label only holds the separator picture; MakeSeparator paints from its pixmap.
    m_menuSplitterImg = new QLabel(m_mapView);
    m_menuSplitterImg->setObjectName(QStringLiteral("MainMenuSplitterImg"));
    m_menuSplitterImg->setPixmap(QPixmap::fromImage(mainpictures::MenuSplitterPicture()));
    m_menuSplitterImg->hide();
    // The pictures of the result list's buttons.
    m_infoButImg = new QLabel(m_mapView);
    m_infoButImg->setObjectName(QStringLiteral("InfoButImg"));
    m_infoButImg->setPixmap(QPixmap::fromImage(directorypictures::InfoButtonPicture()));
    m_infoButImg->hide();
    m_fotoButImg = new QLabel(m_mapView);
    m_fotoButImg->setObjectName(QStringLiteral("FotoButImg"));
    m_fotoButImg->setPixmap(QPixmap::fromImage(directorypictures::FotoButtonPicture()));
    m_fotoButImg->hide();

    m_pageScroller = new TPageScroller(m_mapView);
    m_pageScroller->setObjectName(QStringLiteral("PageScroller"));
    m_pageScroller->SetColor(StripColor);
    m_pageScroller->setFixedHeight(StripHeight);
    // The strip row's separators read m_menuSplitterImg, so the row must be built after that label
    // exists.
    m_pageScroller->SetControl(BuildStripRow());
    m_mapView->SetTopRow(m_pageScroller);

    BuildInfoPanel();
    m_rightSpliter->addWidget(m_panelInfo);
    // On a resize the map takes all the extra width, and the information panel keeps its own.
    m_rightSpliter->setStretchFactor(0, 1);
    m_rightSpliter->setStretchFactor(1, 0);
}

QWidget *TMainForm::MakeSeparator(QWidget *parent)
{
    auto *separator = new forms::PaintBox(parent);
    separator->SetColor(StripColor);
    separator->setFixedSize(mainpictures::kSplitterWidth, StripHeight);
    // Each paint centres the separator picture vertically in the page scroller's current height.
    separator->SetOnPaint([this](QPainter &painter) {
        const int top = (m_pageScroller->height() - mainpictures::kSplitterHeight) / 2;
        painter.drawPixmap(0, top, m_menuSplitterImg->pixmap());
    });
    return separator;
}

QWidget *TMainForm::BuildStripRow()
{
    // Strip row of fixed width. The style sheet set on it reaches the menu bar and tool buttons
    // inside.
    QWidget *row = MakePanel(nullptr, QStringLiteral("Panel2"), StripColor);
    row->setFixedSize(RowWidth, StripHeight);
    row->setStyleSheet(StripStyleSheet());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(MakeSeparator(row));
    QWidget *panel3 = MakePanel(row, QStringLiteral("Panel3"), StripColor);
    // Fixed 244-pixel slot that holds the menu bar.
    panel3->setFixedSize(244, StripHeight);
    auto *panel3Layout = new QHBoxLayout(panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(panel3);
    m_menuBar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    // Keeps the menu bar inside the strip even on desktops that would move it into a global menu.
    m_menuBar->setNativeMenuBar(false);
    QFont menuFont(QStringLiteral("Tahoma"));
    menuFont.setPixelSize(11);
    m_menuBar->setFont(menuFont);
    panel3Layout->addWidget(m_menuBar);
    BuildMenuBar();
    layout->addWidget(panel3);

    // Each tool bar gets a separator in front: separator, menu bar, separator, bar, and so on,
    // then a stretch that keeps them left-aligned.
    for (const TToolBar &bar : ToolBars()) {
        layout->addWidget(MakeSeparator(row));
        layout->addWidget(BuildToolBar(bar.Name, bar.Items, bar.Width, bar.ButtonWidth, row));
    }
    layout->addStretch(1);
    return row;
}

void TMainForm::BuildInfoPanel()
{
    m_panelInfo = new TDirectoryPanel(m_data, m_dm, m_rightSpliter);
    m_panelInfo->setMinimumWidth(InfoPanelWidth);
    m_panelInfo->setMaximumWidth(InfoPanelMaxWidth);
    m_panelInfo->SetMapView(m_mapView);
    // Errors the panel reports appear in the standard error box over this window.
    m_panelInfo->ReportError = [this](const QString &message) { ShowErrorBox(this, message); };
}

QWidget *TMainForm::PanelInfo() const
{
    return m_panelInfo;
}

// --- Commands ---

void TMainForm::CreateActions()
{
    m_toolGroup = new QActionGroup(this);
    // Checking one tool unchecks the others.
    m_toolGroup->setExclusive(true);
    for (const TCommand &command : Commands()) {
        auto *action = new QAction(command.Caption, this);
        action->setObjectName(command.Name);
        if (!command.Hint.isEmpty()) {
            action->setToolTip(command.Hint);
            action->setStatusTip(command.Hint);
        }
        if (!command.ShortcutLetter.isNull())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + command.ShortcutLetter));
        if (command.Picture >= 0) {
            QIcon icon;
            // Normal picture from the main list, Disabled from the NA list. Only the two history
            // commands get an Active picture from the A list.
            icon.addPixmap(m_images.Pixmap(command.Picture), QIcon::Normal);
            icon.addPixmap(m_imagesNA.Pixmap(command.Picture), QIcon::Disabled);
            if (command.Name.startsWith(QStringLiteral("Action_MapLog_")))
                icon.addPixmap(m_imagesA.Pixmap(command.Picture), QIcon::Active);
            // On a screen with more pixels per point the pictures are drawn again, sharp.
            if (const qreal ratio = devicePixelRatioF(); ratio > 1) {
                // QIcon chooses among its pixmaps by size, so these larger drawings serve the
                // denser screen. The disabled and active forms are derived from the same sharp
                // drawing.
                const QImage sharp = mainpictures::DrawCommandPicture(command.Picture, ratio);
                icon.addPixmap(QPixmap::fromImage(sharp), QIcon::Normal);
                icon.addPixmap(QPixmap::fromImage(mainpictures::DisabledPicture(sharp)), QIcon::Disabled);
                if (command.Name.startsWith(QStringLiteral("Action_MapLog_")))
                    icon.addPixmap(QPixmap::fromImage(mainpictures::HotPicture(sharp)), QIcon::Active);
            }
            action->setIcon(icon);
        }
        action->setCheckable(command.Checkable);
        if (ToolCommandNames().contains(command.Name))
            m_toolGroup->addAction(action);
        // Also added to the window so its shortcut works while the window is active.
        addAction(action); // shortcuts work while the window is active
        m_actions.append(action);
        m_actionByName.insert(command.Name, action);
    }
    // The select tool is checked at start, and signs start shown (their command checked).
    Action(QStringLiteral("Action_Tool_00"))->setChecked(true);
    for (const QString &name : InactiveCommandNames())
        Action(name)->setEnabled(false);
    Action(QStringLiteral("Action_Signs_Switch"))->setChecked(true);
}

void TMainForm::BuildMenuBar()
{
    for (const TMenu &menu : Menus()) {
        QMenu *popup = m_menuBar->addMenu(menu.Title);
        for (const QString &item : menu.Items) {
            if (item.isEmpty())
                popup->addSeparator();
            else
                popup->addAction(Action(item));
        }
        // Each menu refreshes the captions and checks just before it opens.
        connect(popup, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);
        m_menus.append(popup);
    }
}

QToolBar *TMainForm::BuildToolBar(const QString &name, const QStringList &items, int width, int buttonWidth,
                                  QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(mainpictures::kCommandPictureSize, mainpictures::kCommandPictureSize));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    for (const QString &item : items) {
        QAction *action = Action(item);
        QToolButton *button = nullptr;
        // The signs command gets its own button that mirrors the action. sync copies the action's
        // enabled state, check and tool tip on every QAction::changed.
        if (item == QStringLiteral("Action_Signs_Switch")) {
            // The signs button shows its own picture, not the command's.
            button = new QToolButton(bar);
            button->setObjectName(QStringLiteral("ToolButton_Signs_DropDown"));
            button->setIcon(QIcon(m_signImages.Pixmap(0)));
            // The button is sized to the sign pictures, not to the bar's icon size.
            button->setIconSize(m_signImages.Size());
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            auto sync = [button, action] {
                button->setEnabled(action->isEnabled());
                button->setChecked(action->isChecked());
                button->setToolTip(action->toolTip());
            };
            connect(action, &QAction::changed, button, sync);
            // A click triggers the action and then syncs again, so the button's check always ends
            // up equal to the action's.
            connect(button, &QToolButton::clicked, action, [action, sync] {
                action->trigger();
                sync();
            });
            sync();
            bar->addWidget(button);
        } else {
            bar->addAction(action);
            // The bar's own button for the action. Tool commands get a stable name, e.g.
            // Action_Tool_05 gives ToolButton_05.
            button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (button && ToolCommandNames().contains(item))
                button->setObjectName(QStringLiteral("ToolButton_") + item.right(2));
        }
        if (button)
            button->setFixedSize(buttonWidth, kButtonHeight);
    }
    const int buttonsWidth = buttonWidth * static_cast<int>(items.size());
    // A width of 0 means the buttons' total, e.g. 2 times 28 = 56 for the history bar. A positive
    // width is used as given, e.g. 172.
    bar->setFixedSize(width > 0 ? width : buttonsWidth, StripHeight);
    m_toolBars.insert(name, bar);
    return bar;
}

void TMainForm::ConnectCommands()
{
    // Connects a command's triggered signal, found by name, to either a member function or a
    // lambda.
    const auto on = [this](const char16_t *name, auto handler) {
        connect(Action(QString::fromUtf16(name)), &QAction::triggered, this, handler);
    };
    on(u"Action_Main_File_Close", &TMainForm::Action_Main_File_CloseExecute);
    on(u"Action_Main_Help", &TMainForm::Action_Main_HelpExecute);
    on(u"Action_Rug_Razr", &TMainForm::Action_Rug_RazrExecute);
    on(u"Action_Help_Online", &TMainForm::Action_Help_OnlineExecute);
    on(u"Action_Main_About", &TMainForm::Action_Main_AboutExecute);
    on(u"Action_RightPanel_Switch", &TMainForm::Action_RightPanel_SwitchExecute);
    on(u"Action_Main_File_Print", [this] { PrintMap(); });

    for (const QString &name : ToolCommandNames()) {
        // The map view switches tool by the command's name, then the checks are recomputed from
        // the tool the map actually has.
        connect(Action(name), &QAction::triggered, this, [this, name] {
            m_mapView->ExecuteToolAction(name);
            UpdateActions();
        });
    }
    // The radial menu: made at the first right click on the map, then only shown and hidden.
    connect(m_mapView, &TMapView::RadialMenuRequested, this, [this](QPoint globalPos) {
        // Looks only among direct children. The first right click creates the form with a way to
        // look up actions by name; later clicks reuse it.
        auto *flower = findChild<TFlowerForm *>(QString(), Qt::FindDirectChildrenOnly);
        if (!flower)
            flower = new TFlowerForm([this](const QString &name) { return Action(name); }, this);
        flower->ShowAt(globalPos);
    });
    on(u"Action_Show_All", [this] { m_mapView->ShowAll(); });
    on(u"Action_MiniMap_Show", [this] {
        m_mapView->ToggleMiniMap();
        UpdateActions();
    });
    on(u"Action_MapLog_Prev", [this] { m_mapView->HistoryBack(); });
    on(u"Action_MapLog_Next", [this] { m_mapView->HistoryForward(); });
    on(u"Action_GoTo_Map", [this] { m_mapView->GoToMap(); });
    on(u"Action_Logos_Switch", [this] {
        m_mapView->SetLogosHidden(!m_mapView->LogosHidden());
        m_mapView->RedrawMap();
        UpdateActions();
    });
    // Developer chord F6: selection rows name their layer and object from now on.
    connect(m_mapView, &TMapView::SelectionDiagnosticsRequested, this,
            [this] { m_panelInfo->DiagnosticLabels = true; });
    on(u"Action_Map_Lang_Set", [this] {
        m_mapView->SwitchLabelLanguage();
        UpdateActions();
    });
    // SetMapAntialiased also stores the choice in the settings.
    on(u"Action_Map_Antialias", [this] { SetMapAntialiased(!m_mapView->Antialiased()); });

    on(u"Action_GoTo_Find_Tab", [this] { m_panelInfo->GoToFindTab(); });
    on(u"Action_GoTo_Results", [this] { m_panelInfo->GoToResults(); });
    on(u"Action_List_Prev", [this] { m_panelInfo->ListPrev(); });
    on(u"Action_List_Next", [this] { m_panelInfo->ListNext(); });
    // Image_List_PrevClick, Image_List_NextClick, Image_List_ShowOnMapClick, Image_List_CLearClick.
    const auto button = [this](auto signal, const char16_t *action) {
        // A click on a panel button triggers the command, so it runs the same handler as the
        // command's shortcut.
        connect(m_panelInfo, signal, this, [this, action] { Action(QString::fromUtf16(action))->trigger(); });
    };
    button(&TDirectoryPanel::ListPrevClicked, u"Action_List_Prev");
    button(&TDirectoryPanel::ListNextClicked, u"Action_List_Next");
    button(&TDirectoryPanel::ShowOnMapClicked, u"Action_ShowOnMap");
    button(&TDirectoryPanel::ClearMarksClicked, u"Action_Marks_Clear");
    for (const auto &[picture, action] : {std::pair{m_panelInfo->ImageListPrev(), u"Action_List_Prev"},
                                          std::pair{m_panelInfo->ImageListNext(), u"Action_List_Next"},
                                          std::pair{m_panelInfo->ImageListShowOnMap(), u"Action_ShowOnMap"},
                                          std::pair{m_panelInfo->ImageListClear(), u"Action_Marks_Clear"}})
        picture->setToolTip(Action(QString::fromUtf16(action))->toolTip());

    // Created here, before the first UpdateActions, which reads NotesModeCaption, and before
    // FormCreate builds the overlays.
    m_overlayCommands = new TMainOverlayCommands(
        *m_mapView, *m_panelInfo, [this](const QString &name) { return Action(name); }, this);
    m_overlayCommands->ConnectCommands();
    // The select tool's click: the place note, the building's enterprises, the selection window.
    new TMainInfoClick(*m_mapView, *m_panelInfo, m_data, *m_overlayCommands, this);

    connect(m_mapView, &TMapView::ToolChanged, this, &TMainForm::UpdateActions);
    connect(m_mapView, &TMapView::HistoryChanged, this, &TMainForm::UpdateActions);
    connect(m_mapView, &TMapView::RebuildRouteStopsRequested, this, &TMainForm::RebuildRouteStops);
}

QAction *TMainForm::Action(const QString &name) const
{
    // Null for a name that has no action.
    return m_actionByName.value(name);
}

QToolBar *TMainForm::ToolBar(const QString &name) const
{
    return m_toolBars.value(name);
}

QToolButton *TMainForm::ToolButton(const QString &name) const
{
    // Searches the whole widget tree by object name, e.g. ToolButton_00 or
    // ToolButton_Signs_DropDown.
    return findChild<QToolButton *>(name);
}

void TMainForm::UpdateActions()
{
    for (const QString &name : ToolCommandNames()) {
        QAction *action = Action(name);
        // A tool command is checked only if its number maps to a tool the map view reports as
        // checked. A number with no tool gives unchecked. The check is written only when it
        // differs.
        const std::optional<TMapTool> tool = ToolOfNumber(ToolNumberOfAction(name));
        const bool checked = tool && m_mapView->IsToolChecked(*tool);
        if (action->isChecked() != checked)
            action->setChecked(checked);
    }

    // The caption offers the opposite of the current state: when something is hidden, it offers
    // the show text.
    const auto twoTexts = [](bool hidden, const QString &show, const QString &hide) {
        return hidden ? show : hide;
    };
    Action(QStringLiteral("Action_Notes_Switch"))
        ->setText(twoTexts(m_mapView->NotesHidden(), QStringLiteral("Показать заметки"),
                           QStringLiteral("Скрыть заметки")));
    Action(QStringLiteral("Action_Notes_Mode_Switch"))->setText(m_overlayCommands->NotesModeCaption());
    Action(QStringLiteral("Action_Logos_Switch"))
        ->setText(twoTexts(m_mapView->LogosHidden(), QStringLiteral("Показать логотипы"),
                           QStringLiteral("Скрыть логотипы")));
    QAction *signs = Action(QStringLiteral("Action_Signs_Switch"));
    // Checked means the signs are shown, which also drives the mirrored signs button.
    signs->setChecked(!m_mapView->SignsHidden());
    signs->setText(
        twoTexts(m_mapView->SignsHidden(), QStringLiteral("Показать знаки"), QStringLiteral("Скрыть знаки")));

    QAction *miniMap = Action(QStringLiteral("Action_MiniMap_Show"));
    const bool miniMapShown = m_mapView->MiniMapVisible();
    miniMap->setChecked(miniMapShown);
    miniMap->setText(TMapView::MiniMapActionCaption(miniMapShown));

    Action(QStringLiteral("Action_RightPanel_Switch"))
        ->setText((m_panelInfo->isHidden() ? QStringLiteral("Показать") : QStringLiteral("Скрыть")) +
                  QStringLiteral(" информ. панель"));
    Action(QStringLiteral("Action_Map_Lang_Set"))->setText(m_mapView->LabelLanguageCaption());
    Action(QStringLiteral("Action_Map_Antialias"))->setChecked(m_mapView->Antialiased());

    // The history buttons are enabled only while there is a place to go back or forward to.
    Action(QStringLiteral("Action_MapLog_Prev"))->setEnabled(m_mapView->CanGoBack());
    Action(QStringLiteral("Action_MapLog_Next"))->setEnabled(m_mapView->CanGoForward());
}

// --- Shell commands ---

void TMainForm::Action_Main_File_CloseExecute()
{
    close();
}

void TMainForm::Action_Main_HelpExecute()
{
    // The manual is HTML, installed into the program folder; the desktop's browser shows it.
    ShellOpen(ManualFile(), ProgramFolder());
}

void TMainForm::Action_Rug_RazrExecute()
{
    // The mailto address opens the desktop's mail program, addressed to the product's mail
    // address.
    ShellOpen(QStringLiteral("mailto:") + product::MailAddress(), ProgramFolder());
}

void TMainForm::Action_Help_OnlineExecute()
{
    ShellOpen(product::OnlineMapAddress(), ProgramFolder());
}

void TMainForm::Action_Main_AboutExecute()
{
    TAboutForm::Execute(this);
}

void TMainForm::Action_RightPanel_SwitchExecute()
{
    // Hidden becomes shown and shown becomes hidden; UpdateActions then flips the caption.
    m_panelInfo->setVisible(m_panelInfo->isHidden());
    UpdateActions();
}

TPrintOutcome TMainForm::PrintMap()
{
    return m_printMap->PrintMap(*m_mapView, this);
}

// --- Creation ---

void TMainForm::FormCreate()
{
    // Steps run in order. An exception from any step skips all later steps. The window still opens
    // half built, with m_creationFailed set so WriteLastView keeps the stored view.
    try {
        // 1, 2.
        SetCaptionHeight(CaptionBarHeight);
        QApplication::setApplicationName(ApplicationTitle());
        setWindowTitle(WindowCaption());
        // 3.
        m_dm.LoadContacts();
        // The panel searches while the user types only if that setting is on.
        if (ReadFlagSetting(SettingKey::SearchAsYouType))
            m_panelInfo->StartSearchAsYouType();
        // 4, 5: the edits of the information panel are 15 pixels high and the pictures of the
        // navigation bar transparent from their making.
        // 6.
        m_mapView->SetSavedViewText(ReadSetting(SettingKey::Info));
        // Zoom steps are proportional if the setting is on, otherwise fixed.
        m_mapView->SetZoomStepMode(ReadFlagSetting(SettingKey::ZoomStep) ? TZoomStepMode::Proportional
                                                                         : TZoomStepMode::Fixed);
        m_mapView->SetAntialiased(ReadFlagSetting(SettingKey::Antialias));
        // 7: MapBuffer comes with the map set-up of the map pane.
        // 8.
        ShowSplash();
        SetSplashStatus(QStringLiteral("Загрузка рубрик ..."));
        // 9.
        m_panelInfo->BuildRubricTree(QString());
        // 10.
        LoadMapCursors();
        // 11.
        const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
        // Falls back to the design size at the origin when no screen is known.
        PlaceWindow(target ? target->availableGeometry() : QRect(0, 0, DesignWidth, DesignHeight));
        // 12.
        m_verticalCaptionFont = CreateRotatedFont(m_panelInfo->PaintBoxRub()->font(), 900);
        m_panelInfo->SetCaptionFont(m_verticalCaptionFont);
        // 13.
        SetSplashStatus(QStringLiteral("Загрузка карты ..."));
        AddStartupLogLine(QStringLiteral("Загрузка карты ...") + MemoryStatusText().text);
        // 14.
        SetupMapStep();
        // 15.
        ConfirmSplashLoading();
        // 16.
        m_userLayerCode = LoadUserData(*m_mapView->Project()).UserLayerCode;
        // The map view asks through a callback, so it always reads the current member value.
        m_mapView->UserLayerCode = [this] { return m_userLayerCode; };
        // 17.
        m_mapView->RestoreSavedView();
        // 18.
        m_panelInfo->SelectTab(0);
        // 19.
        m_panelInfo->ResGrid()->SetButtonPic(0, m_infoButImg->pixmap().toImage());
        m_panelInfo->ResGrid()->SetButtonPic(1, m_fotoButImg->pixmap().toImage());
        // 20.
        m_panelInfo->LoadStartList();
        // 21.
        m_mapView->PanelMainPBResize();
        // 22.
        m_topBanner = new TTopBanner(m_dm, m_panelInfo->ImageTopBaner(), this);
        m_topBanner->ReportError = [this](const QString &message) { ShowErrorBox(this, message); };
        m_topBanner->NextTopBanner();
        // 23: notes, placemarks, logos and result marks.
        m_overlayCommands->CreateOverlays(m_signImages);
        // Logo records are read as blobs through the data module.
        m_mapView->SetLogos(std::make_unique<TGisLogos>(
            *m_mapView, [this](QByteArray &record) { return m_dm.ReadDataBlob(record, 1); }));
        // 24.
        m_mapView->ShowMiniMap();
        // 25.
        m_hurringLine = new THurringLine(*m_mapView);
        m_hurringLine->SetHurringText(m_dm.HurringLineText());
        m_hurringLine->PlaceHurringLine();
        // 26.
        m_mapView->HookApplicationEvents();
        m_mapView->StartClipboardWatcher();
    } catch (const std::exception &error) {
        // The start-up window must not stay on top of a window that opens half built.
        if (TSplashForm *splash = SplashForm())
            splash->close();
        m_creationFailed = true;
        QString message = ExceptionMessage(error);
        // The engine's words name a table or a page, not the file the user must look after.
        if (dynamic_cast<const db::Error *>(&error))
            message += u'\n' + DatabaseFailureLine(m_data);
        ShowErrorBox(this, message);
    }
}

void TMainForm::SetupMapStep()
{
    // Marks the map view as being set up for the whole step. The destructor clears the mark even
    // when loading throws.
    struct SetupRunning
    {
        TMapView &view;
        explicit SetupRunning(TMapView &v) : view(v) { view.SetSetupRunning(true); }
        ~SetupRunning() { view.SetSetupRunning(false); }
    } running(*m_mapView);

    TGisProject *project = m_mapView->CreateProject();
    TMapLoadInfo info;
    // The base rectangle is read before loading, and the load start and end times after it.
    info.BaseRect = m_data.GetBaseRect();
    LoadMap(project, m_data, TTransInfo::Instance());
    info.LoadStartMs = MapLoadStartMs();
    info.LoadEndMs = MapLoadEndMs();
    m_mapView->SetupMap(info);
    // The transport tree is built only after the map has loaded.
    m_panelInfo->BuildTransportTree();
}

void TMainForm::RebuildRouteStops()
{
    TGisProject *project = m_mapView->Project();
    // Before a map project exists there is nothing to rebuild.
    if (!project)
        return;
    // The wait cursor is restored on both paths, so a failure does not leave it stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ::RebuildRouteStops(project, m_data, TTransInfo::Instance());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        ShowErrorBox(this, ExceptionMessage(error));
    }
}

void TMainForm::PlaceWindow(const QRect &screen)
{
    // From the design size at the default place, the centre of the screen.
    QRect current(0, 0, DesignWidth, DesignHeight);
    current.moveCenter(screen.center());
    // PlaceMainWindow combines the centred design rectangle with the stored placement, the screen
    // area and the minimum size.
    setGeometry(PlaceMainWindow(current, ReadStoredPlacement(), screen, minimumSize()));
    // Remembers the screen and area the window was placed for, for PlacementArea.
    m_placementScreen = this->screen();
    m_placementArea = screen;
    LayoutFrame();
    // The window is still hidden here, so the layout is applied by hand; the map is set up for its
    // real size.
    ApplyPendingLayout(PanelMain());
}

QRect TMainForm::PlacementArea() const
{
    QScreen *now = screen();
    // On the screen it was placed on, the area used then. After a move to another monitor, that
    // monitor's available area. The last fallback is the stored area or the design size.
    if (m_placementArea.isValid() && now == m_placementScreen)
        return m_placementArea;
    if (now)
        return now->availableGeometry();
    return m_placementArea.isValid() ? m_placementArea : QRect(0, 0, DesignWidth, DesignHeight);
}

// --- Closing ---

void TMainForm::closeEvent(QCloseEvent *event)
{
    try {
        // Placement is written before anything else. A failure is shown but does not stop the
        // close.
        WriteStoredPlacement(geometry(), PlacementArea());
    } catch (const std::exception &error) {
        // The user can leave the program all the same.
        ShowErrorBox(this, ExceptionMessage(error));
    }
    // Told once; the window closes all the same.
    if (const QString failed = m_overlayCommands->SaveAtClose(); !failed.isEmpty())
        ShowErrorBox(this, failed);
    TStdGisForm::closeEvent(event);
    // Closed is emitted only if the base class let the window close.
    if (event->isAccepted())
        Q_EMIT Closed();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // An edit box would keep Ctrl+D (delete a character on X11) and other keys of its own; the
    // shortcut of an enabled command of this window goes to the command instead.
    if (event->type() == QEvent::ShortcutOverride) {
        // Installed on the whole application, so it sees every object's events; only widgets
        // inside this window count. When the key equals the shortcut of an enabled command (e.g.
        // Ctrl+D, Action_GoTo_Results, in a line edit), the override event is ignored and
        // consumed. The widget never claims the key, and Qt fires the command instead.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QAction *action : std::as_const(m_actions)) {
                if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return TStdGisForm::eventFilter(watched, event);
}

void TMainForm::SetMapAntialiased(bool on)
{
    // The view and the actions change first. If storing the setting fails, the error is shown and
    // the change still holds for this session.
    m_mapView->SetAntialiased(on);
    UpdateActions();
    try {
        WriteSetting(SettingKey::Antialias, on ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception &error) {
        ShowErrorBox(nullptr, ExceptionMessage(error));
    }
}

void TMainForm::WriteLastView()
{
    // A window that opened half built (a damaged database) shows no view worth keeping: the one
    // stored before stays for the next start.
    if (m_creationFailed)
        return;
    try {
        // Called from the destructor; a failure is shown with no parent window.
        WriteSetting(SettingKey::Info, m_mapView->SavedViewText());
    } catch (const std::exception &error) {
        ShowErrorBox(nullptr, ExceptionMessage(error));
    }
}

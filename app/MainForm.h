#pragma once

#include "base/DrawRoutines.h"
#include "forms/ImageList.h"
#include "forms/StdGisForm.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QScreen;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TData;
class TDM;
class TDirectoryPanel;
class THurringLine;
class TMainOverlayCommands;
class TMapView;
class TPageScroller;
class TTopBanner;
class TPrintMap;
enum class TPrintOutcome;

// The main window: the map pane with the menu bar and tool bars on the left, the information panel
// on the right, and the whole command set. Creating it runs the start-up steps: the start-up
// window, the map load with its progress bar, the user's confirmation, the map set-up and the
// mini-map. It stays hidden until the caller shows it.
class TMainForm : public TStdGisForm
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 878;
    static constexpr int DesignHeight = 587;
    static constexpr int CaptionBarHeight = 15;
    static constexpr int InfoPanelWidth = 255;
    static constexpr int InfoPanelMaxWidth = 500;
    static constexpr int StripHeight = 27;
    static constexpr int RowWidth = 1024;
    static inline const QColor BackgroundColor{136, 132, 138};
    static inline const QColor StripColor{238, 237, 234};

    // Window caption and application title.
    static QString WindowCaption();
    static QString ApplicationTitle();
    // The user manual, relative to the program folder.
    static QString ManualFile();

    TMainForm(TData &data, TDM &dm, QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- Controls ---
    TMapView *MapView() const { return m_mapView; }
    QWidget *PanelInfo() const;
    // The information panel with the directory: tab strip and pages, result list.
    TDirectoryPanel *DirectoryPanel() const { return m_panelInfo; }
    QSplitter *RightSpliter() const { return m_rightSpliter; }
    TPageScroller *PageScroller() const { return m_pageScroller; }
    QMenuBar *ActionMainMenuBar1() const { return m_menuBar; }
    QToolBar *ToolBar(const QString &name) const;
    QToolButton *ToolButton(const QString &name) const;
    // The rotating top banner and the ticker line over the map (null until their start-up steps).
    TTopBanner *TopBanner() const { return m_topBanner; }
    THurringLine *HurringLine() const { return m_hurringLine; }
    // The notes, placemarks and result marks with their commands.
    TMainOverlayCommands *Overlays() const { return m_overlayCommands; }
    // The font of the two vertical caption strips (PaintBox_Rub's font turned by 90 degrees).
    const TRotatedFont &VerticalCaptionFont() const { return m_verticalCaptionFont; }

    // --- Picture lists ---
    const forms::ImageList &MainActionsImages() const { return m_images; }
    const forms::ImageList &MainActionsImagesNA() const { return m_imagesNA; }
    const forms::ImageList &MainActionsImagesA() const { return m_imagesA; }
    const forms::ImageList &ImageList_Signs() const { return m_signImages; }

    // --- Commands ---
    // The action with that object name, or null.
    QAction *Action(const QString &name) const;
    QList<QAction *> Actions() const { return m_actions; }
    // The update step: captions with two texts, check marks and enabled states. Runs before a menu
    // opens, on a short timer and after every tool change.
    void UpdateActions();
    // Action_Map_Antialias: the map drawn smooth or not, kept in "ANTIALIAS" for the next start.
    void SetMapAntialiased(bool on);

    // Window placement from the settings file on a screen with that available area, starting from
    // the design size in the middle of the screen.
    void PlaceWindow(const QRect &screen);
    // The available area the stored placement is relative to: the one PlaceWindow was given while
    // the window stays on that screen, else the available area of the screen it is on now.
    QRect PlacementArea() const;

    // The shell commands.
    void Action_Main_File_CloseExecute();
    void Action_Main_HelpExecute();
    void Action_Rug_RazrExecute();
    void Action_Help_OnlineExecute();
    void Action_Main_AboutExecute();
    void Action_RightPanel_SwitchExecute();
    // Action_Main_File_Print: the visible map on one page (app/PrintMap).
    TPrintOutcome PrintMap();
    // The printer and page setup kept for the whole run.
    TPrintMap &Printing() const { return *m_printMap; }
    // The user data file's current user layer code (-1 while none was read).
    int UserLayerCode() const { return m_userLayerCode; }
    // The developer chord's F3: the route-to-stop links rewritten from the map's geometry.
    void RebuildRouteStops();

Q_SIGNALS:
    // The window has closed (the placement is written); the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    QWidget *BuildStripRow();
    QWidget *MakeSeparator(QWidget *parent);
    void BuildInfoPanel();
    void CreateActions();
    void BuildMenuBar();
    QToolBar *BuildToolBar(const QString &name, const QStringList &items, int width, int buttonWidth,
                           QWidget *parent);
    void ConnectCommands();
    void FormCreate();
    void SetupMapStep();
    void WriteLastView();

    TData &m_data;
    TDM &m_dm;

    TMapView *m_mapView = nullptr;
    QWidget *m_panelMainTop = nullptr;
    QSplitter *m_rightSpliter = nullptr;
    TDirectoryPanel *m_panelInfo = nullptr;
    TPageScroller *m_pageScroller = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QList<QMenu *> m_menus;
    QHash<QString, QToolBar *> m_toolBars;
    QLabel *m_menuSplitterImg = nullptr;
    QLabel *m_infoButImg = nullptr;
    QLabel *m_fotoButImg = nullptr;
    QTimer *m_updateTimer = nullptr;
    TTopBanner *m_topBanner = nullptr;
    THurringLine *m_hurringLine = nullptr;
    TMainOverlayCommands *m_overlayCommands = nullptr;
    bool m_creationFailed = false; // a creation step failed: the window opened half built

    forms::ImageList m_images;
    forms::ImageList m_imagesNA;
    forms::ImageList m_imagesA;
    forms::ImageList m_signImages;

    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_actionByName;
    QActionGroup *m_toolGroup = nullptr;

    TRotatedFont m_verticalCaptionFont;

    std::unique_ptr<TPrintMap> m_printMap;
    int m_userLayerCode = -1;

    QPointer<QScreen> m_placementScreen;
    QRect m_placementArea;
};

#pragma once

#include "base/DrawRoutines.h"
#include "directory/GisObjList.h"
#include "directory/ResultRowPainter.h"
#include "forms/ImageList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class PictureButton;
class TData;
class TDM;
namespace db {
class Query;
}
class QLabel;
class QRadioButton;
class TGisEdit;
class TGisTreeView;
class TGisObject;
class TGisPanel;
class TGisProject;
class TSelObjForm;
class TTransInfo;
class TMapView;
class TSearchIndex;
class TSearchIndexLoader;
class QTimer;
namespace forms {
class PaintBox;
}

// The information panel (Panel_Info) beside the map: the banner place, the tab strip with the
// rubric, transport and search pages beside their caption strip, the navigation bar of the
// result list, and the result list ResGrid beside its caption strip.
//
// The panel owns the handlers of its controls (tab strip, search page, rubric search, result
// list); the main window keeps the commands and calls the panel from them.
class TDirectoryPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 255;
    static constexpr int TopBanerHeight = 43;
    static constexpr int RightTopHeight = 147;
    static constexpr int TabsHeight = 25;
    static constexpr int RightMiddleHeight = 34;
    static constexpr int CaptionStripWidth = 15;
    static constexpr int EditHeight = 15;

    TDirectoryPanel(TData &data, TDM &dm, QWidget *parent = nullptr);
    ~TDirectoryPanel() override;

    QSize sizeHint() const override;

    // --- Controls ---
    QWidget *PanelTopBaner() const { return m_panelTopBaner; }
    QLabel *ImageTopBaner() const { return m_imageTopBaner; }
    QWidget *PanelRightTop() const { return m_panelRightTop; }
    forms::PaintBox *TabsPB() const { return m_tabsPB; }
    forms::PaintBox *PaintBoxRub() const { return m_paintBoxRub; }
    QWidget *PanelRubsAll() const { return m_panelRubsAll; }
    TGisTreeView *RubsTree() const { return m_rubsTree; }
    TGisEdit *RubSrchEdit() const { return m_rubSrchEdit; }
    TGisTreeView *TransTree() const { return m_transTree; }
    TGisPanel *PanelSearch() const { return m_panelSearch; }
    TGisEdit *SearchTextEdit() const { return m_searchTextEdit; }
    TGisEdit *SearchDomEdit() const { return m_searchDomEdit; }
    PictureButton *ImageSearch() const { return m_imageSearch; }
    QRadioButton *SearchRadio(int mode) const;
    TGisPanel *PanelRightMiddle() const { return m_panelRightMiddle; }
    PictureButton *ImageListPrev() const { return m_imageListPrev; }
    PictureButton *ImageListNext() const { return m_imageListNext; }
    PictureButton *ImageListShowOnMap() const { return m_imageListShowOnMap; }
    PictureButton *ImageListClear() const { return m_imageListClear; }
    QWidget *PanelRightBottom() const { return m_panelRightBottom; }
    forms::PaintBox *PaintBoxPreds() const { return m_paintBoxPreds; }
    TGisObjList *ResGrid() const { return m_resGrid; }
    const TResultRowPainter &RowPainter() const { return m_rowPainter; }

    // The font of the two vertical caption strips.
    void SetCaptionFont(const TRotatedFont &font);
    const TRotatedFont &CaptionFont() const { return m_captionFont; }

    // --- Tabs ---
    int ShownTab() const { return m_shownTab; }
    // Shows page n (0 rubrics, 1 transport, 2 search) and repaints the strips.
    void SelectTab(int n);
    // The tab strip's mouse press at a point of the strip.
    void Tabs_PBMouseDown(QPoint point);
    QString PaintBoxPredsCaption() const;

    // --- Search ---
    int SearchMode() const { return m_searchMode; }
    // Runs the search of the current mode with the texts of the search page.
    void StartSearch();
    // A click on the radio button of a mode.
    void SearchRadioClick(int mode);
    // The typing in the rubric search edit.
    void RubSrchEditChange();

    // --- Search as you type ---
    // The pause after the last key in the search page's edits before the rows follow the text.
    static constexpr int TypingPause = 150;
    // From now on a pause in typing in the search page's edits shows the rows of the typed text,
    // found in a search index that is read in the background from the map data module's
    // database; until it is ready the pause runs the normal search. Enter still runs the normal
    // search.
    void StartSearchAsYouType();
    bool SearchAsYouType() const { return m_indexLoader != nullptr; }
    // The index once it is read; null before.
    const TSearchIndex *SearchIndex() const;
    TSearchIndexLoader *SearchIndexLoader() const { return m_indexLoader; }
    // The pause's search: StartSearch answered from the index.
    void TypingSearch();

    // --- Rubrics ---
    // Rebuilds the rubric tree with the top rubrics (and their sub-rubrics) whose names hold every
    // word of the text; every rubric for an empty text. Nothing is expanded.
    void BuildRubricTree(const QString &text);
    void ShowFilteredRubrics(const QString &text);
    // The rubric tree's focused row changed: that rubric's enterprises become the result list.
    void RubsTreeFocus();
    // The state images of the rubric tree's top rubrics.
    const forms::ImageList &RubTreeImgs() const { return m_rubTreeImgs; }

    // --- Transport ---
    // The transport index the transport tree and the route rows show (the program's one index
    // unless set).
    TTransInfo &Transport() const { return *m_transport; }
    void SetTransport(TTransInfo &transport) { m_transport = &transport; }
    // Rebuilds the transport tree from the index: route kinds, then route numbers.
    void BuildTransportTree();
    // The transport tree's focused row changed: a route lists its stops (the map selection cleared
    // first), a kind empties the result list.
    void TransTreeFocus();
    // A double click on the transport tree: a focused route is selected and fitted on the map.
    void TransTreeDblClick();

    // --- Result list ---
    // The enterprise rows of an open query become the list (a new history entry), laid out with
    // row 0 selected; a closed query only empties the list.
    void LoadPredRows(db::Query &query);
    // The start list, once at start.
    void LoadStartList();
    // The enterprises of one rubric, as a new list.
    void ShowPredRubric(int rubCode);
    // The project's found objects become rows (districts, buildings, routes, stops; see
    // SelectionRow), replacing the list or appended to it; the map selection is cleared first.
    // Nothing happens when nothing was found.
    void LoadSelectionRows(TGisProject &project, bool append);
    // The stops of one route of the transport index, as a new list, with the map selection cleared
    // first when asked (project given). An index that names no route leaves the list as it is.
    void LoadRouteStopRows(const TTransInfo &transport, int routeIndex, TGisProject *clearSelectionOf);
    // Selection rows carry their layer and object code (the developer's diagnostic labels).
    bool DiagnosticLabels = false;
    // Double click or Enter on a row: its object on the map. A route also shows the transport page
    // with its node as the first and focused row, and lists its stops.
    void ResGridGoTo(int item);
    // A click on a part of a row.
    void ResGridClickItem(int item, GisResultRectType part);
    // The photo window of an enterprise (TFotoForm::ShowFoto), modal; a photo that cannot be shown
    // throws.
    void ShowFoto(int predCode);
    // The objects picked on the map (the project's found objects) in the selection window
    // (::ShowSelectedObjects), with this list's button pictures; its rows are shown on the map as
    // this list's are. Returns the window when it is shown.
    TSelObjForm *ShowSelectedObjects(TGisProject *project);
    // The result list's previous and next list (Action_List_Prev, Action_List_Next).
    void ListPrev();
    void ListNext();

    // --- Pointer jumps ---
    // Action_GoTo_Find_Tab: the search page, its text edit focused and the pointer on it.
    void GoToFindTab();
    // Action_GoTo_Results: the pointer onto the result list.
    void GoToResults();

    // The map the result rows are shown on.
    void SetMapView(TMapView *view);
    // How errors of the panel's handlers are shown (the program's error box); by default they are
    // printed as warnings.
    std::function<void(const QString &message)> ReportError;

Q_SIGNALS:
    // The four picture buttons of the navigation bar.
    void ListPrevClicked();
    void ListNextClicked();
    void ShowOnMapClicked();
    void ClearMarksClicked();

private:
    void BuildTopBaner();
    void BuildRightTop();
    QWidget *BuildRubricPage();
    TGisPanel *BuildSearchPage();
    void BuildRightMiddle();
    void BuildRightBottom();
    void LayOutSearchPage();
    void RunGuarded(const std::function<void()> &action);
    void ShowRows(const TGisResultArray &rows);
    void ShowRouteInTree(const TGisObject &route);
    QByteArray BannerInList(int predCode);

    TData &m_data;
    TDM &m_dm;

    QWidget *m_panelTopBaner = nullptr;
    QLabel *m_imageTopBaner = nullptr;
    QWidget *m_panelRightTop = nullptr;
    forms::PaintBox *m_tabsPB = nullptr;
    forms::PaintBox *m_paintBoxRub = nullptr;
    QWidget *m_panelRubsAll = nullptr;
    TGisTreeView *m_rubsTree = nullptr;
    forms::ImageList m_rubTreeImgs;
    TGisPanel *m_gisPanel2 = nullptr;
    QWidget *m_panel6 = nullptr;
    TGisEdit *m_rubSrchEdit = nullptr;
    QLabel *m_image1 = nullptr;
    TGisTreeView *m_transTree = nullptr;
    TTransInfo *m_transport = nullptr;
    TGisPanel *m_panelSearch = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    TGisEdit *m_searchTextEdit = nullptr;
    TGisEdit *m_searchDomEdit = nullptr;
    PictureButton *m_imageSearch = nullptr;
    std::array<QRadioButton *, 6> m_searchRadios{};
    TGisPanel *m_panelRightMiddle = nullptr;
    PictureButton *m_imageListPrev = nullptr;
    PictureButton *m_imageListNext = nullptr;
    PictureButton *m_imageListShowOnMap = nullptr;
    PictureButton *m_imageListClear = nullptr;
    QWidget *m_panelRightBottom = nullptr;
    forms::PaintBox *m_paintBoxPreds = nullptr;
    TGisObjList *m_resGrid = nullptr;

    TResultRowPainter m_rowPainter;
    TRotatedFont m_captionFont;
    std::array<QWidget *, 3> m_pages{};
    int m_shownTab = 0;
    int m_searchMode = 0;
    QPointer<TMapView> m_mapView;
    TSearchIndexLoader *m_indexLoader = nullptr;
    QTimer *m_typingTimer = nullptr;
    int m_typingEntry = -1; // the history entry the last pause in typing made
};

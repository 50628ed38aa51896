/*
 * Builds and drives the right-hand information panel. It holds a banner, a top area with three
 * pages (rubric tree, transport tree, search form) switched by a painted tab strip, a navigation
 * bar, and the result list with its rotated caption strip. User actions from trees, edits, buttons
 * and list clicks go through RunGuarded, which turns exceptions into a reported message. Searches
 * start from Enter, the search button, the rubric edit or the typing timer, and end in ShowRows or
 * a rebuilt rubric tree. Map actions need SetMapView first and do nothing without a view. Search
 * as you type is switched on once by StartSearchAsYouType.
 */
#include "directory/DirectoryPanel.h"

#include "base/Settings.h"
#include "base/ShellOpen.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "directory/DirectoryPictures.h"
#include "directory/FotoForm.h"
#include "directory/GisPanels.h"
#include "directory/InfoPanelPainting.h"
#include "directory/ResultRowBuilders.h"
#include "directory/RubricTree.h"
#include "directory/SearchIndex.h"
#include "directory/SearchModes.h"
#include "directory/SelObjForm.h"
#include "directory/TDM.h"
#include "directory/TopBanner.h"
#include "directory/TransportTree.h"
#include "forms/GisTreeView.h"
#include "forms/PaintBox.h"
#include "forms/PictureButton.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/TData.h"
#include "view/MapView.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

constexpr TColor kSearchEditColor = 15724527;     // the search page's edits
constexpr TColor kRubSearchFrameColor = 10399646; // the frame around the rubric search edit
const QColor kRightTopColor(245, 245, 245);
const QColor kListTextColor = ToQColor(3355443);

// A caption's index is its search mode number. The radio button built from it carries that number
// in its object name, and LayOutSearchPage places the buttons in this order.
const char16_t *const kRadioCaptions[] = {u"Улица/Самоназвание", u"Дом",     u"Предприятие",
                                          u"Пред. по адресу",    u"Рубрика", u"Остановка"};

// Without the auto-filled background, the Window colour set here would not be painted.
QWidget *MakePanel(QWidget *parent, const QString &name, const QColor &color)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    QPalette colors = panel->palette();
    colors.setColor(QPalette::Window, color);
    panel->setPalette(colors);
    panel->setAutoFillBackground(true);
    return panel;
}

forms::PaintBox *MakeCaptionStrip(QWidget *parent, const QString &name, TColor color)
{
    auto *strip = new forms::PaintBox(parent);
    strip->setObjectName(name);
    strip->SetColor(ToQColor(color));
    strip->setFixedWidth(TDirectoryPanel::CaptionStripWidth);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    strip->setFont(font);
    QPalette colors = strip->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(colors);
    return strip;
}

// The button has no focus policy, so clicking it leaves focus in the search edits.
PictureButton *MakePictureButton(QWidget *parent, const QString &name, const QImage &picture)
{
    auto *button = new PictureButton(picture, parent);
    button->setObjectName(name);
    button->setFixedSize(picture.size());
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TGisEdit *MakeEdit(QWidget *parent, const QString &name, int width, TColor color)
{
    auto *edit = new TGisEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(width, TDirectoryPanel::EditHeight);
    edit->SetColor(color);
    return edit;
}

// Calls a handler on every mouse press of a widget.
class PressWatcher : public QObject
{
public:
    // The watcher is a child of the watched widget, so it is deleted with that widget.
    PressWatcher(QWidget *watched, std::function<void(QPoint)> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_handler(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Returning false lets the widget still receive the press it was told about.
        return false;
    }

private:
    std::function<void(QPoint)> m_handler;
};

} // namespace

TDirectoryPanel::TDirectoryPanel(TData &data, TDM &dm, QWidget *parent)
    : QWidget(parent), m_data(data), m_dm(dm), m_transport(&TTransInfo::Instance())
{
    setObjectName(QStringLiteral("Panel_Info"));
    QFont infoFont(QStringLiteral("Arial"));
    infoFont.setPixelSize(11);
    infoFont.setBold(true);
    setFont(infoFont);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);

    // The Build steps create the four areas before they are added top to bottom. Only the bottom
    // area takes the remaining height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopBaner();
    BuildRightTop();
    BuildRightMiddle();
    BuildRightBottom();
    layout->addWidget(m_panelTopBaner);
    layout->addWidget(m_panelRightTop);
    layout->addWidget(m_panelRightMiddle);
    layout->addWidget(m_panelRightBottom, 1);

    // This must come after BuildRightTop, because it starts from the rubric caption strip's font.
    m_captionFont = CreateRotatedFont(m_paintBoxRub->font(), 900);
    // The order sets the tab numbers: 0 is rubrics, 1 is transport and 2 is search, as SelectTab
    // and Tabs_PBMouseDown use them.
    m_pages = {m_panelRubsAll, m_transTree, m_panelSearch};
    // Selecting tab 0 hides the transport and search pages that were created visible.
    SelectTab(0);
}

TDirectoryPanel::~TDirectoryPanel() = default;

QSize TDirectoryPanel::sizeHint() const
{
    return QSize(Width, QWidget::sizeHint().height());
}

// --- Building ---

void TDirectoryPanel::BuildTopBaner()
{
    m_panelTopBaner = MakePanel(this, QStringLiteral("Panel_TopBaner"), Qt::white);
    m_panelTopBaner->setFixedHeight(TopBanerHeight);
    // The rotating banner (TTopBanner) is shown here, at x 7, 248 wide.
    m_imageTopBaner = new QLabel(m_panelTopBaner);
    m_imageTopBaner->setObjectName(QStringLiteral("Image_TopBaner"));
    m_imageTopBaner->setGeometry(7, 0, TTopBanner::Width, TopBanerHeight);
}

void TDirectoryPanel::BuildRightTop()
{
    m_panelRightTop = MakePanel(this, QStringLiteral("Panel_RightTop"), kRightTopColor);
    m_panelRightTop->setFixedHeight(RightTopHeight);
    auto *row = new QHBoxLayout(m_panelRightTop);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_paintBoxRub =
        MakeCaptionStrip(m_panelRightTop, QStringLiteral("PaintBox_Rub"), infopanel::kRubCaptionColor);
    // The caption names the shown tab. SelectTab keeps m_shownTab within the page range.
    m_paintBoxRub->SetOnPaint([this](QPainter &painter) {
        infopanel::PaintCaptionStrip(painter, m_paintBoxRub->width(), m_paintBoxRub->height(),
                                     infopanel::kRubCaptionColor, m_captionFont,
                                     infopanel::TabNames()[static_cast<size_t>(m_shownTab)]);
    });
    row->addWidget(m_paintBoxRub);

    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabsPB = new forms::PaintBox(m_panelRightTop);
    m_tabsPB->setObjectName(QStringLiteral("Tabs_PB"));
    m_tabsPB->setFixedHeight(TabsHeight);
    m_tabsPB->SetOnPaint([this](QPainter &painter) {
        painter.setFont(m_tabsPB->font());
        painter.setPen(m_tabsPB->palette().color(QPalette::WindowText));
        infopanel::TabsPaint(painter, m_tabsPB->width(), m_tabsPB->height(), m_shownTab);
    });
    new PressWatcher(m_tabsPB, [this](QPoint point) { Tabs_PBMouseDown(point); });
    column->addWidget(m_tabsPB);

    m_panelRubsAll = BuildRubricPage();
    column->addWidget(m_panelRubsAll, 1);
    m_transTree = new TGisTreeView(m_panelRightTop);
    m_transTree->setObjectName(QStringLiteral("TransTree"));
    m_transTree->SetColor(RgbColor(255, 255, 255));
    QFont transFont = font();
    transFont.setBold(false);
    m_transTree->setFont(transFont);
    // Both tree handlers may reach the database, so their errors are reported instead of leaving
    // the event handler.
    m_transTree->OnFocus = [this](TGisTreeView &) { RunGuarded([this] { TransTreeFocus(); }); };
    m_transTree->OnDblClick = [this](TGisTreeView &) { RunGuarded([this] { TransTreeDblClick(); }); };
    column->addWidget(m_transTree, 1);
    m_panelSearch = BuildSearchPage();
    column->addWidget(m_panelSearch, 1);
    row->addLayout(column, 1);
}

QWidget *TDirectoryPanel::BuildRubricPage()
{
    QWidget *page = MakePanel(m_panelRightTop, QStringLiteral("Panel_Rubs_All"), Qt::white);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The same rubric images are later used for the transport tree and for the rubric tree built
    // from search text.
    m_rubTreeImgs = directorypictures::RubTreeImages();
    m_rubsTree = new TGisTreeView(page);
    m_rubsTree->setObjectName(QStringLiteral("RubsTree"));
    m_rubsTree->SetColor(RgbColor(255, 255, 255));
    QFont treeFont = font();
    treeFont.setBold(false);
    m_rubsTree->setFont(treeFont);
    layout->addWidget(m_rubsTree, 1);
    m_rubsTree->OnFocus = [this](TGisTreeView &) { RunGuarded([this] { RubsTreeFocus(); }); };

    m_gisPanel2 = new TGisPanel(page);
    m_gisPanel2->setObjectName(QStringLiteral("GisPanel2"));
    m_gisPanel2->setFixedHeight(32);
    auto *bar = new QHBoxLayout(m_gisPanel2);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(0);
    // The frame is 147 wide and the edit inside it is 145 wide at (1, 1), which leaves a one-pixel
    // border of the frame colour on each side.
    m_panel6 = MakePanel(m_gisPanel2, QStringLiteral("Panel6"), ToQColor(kRubSearchFrameColor));
    m_panel6->setFixedSize(147, 17);
    m_rubSrchEdit = MakeEdit(m_panel6, QStringLiteral("RubSrchEdit"), 145, RgbColor(255, 255, 255));
    m_rubSrchEdit->move(1, 1);
    bar->addWidget(m_panel6, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    m_image1 = new QLabel(m_gisPanel2);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(QPixmap::fromImage(directorypictures::RubSearchPicture()));
    bar->addWidget(m_image1, 0, Qt::AlignVCenter);
    layout->addWidget(m_gisPanel2);

    // Every change of the rubric edit searches. ShowFilteredRubrics blocks this signal when it
    // writes the edit itself.
    connect(m_rubSrchEdit, &QLineEdit::textChanged, this, [this] { RubSrchEditChange(); });
    // Moving the mouse over the edit gives it focus, so typing goes there without a click.
    connect(m_rubSrchEdit, &TGisEdit::MouseMoved, this, [this] {
        if (!m_rubSrchEdit->hasFocus())
            m_rubSrchEdit->setFocus(Qt::MouseFocusReason);
    });
    return page;
}

TGisPanel *TDirectoryPanel::BuildSearchPage()
{
    auto *page = new TGisPanel(m_panelRightTop);
    page->setObjectName(QStringLiteral("Panel_Search"));

    m_label2 = new QLabel(QStringLiteral("Искать:"), page);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label3 = new QLabel(QStringLiteral("Дом:"), page);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_searchTextEdit = MakeEdit(page, QStringLiteral("SearchTextEdit"), 145, kSearchEditColor);
    m_searchDomEdit = MakeEdit(page, QStringLiteral("SearchDomEdit"), 47, kSearchEditColor);
    m_imageSearch =
        MakePictureButton(page, QStringLiteral("Image_Search"), directorypictures::SearchButtonPicture());
    m_imageSearch->setToolTip(QStringLiteral("Искать"));

    QFont radioFont = font();
    radioFont.setBold(false);
    for (int mode = 0; mode < static_cast<int>(m_searchRadios.size()); ++mode) {
        auto *radio = new QRadioButton(QString::fromUtf16(kRadioCaptions[mode]), page);
        // The mode is padded to two digits, so mode 4 gets the name "SearchRadio_04".
        radio->setObjectName(QStringLiteral("SearchRadio_%1").arg(mode, 2, 10, QLatin1Char('0')));
        radio->setFont(radioFont);
        radio->setFocusPolicy(Qt::NoFocus);
        m_searchRadios[static_cast<size_t>(mode)] = radio;
        // The mode is the number in the last two characters of the button's name.
        connect(radio, &QRadioButton::clicked, this, [this, radio] {
            bool ok = false;
            // "SearchRadio_04" ends in "04", which gives mode 4. A name that does not parse
            // selects mode 0.
            const int number = radio->objectName().right(2).toInt(&ok);
            SearchRadioClick(ok ? number : 0);
        });
    }
    m_searchRadios[0]->setChecked(true);
    LayOutSearchPage();

    for (TGisEdit *edit : {m_searchTextEdit, m_searchDomEdit}) {
        // Enter in either edit and the search button both run the same guarded search.
        connect(edit, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { StartSearch(); }); });
        connect(edit, &TGisEdit::MouseMoved, this, [edit] { edit->setFocus(Qt::MouseFocusReason); });
    }
    connect(m_imageSearch, &QPushButton::clicked, this, [this] { RunGuarded([this] { StartSearch(); }); });
    return page;
}

void TDirectoryPanel::LayOutSearchPage()
{
    // Fixed positions follow the edit widths: the house edit sits at 8 + 145 + 8 = 161, and the
    // search button at 161 + 47 + 4 = 212, a little higher at y 16.
    constexpr int left = 8;
    m_label2->adjustSize();
    m_label3->adjustSize();
    m_label2->move(left, 5);
    m_searchTextEdit->move(left, 21);
    m_label3->move(left + 145 + 8, 5);
    m_searchDomEdit->move(left + 145 + 8, 21);
    m_imageSearch->move(left + 145 + 8 + 47 + 4, 16);

    // Three rows of two in the order of the modes; the long first caption pushes the second button
    // of its row further right than those below it.
    for (QRadioButton *radio : m_searchRadios)
        radio->adjustSize();
    const auto width = [this](int mode) { return m_searchRadios[static_cast<size_t>(mode)]->width(); };
    constexpr int radioLeft = left - 2;
    constexpr int gap = 10;
    // The lower two rows share one right column past the wider of modes 2 and 4. For example,
    // widths 90 and 70 give 6 + 90 + 10 = 106. Rows sit at y 44, 66 and 88.
    const int lowerRight = radioLeft + std::max(width(2), width(4)) + gap;
    for (int row = 0; row < 3; ++row) {
        const int y = 44 + row * 22;
        m_searchRadios[static_cast<size_t>(2 * row)]->move(radioLeft, y);
        const int right = row == 0 ? radioLeft + width(0) + gap : lowerRight;
        m_searchRadios[static_cast<size_t>(2 * row + 1)]->move(right, y);
    }
}

void TDirectoryPanel::BuildRightMiddle()
{
    m_panelRightMiddle = new TGisPanel(this);
    m_panelRightMiddle->setObjectName(QStringLiteral("Panel_RightMiddle"));
    m_panelRightMiddle->SetColor(infopanel::kNavigationBarColor);
    m_panelRightMiddle->setFixedHeight(RightMiddleHeight);
    m_panelRightMiddle->OnPaint = [](TGisPanel &panel, QPainter &painter) {
        infopanel::PaintNavigationBar(painter, panel.width(), panel.height(), panel.Color());
    };
    auto *row = new QHBoxLayout(m_panelRightMiddle);
    // The left margin clears the width of a caption strip plus 6 pixels.
    row->setContentsMargins(CaptionStripWidth + 6, 0, 8, 0);
    row->setSpacing(4);
    m_imageListPrev = MakePictureButton(m_panelRightMiddle, QStringLiteral("Image_List_Prev"),
                                        directorypictures::ListPrevPicture());
    m_imageListNext = MakePictureButton(m_panelRightMiddle, QStringLiteral("Image_List_Next"),
                                        directorypictures::ListNextPicture());
    m_imageListShowOnMap = MakePictureButton(m_panelRightMiddle, QStringLiteral("Image_List_ShowOnMap"),
                                             directorypictures::ShowOnMapPicture());
    m_imageListClear = MakePictureButton(m_panelRightMiddle, QStringLiteral("Image_List_CLear"),
                                         directorypictures::ClearMarksPicture());
    row->addWidget(m_imageListPrev, 0, Qt::AlignVCenter);
    row->addWidget(m_imageListNext, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(m_imageListShowOnMap, 0, Qt::AlignVCenter);
    row->addWidget(m_imageListClear, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_imageListPrev, &QPushButton::clicked, this, &TDirectoryPanel::ListPrevClicked);
    connect(m_imageListNext, &QPushButton::clicked, this, &TDirectoryPanel::ListNextClicked);
    connect(m_imageListShowOnMap, &QPushButton::clicked, this, &TDirectoryPanel::ShowOnMapClicked);
    connect(m_imageListClear, &QPushButton::clicked, this, &TDirectoryPanel::ClearMarksClicked);
}

void TDirectoryPanel::BuildRightBottom()
{
    m_panelRightBottom = MakePanel(this, QStringLiteral("Panel_Right_Bottom"), Qt::white);
    auto *row = new QHBoxLayout(m_panelRightBottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_paintBoxPreds =
        MakeCaptionStrip(m_panelRightBottom, QStringLiteral("PaintBox_Preds"), infopanel::kPredsCaptionColor);
    m_paintBoxPreds->SetOnPaint([this](QPainter &painter) {
        infopanel::PaintCaptionStrip(painter, m_paintBoxPreds->width(), m_paintBoxPreds->height(),
                                     infopanel::kPredsCaptionColor, m_captionFont, PaintBoxPredsCaption());
    });
    row->addWidget(m_paintBoxPreds);

    // Made without a parent: its area fonts copy the program's default font, not the panel's.
    m_resGrid = new TGisObjList();
    m_resGrid->setObjectName(QStringLiteral("ResGrid"));
    row->addWidget(m_resGrid, 1);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPixelSize(11);
    m_resGrid->setFont(listFont);
    m_resGrid->SetTextColor(kListTextColor);
    m_resGrid->SetImgList(directorypictures::RubTreeImages());
    // The row painter gets banner bytes through the panel, which turns read errors into no banner.
    m_rowPainter.BannerInList = [this](int predCode) { return BannerInList(predCode); };
    m_rowPainter.Attach(*m_resGrid);
    m_resGrid->OnCalcItem = [this](TGisObjList &list, int item) {
        m_rowPainter.MeasureRow(list, item);
        // Measuring the first row means the list has new contents, so the caption strip is
        // repainted to name the new kinds.
        if (item == 0)
            m_paintBoxPreds->update();
    };
    // Each resize reflows the rows and selects the first one.
    m_resGrid->OnResize = [](TGisObjList &list) {
        list.Relayout();
        list.SelectItem(0);
    };
    m_resGrid->OnGoTo = [this](TGisObjList &, int item) { RunGuarded([this, item] { ResGridGoTo(item); }); };
    m_resGrid->OnClickItem = [this](TGisObjList &, int item, GisResultRectType part) {
        RunGuarded([this, item, part] { ResGridClickItem(item, part); });
    };
    connect(m_resGrid, &TGisObjList::ItemsChanged, m_paintBoxPreds, qOverload<>(&QWidget::update));
}

// A null view is allowed. Map jumps, route display and selection clearing then do nothing.
void TDirectoryPanel::SetMapView(TMapView *view)
{
    m_mapView = view;
}

// Both caption strips paint with this font, so both are repainted.
void TDirectoryPanel::SetCaptionFont(const TRotatedFont &font)
{
    m_captionFont = font;
    m_paintBoxRub->update();
    m_paintBoxPreds->update();
}

QRadioButton *TDirectoryPanel::SearchRadio(int mode) const
{
    if (mode < 0 || mode >= static_cast<int>(m_searchRadios.size()))
        return nullptr;
    return m_searchRadios[static_cast<size_t>(mode)];
}

// Only exceptions derived from std::exception are caught. A database error shows its user message,
// any other shows what(). Without a ReportError handler, the message goes to the Qt warning log.
void TDirectoryPanel::RunGuarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        const auto *database = dynamic_cast<const db::Error *>(&error);
        const QString message = database ? database->userMessage() : QString::fromUtf8(error.what());
        if (ReportError)
            ReportError(message);
        else
            qWarning("%s", qUtf8Printable(message));
    }
}

// --- Tabs ---

void TDirectoryPanel::SelectTab(int n)
{
    // A tab number outside the three pages is ignored and leaves the shown page as it was.
    if (n < 0 || n >= static_cast<int>(m_pages.size()))
        return;
    // The other pages are hidden before the chosen one is shown, so at most one page takes the top
    // area's space.
    m_shownTab = n;
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        if (i != n)
            m_pages[static_cast<size_t>(i)]->hide();
    }
    // The search page places its controls by their captions' widths in the fonts they show with.
    if (n == 2)
        LayOutSearchPage();
    m_pages[static_cast<size_t>(n)]->show();
    m_tabsPB->update();
    m_paintBoxRub->update();
}

void TDirectoryPanel::Tabs_PBMouseDown(QPoint point)
{
    for (int i = 0; i < infopanel::kTabCount; ++i) {
        const TRect tab = infopanel::TabRect(i, m_tabsPB->width(), m_tabsPB->height());
        // The rectangles are half-open, so a point on a tab's right or bottom edge belongs to the
        // next tab. A press outside every tab changes nothing.
        if (point.x() >= tab.left && point.x() < tab.right && point.y() >= tab.top &&
            point.y() < tab.bottom) {
            SelectTab(i);
            return;
        }
    }
}

QString TDirectoryPanel::PaintBoxPredsCaption() const
{
    return infopanel::ListCaption(m_resGrid->ListKinds());
}

// --- Search ---

void TDirectoryPanel::SearchRadioClick(int mode)
{
    m_searchMode = mode;
    // Focus moves to the search text only when the search page is visible. On another tab the mode
    // still changes.
    if (m_panelSearch->isVisible())
        m_searchTextEdit->setFocus(Qt::OtherFocusReason);
}

// Copies the rubric text into the search edit and searches it in rubric mode.
void TDirectoryPanel::RubSrchEditChange()
{
    RunGuarded([this] {
        m_searchTextEdit->setText(m_rubSrchEdit->text());
        // setChecked does not emit clicked, so the mode is set by the explicit call on the next
        // line.
        m_searchRadios[4]->setChecked(true);
        SearchRadioClick(4);
        StartSearch();
    });
    // Focus goes back to the rubric edit, with nothing selected, even when the search failed, so
    // typing continues there.
    m_rubSrchEdit->setFocus(Qt::OtherFocusReason);
    m_rubSrchEdit->deselect();
}

// --- Result list ---

void TDirectoryPanel::ListPrev()
{
    m_resGrid->ShowHistory(m_resGrid->HistoryPos() - 1);
}

void TDirectoryPanel::ListNext()
{
    m_resGrid->ShowHistory(m_resGrid->HistoryPos() + 1);
}

// --- Pointer jumps ---

void TDirectoryPanel::GoToFindTab()
{
    SelectTab(2);
    m_searchTextEdit->setFocus(Qt::ShortcutFocusReason);
    // Shows the search tab, focuses its text edit and moves the mouse pointer over that edit.
    QCursor::setPos(
        m_searchTextEdit->mapToGlobal(QPoint(m_searchTextEdit->x() + 50, m_searchTextEdit->height() / 2)));
}

void TDirectoryPanel::GoToResults()
{
    QCursor::setPos(m_resGrid->mapToGlobal(QPoint(m_resGrid->x() + 5, m_resGrid->y() + 5)));
}

// --- Search ---

void TDirectoryPanel::StartSearch()
{
    const QString text = m_searchTextEdit->text();
    const auto mode = static_cast<TSearchMode>(m_searchMode);
    // Rubric mode does not fill the result list. It rebuilds the rubric tree from the database for
    // the text and shows it.
    if (mode == TSearchMode::Rubric) {
        BuildRubricTree(text);
        ShowFilteredRubrics(text);
        return;
    }
    // When SearchTextRuns declines the text, the list keeps its current rows.
    if (!SearchTextRuns(mode, text))
        return;
    ShowRows(SearchRows(m_data, m_dm, mode, text, m_searchDomEdit->text()));
}

// The rubric page with its tree, built for the text, fully open, and the text in its edit.
void TDirectoryPanel::ShowFilteredRubrics(const QString &text)
{
    // The tree is fully opened so that every rubric matching the text is visible.
    m_rubsTree->ExpandAll();
    if (m_shownTab != 0)
        SelectTab(0);
    // The edit already holding the text raises no change; a new text must not search again.
    if (m_rubSrchEdit->text() != text) {
        // Blocking textChanged keeps RubSrchEditChange from running and starting the same search
        // again.
        const QSignalBlocker quiet(m_rubSrchEdit);
        m_rubSrchEdit->setText(text);
    }
}

// --- Search as you type ---

void TDirectoryPanel::StartSearchAsYouType()
{
    // A second call does nothing, so the loader, the timer and their connections exist at most
    // once.
    if (m_indexLoader)
        return;
    m_indexLoader = new TSearchIndexLoader(this);
    connect(m_indexLoader, &TSearchIndexLoader::Failed, this, [](const QString &message) {
        // A failed load only warns. While no index is available, TypingSearch runs the normal
        // search.
        qWarning("The search index could not be read; typing runs the normal search: %s",
                 qUtf8Printable(message));
    });
    m_indexLoader->Start(m_data.ibdGis.databaseName(), m_data.ibdGis.params());
    m_typingTimer = new QTimer(this);
    m_typingTimer->setSingleShot(true);
    m_typingTimer->setInterval(TypingPause);
    connect(m_typingTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { TypingSearch(); }); });
    for (TGisEdit *edit : {m_searchTextEdit, m_searchDomEdit}) {
        // textEdited fires only for user edits, so text set by code never starts the timer. Each
        // edit restarts it, so the search runs TypingPause after the last keystroke.
        connect(edit, &QLineEdit::textEdited, m_typingTimer, qOverload<>(&QTimer::start));
        // Enter searches at once; the pause must not search the same text again.
        connect(edit, &QLineEdit::returnPressed, m_typingTimer, &QTimer::stop);
    }
    // The button's own search makes a pending pause search redundant.
    connect(m_imageSearch, &QPushButton::clicked, m_typingTimer, &QTimer::stop);
}

const TSearchIndex *TDirectoryPanel::SearchIndex() const
{
    return m_indexLoader ? m_indexLoader->Index() : nullptr;
}

void TDirectoryPanel::TypingSearch()
{
    const TSearchIndex *index = SearchIndex();
    // Without a loaded index, the pause runs the full database search instead.
    if (!index) {
        StartSearch();
        return;
    }
    const QString text = m_searchTextEdit->text();
    const auto mode = static_cast<TSearchMode>(m_searchMode);
    if (mode == TSearchMode::Rubric) {
        // As Enter does, the rubric page shows the filtered tree; typing goes on in its edit.
        rubrictree::Build(*m_rubsTree, index->Rubrics(text), m_rubTreeImgs);
        ShowFilteredRubrics(text);
        m_rubSrchEdit->setFocus(Qt::OtherFocusReason);
        m_rubSrchEdit->deselect();
        return;
    }
    if (!SearchTextRuns(mode, text))
        return;
    const TGisResultArray rows = index->Rows(mode, text, m_searchDomEdit->text());
    // One stretch of typing keeps one entry in the list's history: the entry of the previous pause,
    // still the shown and last one, gives way to the new rows.
    const int shown = m_resGrid->HistoryPos();
    // Example: the first pause shows its rows at history position 3, so m_typingEntry is 3. The
    // next pause replaces them in place only while position 3 is still shown and is the last of
    // four entries. After going back, new rows become a new result set.
    if (!rows.empty() && shown == m_typingEntry &&
        shown + 1 == static_cast<int>(m_resGrid->History().size())) {
        m_resGrid->ClearResults();
        m_resGrid->ReplaceResults(rows);
        m_resGrid->Relayout();
        m_resGrid->SelectItem(0);
    } else {
        ShowRows(rows);
    }
    // An empty result resets the mark, so the next pause cannot overwrite an entry that typing did
    // not make.
    m_typingEntry = rows.empty() ? -1 : m_resGrid->HistoryPos();
}

// --- Rubrics ---

void TDirectoryPanel::BuildRubricTree(const QString &text)
{
    rubrictree::Build(*m_rubsTree, m_dm, text, m_rubTreeImgs);
}

void TDirectoryPanel::RubsTreeFocus()
{
    // A focused node that is a rubric lists that rubric's enterprises. Other nodes leave the list
    // unchanged.
    if (const std::optional<int> rubric = rubrictree::RubricAtFocus(*m_rubsTree))
        ShowPredRubric(*rubric);
}

// --- Transport ---

void TDirectoryPanel::BuildTransportTree()
{
    transporttree::Build(*m_transTree, *m_transport, m_rubTreeImgs);
}

void TDirectoryPanel::TransTreeFocus()
{
    const TGisTreeItem *focused = m_transTree->FocusedItem();
    if (!focused)
        return;
    // A route node lists the route's stops and clears the map selection when a view is set. Any
    // other focused node empties the list.
    if (const std::optional<int> route = transporttree::RouteAtFocus(*m_transTree)) {
        LoadRouteStopRows(*m_transport, *route, m_mapView ? m_mapView->Project() : nullptr);
        return;
    }
    ShowRows({});
}

void TDirectoryPanel::TransTreeDblClick()
{
    const std::optional<int> route = transporttree::RouteAtFocus(*m_transTree);
    // Double-clicking shows the route object on the map. It needs both a route node and a view,
    // and a route record that has an object.
    if (!route || !m_mapView)
        return;
    if (const MarshRec *record = m_transport->GetMarsh(*route); record && record->Marsh)
        m_mapView->ShowObjectByCode(record->Marsh->Code(), true);
}

void TDirectoryPanel::ShowRouteInTree(const TGisObject &route)
{
    // The transport tab is shown first, so the tree page is visible while it scrolls to the node.
    SelectTab(1);
    TGisTreeItem *node = transporttree::RouteNode(*m_transTree, &route);
    if (!node)
        return;
    m_transTree->ScrollToItem(node);
    // The route and the row's other objects stay selected.
    bool ok = false;
    // The node's data holds the route index. A node whose data is not a number loads no stops.
    const int index = node->Data().toInt(&ok);
    if (ok)
        LoadRouteStopRows(*m_transport, index, nullptr);
}

// --- Result list ---

void TDirectoryPanel::ShowRows(const TGisResultArray &rows)
{
    // Every call replaces the whole list with the rows and selects the first row.
    m_resGrid->ClearResults();
    m_resGrid->SetResults(rows);
    m_resGrid->Relayout();
    m_resGrid->SelectItem(0);
}

void TDirectoryPanel::LoadPredRows(db::Query &query)
{
    // An inactive query empties the list instead of reading it.
    if (!query.isActive()) {
        m_resGrid->ClearResults();
        return;
    }
    ShowRows(BuildPredRows(query, m_dm));
}

void TDirectoryPanel::LoadStartList()
{
    m_dm.ibqStList.open();
    // The rows are built while the query is open, before it is closed.
    LoadPredRows(m_dm.ibqStList);
    m_dm.ibqStList.close();
}

void TDirectoryPanel::ShowPredRubric(int rubCode)
{
    m_dm.OpenRubricPreds(rubCode);
    LoadPredRows(m_dm.ibqRPreds);
}

void TDirectoryPanel::LoadSelectionRows(TGisProject &project, bool append)
{
    // No found objects leave the list and the map selection unchanged.
    if (project.FoundObjects().empty())
        return;
    // Rows first: clearing the selection may touch what the found objects show.
    const TGisResultArray rows = BuildSelectionRows(project.FoundObjects(), DiagnosticLabels);
    project.ClearSelection();
    if (append) {
        m_resGrid->AddResults(rows);
    } else {
        m_resGrid->ClearResults();
        m_resGrid->SetResults(rows);
    }
    m_resGrid->Relayout();
    m_resGrid->SelectItem(0);
}

void TDirectoryPanel::LoadRouteStopRows(const TTransInfo &transport, int routeIndex,
                                        TGisProject *clearSelectionOf)
{
    // An unknown route changes nothing: neither the selection nor the list.
    if (!transport.GetMarsh(routeIndex))
        return;
    if (clearSelectionOf)
        clearSelectionOf->ClearSelection();
    ShowRows(BuildRouteStopRows(transport, routeIndex));
}

QByteArray TDirectoryPanel::BannerInList(int predCode)
{
    // Measuring and painting cannot report errors: a banner that cannot be read is not shown.
    try {
        // The bytes are read only after a positive size for the same enterprise code. A zero size
        // gives no banner.
        return m_dm.BannerInListSize(predCode) > 0 ? m_dm.BannerInListBytes() : QByteArray();
    } catch (const std::exception &) {
        return QByteArray();
    }
}

void TDirectoryPanel::ResGridGoTo(int item)
{
    const TGisResultRec *row = m_resGrid->GetItem(item);
    if (!row || !m_mapView)
        return;
    // A route replaces the list with its stops while it is shown: the row must not be read then.
    const int objCode = row->ObjCode;
    // The list entry is copied, because the route callback may replace the list while the map is
    // shown.
    const std::vector<int> extraObjs = row->ExtraObjs;
    m_mapView->ShowResultOnMap(objCode, extraObjs, [this](TGisObject &route) { ShowRouteInTree(route); });
}

void TDirectoryPanel::ResGridClickItem(int item, GisResultRectType part)
{
    const TGisResultRec *row = m_resGrid->GetItem(item);
    if (!row)
        return;
    // Info and photo apply only to enterprise rows. Web, mail and rubric clicks use any row's
    // fields.
    const bool enterprise = row->Kind == rkPred;
    switch (part) {
    case rrtInfo:
        if (enterprise)
            m_dm.OpenInfoArticle(row->PredCode);
        break;
    case rrtFoto:
        if (enterprise)
            ShowFoto(row->PredCode);
        break;
    case rrtWeb:
        ShellOpen(row->Web);
        break;
    case rrtMail:
        ShellOpen(QStringLiteral("mailto:") + row->EMail);
        break;
    case rrtRubs: {
        const int hot = m_resGrid->HotRub();
        // The hot rubric is the index of a rubric on the clicked row. An index outside the row's
        // rubrics does nothing.
        if (hot >= 0 && hot < static_cast<int>(row->Rubs.size()))
            ShowPredRubric(row->Rubs[static_cast<size_t>(hot)].RubCode);
        break;
    }
    default:
        break;
    }
}

void TDirectoryPanel::ShowFoto(int predCode)
{
    TFotoForm::ShowFoto(m_dm, predCode, this);
}

TSelObjForm *TDirectoryPanel::ShowSelectedObjects(TGisProject *project)
{
    TSelObjSetup setup;
    // The form shows the same info and photo button pictures as the result list.
    setup.InfoButton = m_resGrid->ButtonPic(0);
    setup.FotoButton = m_resGrid->ButtonPic(1);
    setup.DiagnosticLabels = DiagnosticLabels;
    if (m_mapView)
        setup.Language = m_mapView->LabelLanguage();
    // The view is captured as it is now. A later SetMapView does not change where an open form
    // jumps to.
    setup.GoTo = [view = m_mapView](const TGisResultRec &row) {
        if (view)
            view->ShowResultOnMap(row.ObjCode, row.ExtraObjs);
    };
    return ::ShowSelectedObjects(project, setup, window());
}

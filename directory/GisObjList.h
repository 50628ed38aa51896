#pragma once

#include "base/ColorValue.h"
#include "directory/GisResultRec.h"
#include "forms/ImageList.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A font of the list with the colour it draws in (fonts of the list carry their colour).
struct TAreaFont
{
    QFont Font;
    QColor Color{Qt::black};
};

// The owner-drawn result list: an array of result rows shown from a first visible row on, a
// selected row, cards that open and close, clicks on the parts of a row, and a history of earlier
// row sets that can be stepped back and forward like a browser's.
//
// The list does not know how a row looks: the owner measures each row it lays out (OnCalcItem,
// which fills the row's rectangles, at least rrtAll's bottom, from the rrtAll top the list gives)
// and paints each visible row (OnPaintItem). The rectangles are client pixels; a point lies in a
// rectangle when left <= x < right and top <= y < bottom.
class TGisObjList : public QWidget
{
    Q_OBJECT

public:
    using GoToProc = std::function<void(TGisObjList &list, int item)>;
    using CalcItemProc = std::function<void(TGisObjList &list, int item)>;
    using PaintItemProc = std::function<void(TGisObjList &list, QPainter &painter, int item)>;
    using ClickItemProc = std::function<void(TGisObjList &list, int item, GisResultRectType part)>;
    using ResizeProc = std::function<void(TGisObjList &list)>;

    static constexpr int ShadeSteps = 16;

    // The area fonts are copies of the list's font as it is now; they never follow later changes
    // of the list's font.
    explicit TGisObjList(QWidget *parent = nullptr);
    ~TGisObjList() override;

    // --- Rows ---
    const TGisResultArray &Items() const { return m_items; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    bool IsValidItem(int i) const { return i >= 0 && i < ItemCount(); }
    // The row, or null outside 0..last.
    TGisResultRec *GetItem(int i);
    const TGisResultRec *GetItem(int i) const;

    // The rows become the list's contents and a new history entry (an empty set: no entry).
    void SetResults(const TGisResultArray &rows);
    // The rows are appended; the whole list becomes a new history entry.
    void AddResults(const TGisResultArray &rows);
    // Empties the list; the history stays.
    void ClearResults();
    // The rows become the list's contents in place of the shown history entry (a new entry when
    // none is shown; an empty set drops nothing from the history).
    void ReplaceResults(const TGisResultArray &rows);

    // --- History ---
    const std::vector<TGisResultArray> &History() const { return m_history; }
    int HistoryPos() const { return m_historyPos; }
    // Shows history entry n (clamped to the last one); a negative n does nothing. The first
    // visible and the selected row keep their numbers.
    void ShowHistory(int n);

    // --- Layout, scrolling and selection ---
    int ItemIndex() const { return m_itemIndex; }
    int TopIndex() const { return m_topIndex; }
    int BottomIndex() const { return m_bottomIndex; }
    // Measures the rows from TopIndex down to the first one that reaches past the bottom, and
    // repaints.
    void Relayout();
    // Selects row n (clamped to the last row) and scrolls it fully into view.
    void SelectItem(int n);
    // Makes row n the first visible row, keeping the selection among the visible rows.
    void SetTopIndex(int n);
    // The Page Up step back to row n.
    void ScrollBackTo(int n);
    // Opens or closes the card of the selected row.
    void ToggleItem();

    // --- Pictures and fonts ---
    // 0 the info button picture, 1 the photo button picture; a null image removes it.
    void SetButtonPic(int index, const QImage &picture);
    QImage ButtonPic(int index) const;
    // The row-state images (sign of a card); none by default.
    void SetImgList(const std::optional<forms::ImageList> &images) { m_imgList = images; }
    const std::optional<forms::ImageList> &ImgList() const { return m_imgList; }
    const TAreaFont &AreaFont(GisResultRectType part) const { return m_areaFonts[part]; }
    // The list's own font and text colour, as a painter asks for it ("the plain font").
    TAreaFont PlainFont() const;
    void SetTextColor(const QColor &color);
    // The fill colour (an explicit colour value).
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // Stored for the owner; the list's behaviour does not depend on it.
    bool TrackObjectsInList() const { return m_trackObjectsInList; }
    void SetTrackObjectsInList(bool on) { m_trackObjectsInList = on; }

    // The kind names of the rows shown ("предприятий", "улиц", ...), sorted, each once.
    QStringList ListKinds() const;
    static QString KindListName(int kind);

    // --- Pointer ---
    QPoint HotPoint() const { return m_hotPoint; }
    GisResultRectType HotArea() const { return m_hotArea; }
    int HotRub() const { return m_hotRub; }
    int HotIndex() const { return m_hotIndex; }

    // --- Events (assigned by the owner) ---
    GoToProc OnGoTo;           // double click, Enter
    CalcItemProc OnCalcItem;   // per row laid out
    PaintItemProc OnPaintItem; // per visible row
    ClickItemProc OnClickItem; // left click on any part but the sign
    ResizeProc OnResize;       // after the list's own relayout on a new size

Q_SIGNALS:
    // The shown rows changed (new results, a history step, cleared).
    void ItemsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void PushHistory();
    // Scrolls without moving the selection (the steps of SelectItem).
    bool ScrollTopTo(int n);
    void KeepSelectionVisible();
    // The row under the point, and the part of it, as a mouse move finds them.
    void HitTest(QPoint point);
    void GoTo();

    TGisResultArray m_items;
    std::vector<TGisResultArray> m_history;
    int m_historyPos = -1;
    int m_itemIndex = 0;
    int m_topIndex = 0;
    int m_bottomIndex = 0;

    std::array<QImage, 2> m_buttonPics;
    std::array<TAreaFont, GisResultRectCount> m_areaFonts;
    std::optional<forms::ImageList> m_imgList;
    QColor m_textColor{Qt::black};
    TColor m_color = RgbColor(255, 255, 255);
    bool m_trackObjectsInList = false;

    QPoint m_hotPoint;
    GisResultRectType m_hotArea = rrtAll;
    int m_hotRub = 0;
    int m_hotIndex = -1;
};

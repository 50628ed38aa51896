/*
 * Keeps the result rows, a browser-like history of row sets, and the first visible, last laid-out
 * and selected row numbers, which every scrolling and selection step reads and changes. Relayout
 * lays out rows from TopIndex down, asking the owner's OnCalcItem for each height, and paintEvent
 * then hands the same range to OnPaintItem. HitTest turns a pointer position into a row, a part
 * and a rubric line, and the mouse handlers act on those. Keys and the wheel move the selection
 * through SelectItem, which scrolls one row at a time until the row fits.
 */
#include "directory/GisObjList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Link fonts (web, e-mail, rubrics): underlined, in this colour.
constexpr TColor kLinkColor = 0xFF3300;

// Right and bottom are exclusive: with left 0 and right 10, x 9 is inside and x 10 is not.
bool Contains(const TRect &rect, QPoint point)
{
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top &&
           point.y() < rect.bottom;
}

// Rows enter the list and its history without the rectangles of an earlier layout.
TGisResultArray WithoutLayout(const TGisResultArray &rows)
{
    // Clearing the rectangles keeps an old layout from answering hit tests before the next
    // Relayout measures the rows again.
    TGisResultArray copy = rows;
    for (TGisResultRec &row : copy)
        row.Rects = {};
    return copy;
}

} // namespace

TGisObjList::TGisObjList(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole client area, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button held would not reach HitTest, and the hot part and
    // cursor would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    const QFont base = font();
    for (TAreaFont &area : m_areaFonts)
        area = TAreaFont{base, Qt::black};
    for (GisResultRectType link : {rrtWeb, rrtMail, rrtRubs}) {
        m_areaFonts[link].Font.setUnderline(true);
        m_areaFonts[link].Color = ToQColor(kLinkColor);
    }
    for (GisResultRectType bold : {rrtAdr, rrtHead})
        m_areaFonts[bold].Font.setBold(true);
}

TGisObjList::~TGisObjList() = default;

// --- Rows ---

TGisResultRec *TGisObjList::GetItem(int i)
{
    return IsValidItem(i) ? &m_items[static_cast<size_t>(i)] : nullptr;
}

const TGisResultRec *TGisObjList::GetItem(int i) const
{
    return IsValidItem(i) ? &m_items[static_cast<size_t>(i)] : nullptr;
}

void TGisObjList::SetResults(const TGisResultArray &rows)
{
    m_items = WithoutLayout(rows);
    PushHistory();
    Q_EMIT ItemsChanged();
}

void TGisObjList::AddResults(const TGisResultArray &rows)
{
    const TGisResultArray added = WithoutLayout(rows);
    m_items.insert(m_items.end(), added.begin(), added.end());
    PushHistory();
    Q_EMIT ItemsChanged();
}

void TGisObjList::ReplaceResults(const TGisResultArray &rows)
{
    m_items = WithoutLayout(rows);
    // Only a valid position is overwritten; otherwise PushHistory adds a new entry, which it skips
    // when the rows are empty.
    if (!m_items.empty() && m_historyPos >= 0 && m_historyPos < static_cast<int>(m_history.size()))
        m_history[static_cast<size_t>(m_historyPos)] = m_items;
    else
        PushHistory();
    Q_EMIT ItemsChanged();
}

void TGisObjList::ClearResults()
{
    m_items.clear();
    // The rows painted last must go from the screen also when no new rows follow.
    update();
    Q_EMIT ItemsChanged();
}

// --- History ---

void TGisObjList::PushHistory()
{
    if (m_items.empty())
        return;
    // When an earlier entry is shown, the entries after it are dropped first. For example, with 3
    // entries at position 0, entries 1 and 2 go, the new set becomes entry 1, and the position
    // becomes 1.
    if (m_historyPos + 1 > 0 && m_historyPos + 1 < static_cast<int>(m_history.size()))
        m_history.erase(m_history.begin() + (m_historyPos + 1), m_history.end());
    m_historyPos = static_cast<int>(m_history.size());
    m_history.push_back(WithoutLayout(m_items));
}

void TGisObjList::ShowHistory(int n)
{
    // An empty history clamps n to -1, which returns below.
    n = std::min(n, static_cast<int>(m_history.size()) - 1);
    if (n < 0)
        return;
    m_historyPos = n;
    m_items = m_history[static_cast<size_t>(n)];
    Relayout();
    Q_EMIT ItemsChanged();
}

// --- Layout, scrolling and selection ---

void TGisObjList::Relayout()
{
    // Rows above TopIndex keep empty rectangles, so their height reads as 0 to ScrollBackTo and
    // they never match a hit test.
    for (TGisResultRec &row : m_items)
        row.Rects = {};
    const int limit = height();
    for (int i = m_topIndex; i < ItemCount(); ++i) {
        TGisResultRec &row = m_items[static_cast<size_t>(i)];
        // Each row starts one pixel below the previous one's bottom. With a height of 100 and rows
        // 40 pixels high, the rows span 0..39, 40..79 and 80..119; the third reaches past 100, so
        // the loop stops with BottomIndex on that partly visible row.
        row.Rects[rrtAll].top =
            i == m_topIndex ? 0 : m_items[static_cast<size_t>(i - 1)].Rects[rrtAll].bottom + 1;
        if (OnCalcItem)
            OnCalcItem(*this, i);
        m_bottomIndex = i;
        if (m_items[static_cast<size_t>(i)].Rects[rrtAll].bottom > limit)
            break;
    }
    if (m_bottomIndex < m_topIndex)
        m_bottomIndex = m_topIndex;
    update();
}

bool TGisObjList::ScrollTopTo(int n)
{
    // Returning false for an invalid or unchanged top lets the loops in SelectItem stop instead of
    // spinning.
    if (!IsValidItem(n) || n == m_topIndex)
        return false;
    m_topIndex = n;
    Relayout();
    return true;
}

void TGisObjList::SelectItem(int n)
{
    const int last = ItemCount() - 1;
    n = std::min(n, last);
    // A negative n, or any n on an empty list, becomes 0.
    if (!IsValidItem(n))
        n = 0;
    m_itemIndex = n;
    if (m_items.empty())
        return;
    if (m_itemIndex < m_topIndex)
        ScrollTopTo(m_itemIndex);
    // Scroll until the selected row is laid out and, unless it is the last row, not the last laid-out
    // one. A row taller than the list stops as the first visible row: scrolling further would leave
    // the selection above the view.
    while ((m_bottomIndex < m_itemIndex || (m_bottomIndex == m_itemIndex && m_itemIndex != last)) &&
           m_topIndex < m_itemIndex) {
        if (!ScrollTopTo(m_topIndex + 1))
            break;
    }
    // A tall selected row that is below the top still ends past the bottom edge, so the list keeps
    // scrolling until that row is the top row or it fits.
    while (m_items[static_cast<size_t>(m_itemIndex)].Rects[rrtAll].bottom > height() &&
           m_itemIndex > m_topIndex) {
        if (!ScrollTopTo(m_topIndex + 1))
            break;
    }
    Relayout();
}

void TGisObjList::KeepSelectionVisible()
{
    // SelectItem scrolls as well, so the second test sees the layout after the first correction.
    if (m_itemIndex < m_topIndex)
        SelectItem(m_topIndex);
    if (m_bottomIndex < m_itemIndex)
        SelectItem(m_bottomIndex);
}

void TGisObjList::SetTopIndex(int n)
{
    if (!IsValidItem(n) || n == m_topIndex)
        return;
    m_topIndex = n;
    KeepSelectionVisible();
    Relayout();
}

void TGisObjList::ScrollBackTo(int n)
{
    n = std::min(n, ItemCount() - 1);
    if (!IsValidItem(n))
        return;
    // Rows before TopIndex are not laid out (height 0), so this normally goes back to row 0; only
    // a row taller than the list stops it.
    int first = 0;
    // The walk stops at the first row, counting back from n, that is taller than the list. If that
    // row is n itself, n becomes the top row; otherwise the row after it does.
    for (int i = n; i >= 0; --i) {
        const TRect &all = m_items[static_cast<size_t>(i)].Rects[rrtAll];
        if (all.bottom - all.top > height()) {
            first = i == n ? n : i + 1;
            break;
        }
    }
    // The walk runs first, but when n is already the last laid-out row nothing changes.
    if (n == m_bottomIndex)
        return;
    if (first == m_topIndex) {
        // Relayout below computes BottomIndex again from TopIndex; this value only steers
        // KeepSelectionVisible.
        m_bottomIndex = n;
        KeepSelectionVisible();
        Relayout();
    } else {
        SetTopIndex(first);
    }
}

void TGisObjList::ToggleItem()
{
    TGisResultRec *row = GetItem(m_itemIndex);
    if (!row)
        return;
    row->Expanded = !row->Expanded;
    Relayout();
}

// --- Pictures and fonts ---

void TGisObjList::SetButtonPic(int index, const QImage &picture)
{
    if (index < 0 || index >= static_cast<int>(m_buttonPics.size()))
        return;
    // copy() stores the image's own pixels rather than a shared one.
    m_buttonPics[static_cast<size_t>(index)] = picture.copy();
}

QImage TGisObjList::ButtonPic(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buttonPics.size()))
        return QImage();
    return m_buttonPics[static_cast<size_t>(index)];
}

TAreaFont TGisObjList::PlainFont() const
{
    return TAreaFont{font(), m_textColor};
}

void TGisObjList::SetTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TGisObjList::SetColor(TColor color)
{
    m_color = color;
    update();
}

QString TGisObjList::KindListName(int kind)
{
    switch (kind) {
    case rkPred:
        return QStringLiteral("предприятий");
    case rkMarsh:
        return QStringLiteral("маршрутов");
    case rkUlica:
        return QStringLiteral("улиц");
    case rkDom:
        return QStringLiteral("домов");
    case rkOst:
        return QStringLiteral("остановок");
    case rkRaj:
        return QStringLiteral("районов");
    default:
        return QString();
    }
}

QStringList TGisObjList::ListKinds() const
{
    QStringList kinds;
    for (const TGisResultRec &row : m_items) {
        // A row whose kind is not in the switch adds an empty name, once.
        const QString name = KindListName(row.Kind);
        if (!kinds.contains(name))
            kinds.append(name);
    }
    std::sort(kinds.begin(), kinds.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return kinds;
}

// --- Painting ---

void TGisObjList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_color));
    // The shaded fill is the background of the whole list, drawn before any row.
    DrawShadedButton(&painter, TRect{0, 0, width() - 1, height() - 1}, ShadeSteps, m_color);
    if (!OnPaintItem)
        return;
    for (int i = m_topIndex; i <= m_bottomIndex && IsValidItem(i); ++i) {
        // Saving and restoring the painter around each row keeps one row's pen, font or clip from
        // reaching the next row.
        painter.save();
        OnPaintItem(*this, painter, i);
        painter.restore();
    }
}

void TGisObjList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The relayout comes first, so OnResize already sees the row range for the new height.
    Relayout();
    if (OnResize)
        OnResize(*this);
}

// --- Mouse and keys ---

void TGisObjList::HitTest(QPoint point)
{
    m_hotIndex = -1;
    m_hotPoint = point;
    m_hotArea = rrtAll;
    if (!m_items.empty()) {
        for (int i = m_topIndex; i <= m_bottomIndex && IsValidItem(i); ++i) {
            // Only laid-out rows are searched, so the first match is the row under the pointer.
            if (Contains(m_items[static_cast<size_t>(i)].Rects[rrtAll], point)) {
                m_hotIndex = i;
                break;
            }
        }
    }
    if (m_hotIndex < 0) {
        unsetCursor();
        return;
    }
    const TGisResultRec &row = m_items[static_cast<size_t>(m_hotIndex)];
    // Parts are tried in enum order and the first one that holds the point wins. The row was found
    // through rrtAll, so the search ends on rrtAll at the latest.
    for (int part = 0; part < GisResultRectCount; ++part) {
        if (Contains(row.Rects[static_cast<size_t>(part)], point)) {
            m_hotArea = static_cast<GisResultRectType>(part);
            break;
        }
    }
    if (m_hotArea == rrtRubs && row.RubLineHeight > 0)
        m_hotRub = (point.y() - row.Rects[rrtRubs].top) / row.RubLineHeight;
    switch (m_hotArea) {
    case rrtSign:
    case rrtInfo:
    case rrtFoto:
    case rrtWeb:
    case rrtMail:
    case rrtRubs:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        unsetCursor();
        break;
    }
    setToolTip(row.Name);
}

void TGisObjList::mouseMoveEvent(QMouseEvent *event)
{
    // Hovering gives the list the keyboard focus, so keys act on the list under the pointer.
    setFocus(Qt::MouseFocusReason);
    HitTest(event->position().toPoint());
}

void TGisObjList::mousePressEvent(QMouseEvent *event)
{
    // A press is where the pointer is now, also when no move reported that place.
    HitTest(event->position().toPoint());
    if (event->button() != Qt::LeftButton || m_hotIndex < 0)
        return;
    // The part is taken from the press position before SelectItem scrolls and lays out the rows
    // again.
    const GisResultRectType area = m_hotArea;
    SelectItem(m_hotIndex);
    if (area == rrtSign) {
        ToggleItem();
    } else if (OnClickItem && IsValidItem(m_itemIndex)) {
        OnClickItem(*this, m_itemIndex, area);
    }
}

void TGisObjList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        GoTo();
}

void TGisObjList::wheelEvent(QWheelEvent *event)
{
    // The event is accepted, so it does not reach the parent. Each event moves the selection by
    // one row whatever the size of its delta.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta > 0)
        SelectItem(m_itemIndex - 1);
    else if (delta < 0)
        SelectItem(m_itemIndex + 1);
    Relayout();
}

void TGisObjList::GoTo()
{
    if (OnGoTo && IsValidItem(m_itemIndex))
        OnGoTo(*this, m_itemIndex);
}

void TGisObjList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key itself goes to the row on the map, its character opens or closes the card.
        GoTo();
        ToggleItem();
        break;
    case Qt::Key_PageUp:
        ScrollBackTo(m_topIndex);
        // After the step back, the selection moves to the last row laid out in the new view.
        SelectItem(m_bottomIndex);
        break;
    case Qt::Key_PageDown:
        // The last laid-out row, which may be only partly visible, becomes the selection and then
        // the top row.
        SelectItem(m_bottomIndex);
        SetTopIndex(m_itemIndex);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        break; // the arrows act when released
    default:
        // Other keys go to QWidget and return without the accept below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TGisObjList::keyReleaseEvent(QKeyEvent *event)
{
    // Holding an arrow moves the selection once: only the real release counts.
    if (event->isAutoRepeat()) {
        // Repeated releases while an arrow is held are swallowed, not passed to QWidget.
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        SelectItem(m_itemIndex - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        SelectItem(m_itemIndex + 1);
        break;
    default:
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
}

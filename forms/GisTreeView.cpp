/*
 * Draws a tree as a column of rows with no scroll bar. m_rows holds the nodes now on screen, top
 * to bottom. LayoutRows keeps only the first of them and refills downwards with NextVisible until
 * the widget's height is used up, giving each row its rectangle. SetFocusRow scrolls by changing
 * the first row or the rows below it and then lays out again, and the mouse, wheel and key
 * handlers all lead to it, to Toggle or to SetExpanded. While m_locked is set, LayoutRows and
 * paintEvent do nothing, and EndUpdate leaves it to the caller to call LayoutRows.
 */
#include "forms/GisTreeView.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Item and image rectangles name their last column and line.
bool Contains(const TRect &rect, QPoint point)
{
    // Bounds are inclusive on both ends. An empty rectangle marks a node that is off screen
    // (DropRowsFrom clears it), so such a node never contains a point.
    return !rect.isEmpty() && point.x() >= rect.left && point.x() <= rect.right && point.y() >= rect.top &&
           point.y() <= rect.bottom;
}

QRect ToClip(const TRect &rect)
{
    // The two-corner QRect constructor includes the bottom-right point, which matches TRect's
    // last-column convention: width is right - left + 1.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

} // namespace

TGisTreeView::TGisTreeView(QWidget *parent) : QWidget(parent)
{
    // Tracking delivers mouseMoveEvent with no button held, which the tooltip and hover focus
    // need.
    setMouseTracking(true);
    // StrongFocus lets the widget take keyboard focus, so the arrow and page keys reach
    // keyPressEvent and keyReleaseEvent.
    setFocusPolicy(Qt::StrongFocus);
}

TGisTreeView::~TGisTreeView()
{
    // The nodes take themselves out of the rows while the rows still exist.
    m_root.reset();
}

// --- Nodes ---

TGisTreeItem *TGisTreeView::CreateRoot(const QString &text)
{
    // Freeing the old tree first lets its nodes leave m_rows before the new root is built.
    m_root.reset();
    m_root = std::make_unique<TGisTreeItem>(text, this, nullptr);
    return m_root.get();
}

TGisTreeItem *TGisTreeView::EmptiedRoot(const QString &text)
{
    if (!m_root)
        return CreateRoot(text);
    // Freed children remove themselves from the rows. The root object keeps its text and stays at
    // the same address.
    m_root->ClearChildren();
    return m_root.get();
}

namespace {

// Pre-order search that returns the first match: the node itself, then each child's subtree in
// order.
TGisTreeItem *FindDepthFirst(TGisTreeItem *node, const void *obj)
{
    if (node->Obj() == obj)
        return node;
    for (const auto &child : node->Items()) {
        if (TGisTreeItem *found = FindDepthFirst(child.get(), obj))
            return found;
    }
    return nullptr;
}

} // namespace

TGisTreeItem *TGisTreeView::FindByObject(const void *obj) const
{
    // With no root there is nothing to search.
    return m_root ? FindDepthFirst(m_root.get(), obj) : nullptr;
}

// --- Rows ---

void TGisTreeView::RemoveRow(TGisTreeItem *node)
{
    // removeAll drops every occurrence. m_focusRow is not adjusted here; paintEvent clamps it
    // later.
    m_rows.removeAll(node);
}

// For example, with 5 rows and from = 1, row 0 is kept and rows 1 to 4 lose their rectangles.
// Clearing the rectangles keeps RowAt and PaintRow from treating dropped nodes as visible.
void TGisTreeView::DropRowsFrom(int from)
{
    for (int i = from; i < RowCount(); ++i)
        m_rows[i]->SetItemRect(TRect());
    if (from < RowCount())
        m_rows.resize(from);
}

void TGisTreeView::LayoutRows()
{
    if (m_locked)
        return;
    // Only the first row survives; everything below it is rebuilt from that row.
    DropRowsFrom(1);
    if (m_rows.isEmpty()) {
        // No root, or a root with no children: there is nothing to show, so only a repaint of the
        // background is requested.
        if (!m_root || m_root->Count() == 0) {
            update();
            return;
        }
        // With no first row, the root's first child starts the list.
        m_rows.append(m_root->Item(0));
    }
    // A first row that a collapsed ancestor hides gives its place to the highest such ancestor.
    TGisTreeItem *first = m_rows.front();
    // The walk goes upwards and stops below the root, and later matches overwrite earlier ones, so
    // the highest collapsed ancestor wins. For example, first row C under B under A: if A is
    // collapsed, first becomes A whatever B's state is.
    for (TGisTreeItem *above = first->Parent(); above && above->Parent(); above = above->Parent()) {
        if (!above->Expanded())
            first = above;
    }
    if (first != m_rows.front()) {
        // The replaced node is no longer on screen and loses its rectangle.
        m_rows.front()->SetItemRect(TRect());
        m_rows.front() = first;
    }

    // Rows stack from y = 0. The loop stops after the first row that reaches the bottom, so the
    // last row may be cut off. For example, height 100 with rows of 16 gives tops 0, 16, …, 96 (7
    // rows); after the row at 96, y = 112 ≥ 100 ends the loop.
    int y = 0;
    for (;;) {
        TGisTreeItem *node = m_rows.back();
        node->SetItemRect(TRect{0, y, width() - 1, y + node->ItemHeight() - 1});
        y = node->ItemRect().bottom + 1;
        if (y >= height())
            break;
        TGisTreeItem *next = node->NextVisible();
        if (!next)
            break;
        m_rows.append(next);
    }
    update();
}

// --- Focus and scrolling ---

TGisTreeItem *TGisTreeView::FocusedItem() const
{
    // m_focusRow can be out of range after rows were removed or the list shrank.
    if (m_focusRow < 0 || m_focusRow >= RowCount())
        return nullptr;
    return m_rows[m_focusRow];
}

void TGisTreeView::SetFocusRow(int n)
{
    // With no rows there is nothing to focus or scroll.
    if (m_rows.isEmpty())
        return;
    bool moved = false;
    // A negative n scrolls up by -n rows, walking PrevVisible from the first row. It stops early
    // at the top, so n = -3 with only 2 nodes above moves up by 2.
    if (n < 0) {
        TGisTreeItem *first = m_rows.front();
        for (int step = 0; step < -n; ++step) {
            TGisTreeItem *previous = first->PrevVisible();
            // The root is never a row.
            if (!previous || !previous->Parent())
                break;
            first = previous;
        }
        if (first != m_rows.front()) {
            // The new first row replaces the whole list; LayoutRows refills below it.
            DropRowsFrom(0);
            m_rows.append(first);
        }
        // moved is set even when nothing could scroll, so Up on the top row still lays out and
        // fires OnFocus.
        n = 0;
        moved = true;
    }
    const int last = RowCount() - 1;
    if (n > last) {
        // Only with more than one row. For example, 7 rows (last = 6) and n = 8 take two steps,
        // each appending a row at the bottom and dropping one from the top. With a single row n is
        // simply clamped to 0.
        if (last > 0) {
            for (int step = 0; step < n - last; ++step) {
                TGisTreeItem *next = m_rows.back()->NextVisible();
                if (!next)
                    break;
                m_rows.append(next);
                // The row leaving the top is off screen and loses its rectangle.
                m_rows.front()->SetItemRect(TRect());
                m_rows.removeFirst();
            }
            moved = true;
        }
        n = last;
    }
    // The same focus with no scrolling needs no layout and no event.
    if (n == m_focusRow && !moved)
        return;
    m_focusRow = n;
    // Layout comes before the event, so an OnFocus handler sees the new rows. While locked, the
    // focus still changes and the event still fires.
    LayoutRows();
    FireFocus();
}

void TGisTreeView::FireFocus()
{
    // The owner's handler is optional.
    if (OnFocus)
        OnFocus(*this);
}

void TGisTreeView::ExpandAll()
{
    if (!m_root)
        return;
    // Locking makes every LayoutRows call inside the loop return at once, so the rows are laid out
    // once at the end. The caller's own lock state is restored, not cleared.
    const bool wasLocked = m_locked;
    m_locked = true;
    // Display order reaches every node once each node on the way is expanded.
    for (TGisTreeItem *node = m_root.get(); node; node = node->NextVisible())
        node->SetExpanded(true);
    m_locked = wasLocked;
    LayoutRows();
}

void TGisTreeView::ExpandPathTo(TGisTreeItem *node)
{
    if (!node)
        return;
    const bool wasLocked = m_locked;
    m_locked = true;
    // The condition stops below the root, so the root's own expanded state is never changed.
    for (TGisTreeItem *above = node->Parent(); above && above->Parent(); above = above->Parent())
        above->SetExpanded(true);
    // Nothing is laid out here; ScrollToItem lays out right after.
    m_locked = wasLocked;
}

void TGisTreeView::ScrollToItem(TGisTreeItem *node)
{
    // Null, the root and nodes that belong to another view are ignored.
    if (!node || !node->Parent() || node->View() != this)
        return;
    const TGisTreeItem *top = node;
    // The walk to the topmost ancestor rejects nodes that are not part of the current tree.
    while (top->Parent())
        top = top->Parent();
    if (top != m_root.get())
        return;
    ExpandPathTo(node);
    // The node becomes the only row. Its ancestors were just expanded, so LayoutRows keeps it
    // first and fills the rows below it.
    DropRowsFrom(0);
    m_rows.append(node);
    // The focus is set directly, so OnFocus is not fired.
    m_focusRow = 0;
    LayoutRows();
}

int TGisTreeView::RowAt(QPoint point) const
{
    // Linear scan; off-screen nodes have empty rectangles and never match.
    for (int i = 0; i < RowCount(); ++i) {
        if (Contains(m_rows[i]->ItemRect(), point))
            return i;
    }
    return -1;
}

int TGisTreeView::RowAtCursor() const
{
    // The global cursor position is mapped into client pixels before the row test.
    return RowAt(mapFromGlobal(QCursor::pos()));
}

void TGisTreeView::SetColor(TColor color)
{
    m_color = color;
    update();
}

// --- Painting ---

void TGisTreeView::paintEvent(QPaintEvent *)
{
    if (m_locked)
        return;
    QPainter painter(this);
    DrawShadedButton(&painter, TRect{0, 0, width(), height()}, ShadeSteps, m_color);
    // The rows may have shrunk since the focus was set. With no rows the value goes to -1 and then
    // to 0.
    if (m_focusRow >= RowCount())
        m_focusRow = RowCount() - 1;
    if (m_focusRow < 0)
        m_focusRow = 0;
    QFont rowFont = font();
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < RowCount(); ++i) {
        // Only the focused row is drawn bold.
        rowFont.setBold(i == m_focusRow);
        painter.setFont(rowFont);
        PaintRow(painter, *m_rows[i], i == m_focusRow);
    }
}

void TGisTreeView::PaintRow(QPainter &painter, TGisTreeItem &node, bool focused)
{
    const TRect &place = node.ItemRect();
    // A node with an empty rectangle is not on screen and is skipped.
    if (place.isEmpty())
        return;
    // A custom drawer replaces both the text and the image. save and restore keep its painter
    // changes out of the rows that follow.
    if (node.OnDrawItem) {
        painter.save();
        node.OnDrawItem(node, painter);
        painter.restore();
        return;
    }
    painter.save();
    // The clip keeps long text from running into the neighbouring rows.
    painter.setClipRect(ToClip(place));
    // Indentation is the node's Level times LevelIndent from the row's left edge.
    const int x = place.left + node.Level() * TGisTreeItem::LevelIndent;
    // The width is floored at 0 for when the indentation passes the row's right edge.
    painter.drawText(QRect(x, place.top, std::max(0, place.right + 1 - x), place.bottom + 1 - place.top),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, node.Text());
    painter.restore();
    if (const forms::ImageList *images = node.Images()) {
        // Image index: +1 when expanded and +4 when focused, giving 0, 1, 4 or 5. It is drawn
        // after restore, so the row clip does not apply to it.
        const int index = (node.Expanded() ? 1 : 0) + (focused ? 4 : 0);
        images->Draw(painter, node.ImgRect().left, node.ImgRect().top, index);
    }
}

void TGisTreeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The number of rows depends on the height, so every resize lays out again.
    LayoutRows();
}

// --- Mouse and keys ---

void TGisTreeView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point))
        return;
    const int row = RowAt(point);
    const QString hint = row >= 0 ? m_rows[row]->Text() : QString();
    // The tooltip changes only when the row under the pointer changes. A tip already showing is
    // replaced at once rather than waiting for the next hover.
    if (hint != toolTip()) {
        setToolTip(hint);
        if (QToolTip::isVisible())
            QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    }
    // Hovering takes keyboard focus, so the wheel and keys work without a click.
    setFocus(Qt::MouseFocusReason);
}

void TGisTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !rect().contains(point))
        return;
    const int row = RowAt(point);
    // A press outside every row keeps the current focus.
    if (row >= 0)
        SetFocusRow(row);
    // Toggling happens only when the press falls inside the focused node's image rectangle.
    if (TGisTreeItem *focused = FocusedItem(); focused && Contains(focused->ImgRect(), point))
        focused->Toggle();
}

void TGisTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !rect().contains(point))
        return;
    const int row = RowAt(point);
    // The row under the pointer is focused and then toggled. OnDblClick below fires even when no
    // row was hit.
    if (row >= 0) {
        SetFocusRow(row);
        if (TGisTreeItem *focused = FocusedItem())
            focused->Toggle();
    }
    if (OnDblClick)
        OnDblClick(*this);
}

void TGisTreeView::wheelEvent(QWheelEvent *event)
{
    // The event is accepted in every case, so the wheel never passes on to the parent.
    event->accept();
    if (!rect().contains(event->position().toPoint()))
        return;
    const int delta = event->angleDelta().y();
    // One row per wheel event, whatever the size of the delta.
    if (delta > 0)
        SetFocusRow(m_focusRow - 1);
    else if (delta < 0)
        SetFocusRow(m_focusRow + 1);
}

void TGisTreeView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        // The focus moves by one screen less one row. For example, focus 3 with 7 rows gives -3:
        // the rows scroll up 3 and the focus lands on row 0.
        SetFocusRow(m_focusRow - RowCount() + 1);
        break;
    case Qt::Key_PageDown:
        // For example, focus 3 with 7 rows gives 9, beyond the last row 6, so the rows scroll down
        // 3.
        SetFocusRow(m_focusRow + RowCount() - 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        break; // the arrows act when released
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TGisTreeView::keyReleaseEvent(QKeyEvent *event)
{
    // Holding an arrow moves once: only the real release counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        SetFocusRow(m_focusRow - 1);
        break;
    case Qt::Key_Down:
        SetFocusRow(m_focusRow + 1);
        break;
    case Qt::Key_Right:
        if (TGisTreeItem *focused = FocusedItem())
            focused->SetExpanded(true);
        break;
    case Qt::Key_Left:
        CollapseToParent();
        break;
    default:
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
}

void TGisTreeView::CollapseToParent()
{
    TGisTreeItem *focused = FocusedItem();
    // Nothing happens when the focused node sits directly under the root, since the root is never
    // a row.
    if (!focused || !focused->Parent() || !focused->Parent()->Parent())
        return;
    TGisTreeItem *parent = focused->Parent();
    parent->SetExpanded(false);
    // The parent becomes the first row. LayoutRows drops everything below it and refills, so its
    // now-hidden children leave the screen and the parent is row 0.
    m_rows.insert(0, parent);
    LayoutRows();
    // The focus moves to another node even when it stays on row 0: the owner hears of it.
    if (m_focusRow == 0)
        FireFocus();
    else
        SetFocusRow(0);
}

#pragma once

#include "base/ColorValue.h"
#include "forms/GisTreeItem.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

// A small owner-drawn tree: fixed-height rows from a first row downwards, one level of
// indentation per tree level, a state image in front of a node's text and the focused row in
// bold. There is no scroll bar: the wheel, the arrow and page keys and the mouse move the focus,
// and the rows scroll to follow it. OnFocus tells the owner whenever the focused row changes.
//
// The view owns its root, which is never shown: the rows start with the root's children. Rows()
// holds the nodes on screen, top to bottom; a node that is freed takes itself out of it, so the
// first row and the focus index survive a rebuild only as long as their nodes do.
class TGisTreeView : public QWidget
{
    Q_OBJECT

public:
    using FocusProc = std::function<void(TGisTreeView &view)>;
    using DblClickProc = std::function<void(TGisTreeView &view)>;

    static constexpr int ShadeSteps = 16;

    explicit TGisTreeView(QWidget *parent = nullptr);
    ~TGisTreeView() override;

    // --- Nodes ---
    // The root, or null before one is set.
    TGisTreeItem *Root() const { return m_root.get(); }
    // Makes a new root with this text (the old tree is freed first); the new root.
    TGisTreeItem *CreateRoot(const QString &text);
    // The root emptied of its children for a rebuild (the nodes freed, the root kept), or a new root
    // with this text when there is none.
    TGisTreeItem *EmptiedRoot(const QString &text);
    // The first node, depth first from the root (root first, children in order), whose Obj is obj.
    TGisTreeItem *FindByObject(const void *obj) const;

    // --- Rows ---
    const QList<TGisTreeItem *> &Rows() const { return m_rows; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Lays the rows out from the first row on (the root's first child when there is none), down to
    // the last that starts above the bottom, and repaints. Nothing while locked.
    void LayoutRows();
    bool Locked() const { return m_locked; }
    // Bracket a rebuild; EndUpdate does not lay out.
    void BeginUpdate() { m_locked = true; }
    void EndUpdate() { m_locked = false; }

    // --- Focus and scrolling ---
    // Index of the focused row in Rows().
    int FocusRow() const { return m_focusRow; }
    // Focuses row n. Above the first row the rows scroll up by as many rows (n becomes 0); below the
    // last they scroll down as far as there are rows (n becomes the last row). When the focus or
    // the rows changed: lays out and fires OnFocus.
    void SetFocusRow(int n);
    // Rows()[FocusRow()], or null.
    TGisTreeItem *FocusedItem() const;
    // Expands every node, then lays out.
    void ExpandAll();
    // Expands every ancestor of the node below the root, laying out nothing.
    void ExpandPathTo(TGisTreeItem *node);
    // For a node of this view below the root: its ancestors are expanded, it becomes the first and
    // focused row, and the rows are laid out (OnFocus is not fired).
    void ScrollToItem(TGisTreeItem *node);

    // Index of the first row whose item rectangle contains the point (client pixels), or -1.
    int RowAt(QPoint point) const;
    // RowAt the mouse pointer.
    int RowAtCursor() const;

    // The background colour (an explicit colour value).
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // --- Events (assigned by the owner) ---
    FocusProc OnFocus;       // the focused row changed
    DblClickProc OnDblClick; // a left double click, after the row under the pointer was toggled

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
    friend class TGisTreeItem;
    // A node being freed leaves the rows.
    void RemoveRow(TGisTreeItem *node);
    // Empties the rows from index `from` on; the nodes that leave lose their place on screen.
    void DropRowsFrom(int from);
    void PaintRow(QPainter &painter, TGisTreeItem &node, bool focused);
    void FireFocus();
    // Key Left: the focused node's parent (when it is not the root) collapses and takes the focus.
    void CollapseToParent();

    std::unique_ptr<TGisTreeItem> m_root;
    QList<TGisTreeItem *> m_rows;
    bool m_locked = false;
    int m_focusRow = 0;
    TColor m_color = RgbColor(255, 255, 255);
};

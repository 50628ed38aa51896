#pragma once

#include "base/DrawRoutines.h"
#include "forms/ImageList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TGisTreeView;

// One node of a TGisTreeView: a caption, the owner's value and object, and the children it owns.
// The view shows the nodes below its root as fixed-height rows; a node on screen has an item
// rectangle, and with state images also the rectangle of its image.
class TGisTreeItem
{
public:
    static constexpr int DefaultItemHeight = 15;
    // Pixels of indentation per level.
    static constexpr int LevelIndent = 15;

    using DrawItemProc = std::function<void(TGisTreeItem &item, QPainter &painter)>;

    // The node belongs to the parent's view when a parent is given, else to the given view. It is
    // not added to the parent: AddChild does that.
    TGisTreeItem(const QString &text, TGisTreeView *view, TGisTreeItem *parent);
    // Takes the node out of its view's rows, then frees the children.
    ~TGisTreeItem();
    TGisTreeItem(const TGisTreeItem &) = delete;
    TGisTreeItem &operator=(const TGisTreeItem &) = delete;

    TGisTreeItem *Parent() const { return m_parent; }
    TGisTreeView *View() const { return m_view.data(); }

    // --- Children ---
    const std::vector<std::unique_ptr<TGisTreeItem>> &Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Child i, or null outside 0..Count() - 1.
    TGisTreeItem *Item(int i) const;
    // Index of a child among the children, or -1.
    int IndexOf(const TGisTreeItem *child) const;
    // Appends the item (which becomes owned by this node); its index.
    int AddChild(std::unique_ptr<TGisTreeItem> item);
    // One new child per string, appended after the existing children: Data := values[i] and
    // Obj := objects[i] where those lists have an element i. No strings, no children.
    void AddChildren(const QStringList &strings, const QVariantList &values = {},
                     const QList<const void *> &objects = {});
    // Frees every child with its children.
    void ClearChildren();

    // --- State ---
    bool Expanded() const { return m_expanded; }
    // A change is stored and the view lays its rows out again.
    void SetExpanded(bool expanded);
    void Toggle() { SetExpanded(!m_expanded); }

    // Depth: the root 0, its children 1. Set from the parent when the node is made; UpdateLevels
    // puts it right after the node has moved.
    int Level() const { return m_level; }
    // The parent's level + 1 (0 without parent) becomes the node's level and is passed down to the
    // descendants, stopping in a branch whose level is already right. Returns the level.
    int UpdateLevels();

    const QString &Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    const QVariant &Data() const { return m_data; }
    void SetData(const QVariant &data) { m_data = data; }
    int ItemHeight() const { return m_itemHeight; }
    // At least one pixel.
    void SetItemHeight(int height) { m_itemHeight = height < 1 ? 1 : height; }
    // The owner's object (not owned).
    const void *Obj() const { return m_obj; }
    void SetObj(const void *obj) { m_obj = obj; }

    // The state images: 0 closed, 1 open, + 4 for the focused node. None by default.
    const forms::ImageList *Images() const { return m_images ? &*m_images : nullptr; }
    void SetImages(const std::optional<forms::ImageList> &images);

    // --- Place on screen ---
    // The row's rectangle in the view, right and bottom being its last column and line (rows
    // tile: the next row starts at bottom + 1); empty when the node is not on screen.
    const TRect &ItemRect() const { return m_itemRect; }
    // A new rectangle also places the state image.
    void SetItemRect(const TRect &rect);
    // The state image's rectangle (right and bottom are the last column and line of the image);
    // empty without images or off screen.
    const TRect &ImgRect() const { return m_imgRect; }

    // --- Display order ---
    // The row above this one when every row is shown that the expanded nodes show: the parent for
    // a first child; else the previous sibling, or its last shown descendant when it is expanded.
    // Null for the root.
    TGisTreeItem *PrevVisible() const;
    // The row below: the first child of an expanded node with children; else the next sibling of
    // this node or of its nearest ancestor that has one. Null at the end.
    TGisTreeItem *NextVisible() const;

    // Draws the row instead of the view's default drawing when set.
    DrawItemProc OnDrawItem;

private:
    void SetLevelDown(int level);
    void PlaceImage();

    TGisTreeItem *m_parent = nullptr;
    QPointer<TGisTreeView> m_view;
    std::vector<std::unique_ptr<TGisTreeItem>> m_items;
    bool m_expanded = false;
    int m_level = 0;
    QString m_text;
    QVariant m_data;
    int m_itemHeight = DefaultItemHeight;
    const void *m_obj = nullptr;
    TRect m_itemRect;
    TRect m_imgRect;
    std::optional<forms::ImageList> m_images;
};

/*
 * A tree node that owns its children through unique_ptr and reaches its view through a QPointer.
 * It keeps a depth and an expanded flag, places its state image from its row rectangle and level,
 * and finds its neighbours in display order. Expanding or collapsing asks the view to lay out its
 * rows again. Destruction takes the node out of the view's rows before its children are freed.
 */
#include "forms/GisTreeItem.h"

#include "forms/GisTreeView.h"

TGisTreeItem::TGisTreeItem(const QString &text, TGisTreeView *view, TGisTreeItem *parent)
    : m_parent(parent), m_view(parent ? parent->View() : view), m_level(parent ? parent->Level() + 1 : 0),
      m_text(text)
{}

TGisTreeItem::~TGisTreeItem()
{
    // The QPointer reads null once the view is gone, and then there are no rows to leave.
    if (TGisTreeView *view = m_view.data())
        view->RemoveRow(this);
    ClearChildren();
}

TGisTreeItem *TGisTreeItem::Item(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(i)].get();
}

int TGisTreeItem::IndexOf(const TGisTreeItem *child) const
{
    // A linear scan comparing pointers, so the cost grows with the number of siblings.
    for (int i = 0; i < Count(); ++i) {
        if (m_items[static_cast<size_t>(i)].get() == child)
            return i;
    }
    return -1;
}

int TGisTreeItem::AddChild(std::unique_ptr<TGisTreeItem> item)
{
    // A null item is refused with -1 and nothing is appended.
    if (!item)
        return -1;
    m_items.push_back(std::move(item));
    return Count() - 1;
}

void TGisTreeItem::AddChildren(const QStringList &strings, const QVariantList &values,
                               const QList<const void *> &objects)
{
    for (qsizetype i = 0; i < strings.size(); ++i) {
        // Each child is made with this node as parent, so it takes this node's view and the next
        // level.
        auto child = std::make_unique<TGisTreeItem>(strings[i], m_view.data(), this);
        if (i < objects.size())
            child->SetObj(objects[i]);
        if (i < values.size())
            child->SetData(values[i]);
        AddChild(std::move(child));
    }
}

void TGisTreeItem::ClearChildren()
{
    // Children leave the list before they are freed: a child's destructor may reach the view,
    // which must not meet a half-destroyed sibling.
    std::vector<std::unique_ptr<TGisTreeItem>> children;
    children.swap(m_items);
    // The children are freed only after m_items is already empty. Each child clears its own
    // children the same way.
    children.clear();
}

void TGisTreeItem::SetExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    if (TGisTreeView *view = m_view.data())
        view->LayoutRows();
}

int TGisTreeItem::UpdateLevels()
{
    // Recurses up to the root first, so the level is counted from the top. For a grandchild of the
    // root the root gives 0, the child 1, and this node 2.
    const int level = m_parent ? m_parent->UpdateLevels() + 1 : 0;
    SetLevelDown(level);
    return level;
}

void TGisTreeItem::SetLevelDown(int level)
{
    m_level = level;
    for (const auto &child : m_items) {
        // A child whose level is already right is not entered, so its subtree is taken to be
        // consistent.
        if (child->m_level != level + 1)
            child->SetLevelDown(level + 1);
    }
}

void TGisTreeItem::SetImages(const std::optional<forms::ImageList> &images)
{
    m_images = images;
    PlaceImage();
}

void TGisTreeItem::SetItemRect(const TRect &rect)
{
    if (rect == m_itemRect)
        return;
    m_itemRect = rect;
    PlaceImage();
}

void TGisTreeItem::PlaceImage()
{
    if (!m_images || m_itemRect.isEmpty()) {
        m_imgRect = TRect();
        return;
    }
    // The level is refreshed first, since the node may have moved since it was made.
    UpdateLevels();
    const int w = m_images->Width();
    const int h = m_images->Height();
    TRect place;
    // The image is centred in its level's indent column and shifted one column left. With width 11
    // and level 1, left is (15 - 11) / 2 + 15 - 15 = 2.
    place.left = (LevelIndent - w) / 2 + m_level * LevelIndent - LevelIndent;
    // Centred vertically in an inclusive rectangle. A row from 30 to 44 with an image 11 high
    // gives a top of 30 + (14 - 11 + 1) / 2 = 32 and a bottom of 42.
    place.top = m_itemRect.top + (m_itemRect.bottom - m_itemRect.top - h + 1) / 2;
    place.right = place.left + w - 1;
    place.bottom = place.top + h - 1;
    m_imgRect = place;
}

TGisTreeItem *TGisTreeItem::PrevVisible() const
{
    if (!m_parent)
        return nullptr;
    const int k = m_parent->IndexOf(this);
    // A first child, or a node its parent does not list (index -1), gets the parent as the row
    // above.
    if (k <= 0)
        return m_parent;
    TGisTreeItem *node = m_parent->Item(k - 1);
    // Down the last children as long as they are shown: a collapsed node hides its descendants.
    while (node->m_expanded && !node->m_items.empty())
        node = node->m_items.back().get();
    return node;
}

TGisTreeItem *TGisTreeItem::NextVisible() const
{
    if (m_expanded && !m_items.empty())
        return m_items.front().get();
    const TGisTreeItem *node = this;
    while (node->m_parent) {
        const TGisTreeItem *parent = node->m_parent;
        // Item returns null past the last sibling, so the loop climbs to the parent and tries its
        // next sibling. It ends with null at the root.
        if (TGisTreeItem *next = parent->Item(parent->IndexOf(node) + 1))
            return next;
        node = parent;
    }
    return nullptr;
}

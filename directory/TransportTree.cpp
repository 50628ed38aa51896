/*
 * Fills a tree view from the transport index and reads it back. Build empties the root and adds
 * one node per route kind, then one node per route of that kind under it. The helpers tell route
 * rows from kind rows by their depth. They also map the focused row back to a route index, or a
 * route object back to its node.
 */
#include "directory/TransportTree.h"

#include "forms/GisTreeView.h"
#include "map/GisObjectKinds.h"
#include "map/TransInfo.h"

#include <memory>

namespace transporttree {

QString RootText()
{
    return QStringLiteral("Транспорт");
}

void Build(TGisTreeView &tree, const TTransInfo &transport, const forms::ImageList &images)
{
    tree.BeginUpdate();
    TGisTreeItem *root = tree.EmptiedRoot(RootText());
    // The outer index is the kind's position in Kinds and becomes the kind node's Data. The inner
    // loop scans the whole route list once per kind.
    for (int kind = 0; kind < static_cast<int>(transport.Kinds.size()); ++kind) {
        auto kindNode = std::make_unique<TGisTreeItem>(transport.Kinds.at(kind), &tree, root);
        kindNode->SetData(kind);
        kindNode->SetImages(images);
        TGisTreeItem *parent = kindNode.get();
        root->AddChild(std::move(kindNode));
        for (int i = 0; i < transport.MarshCount(); ++i) {
            const MarshRec *route = transport.GetMarsh(i);
            // A route without a Marsh object gets no node. Data is the route's position in the
            // whole index, not within its kind: route 3 of kind 1 sits under kind node 1 with Data
            // 3.
            if (route->KindIndex != kind || !route->Marsh)
                continue;
            auto routeNode = std::make_unique<TGisTreeItem>(route->Marsh->GetNumberText(), &tree, parent);
            routeNode->SetData(i);
            routeNode->SetObj(static_cast<const TGisObject *>(route->Marsh));
            parent->AddChild(std::move(routeNode));
        }
    }
    tree.EndUpdate();
    // Rows are laid out only after EndUpdate, once every node is in place.
    tree.LayoutRows();
    // Walks the levels down from the root, which is level 0. It stops in any branch whose level is
    // already right.
    root->UpdateLevels();
}

bool IsRouteNode(const TGisTreeItem *node)
{
    // True only at depth two or more. A kind node's parent is the root, which has no parent, and
    // the root itself has none at all.
    return node && node->Parent() && node->Parent()->Parent();
}

std::optional<int> RouteAtFocus(const TGisTreeView &tree)
{
    const TGisTreeItem *focused = tree.FocusedItem();
    if (!IsRouteNode(focused))
        return std::nullopt;
    bool ok = false;
    // A Data that does not convert to an int gives no index rather than 0.
    const int index = focused->Data().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return index;
}

TGisTreeItem *RouteNode(const TGisTreeView &tree, const TGisObject *route)
{
    // A null route returns at once without searching the tree.
    if (!route)
        return nullptr;
    return tree.FindByObject(route);
}

} // namespace transporttree

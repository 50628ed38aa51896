#pragma once

#include "forms/ImageList.h"

#include <QString>

#include <optional>

class TGisObject;
class TGisTreeItem;
class TGisTreeView;
class TTransInfo;

// The transport tree of the transport page: under a root that is never shown, one node per route
// kind of the transport index (in the index's kind order, with the state images, Data the kind's
// index), and under each the numbers of the routes of that kind in the index's route order (no
// images, Data the route's index, Obj the route object). Everything starts collapsed.
namespace transporttree {

// The caption of the hidden root.
QString RootText();

// Rebuilds the tree from the index. The earlier nodes are freed; the focus index stays.
void Build(TGisTreeView &tree, const TTransInfo &transport, const forms::ImageList &images);

// A route node (one whose parent is not the root).
bool IsRouteNode(const TGisTreeItem *node);

// The route index of the focused row when it is a route node; none for a kind node or no row.
std::optional<int> RouteAtFocus(const TGisTreeView &tree);

// The node of a route object, or null.
TGisTreeItem *RouteNode(const TGisTreeView &tree, const TGisObject *route);

} // namespace transporttree

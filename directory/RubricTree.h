#pragma once

#include "directory/SearchModes.h"
#include "forms/ImageList.h"

#include <QString>

#include <optional>
#include <vector>

class TDM;
class TGisTreeView;

// The rubric tree of the rubric page: under a root that is never shown, the top rubrics with the
// state images, and below each its sub-rubrics without images, both levels in name order, every
// node's Data its rubric code.
namespace rubrictree {

// The caption of the hidden root.
QString RootText();

// Rebuilds the tree for a rubric-name filter text (empty: every rubric): the top rubrics whose own
// name or one of whose sub-rubrics' names holds every word of the text, each with its matching
// sub-rubrics. The earlier nodes are freed; nothing is expanded and the focus index stays. The
// rubrics are read before the tree is touched, so a database error (thrown) leaves the tree as it
// was.
void Build(TGisTreeView &tree, TDM &dm, const QString &text, const forms::ImageList &images);
// Rebuilds the tree from a rubric list as SearchRubrics gives it.
void Build(TGisTreeView &tree, const std::vector<TRubricEntry> &rubrics, const forms::ImageList &images);

// The rubric code of the row at the tree's focus index; none when that is no row.
std::optional<int> RubricAtFocus(const TGisTreeView &tree);

} // namespace rubrictree

/*
 * Fills a tree view with rubrics and reads back the code of the focused row. The text form of
 * Build gets the list from SearchRubrics and passes it to the list form. That form empties the
 * root and adds one node per top rubric, with its code and images. It then adds the rubric's
 * sub-rubrics in a single AddChildren call. After EndUpdate the rows are laid out and the levels
 * are updated.
 */
#include "directory/RubricTree.h"

#include "directory/SearchModes.h"
#include "forms/GisTreeView.h"

#include <memory>

namespace rubrictree {

QString RootText()
{
    return QStringLiteral("Рубрикатор");
}

void Build(TGisTreeView &tree, TDM &dm, const QString &text, const forms::ImageList &images)
{
    Build(tree, SearchRubrics(dm, text), images);
}

void Build(TGisTreeView &tree, const std::vector<TRubricEntry> &rubrics, const forms::ImageList &images)
{
    tree.BeginUpdate();
    TGisTreeItem *root = tree.EmptiedRoot(RootText());
    for (const TRubricEntry &rubric : rubrics) {
        auto node = std::make_unique<TGisTreeItem>(rubric.Name, &tree, root);
        node->SetData(rubric.Code);
        node->SetImages(images);
        TGisTreeItem *top = node.get();
        root->AddChild(std::move(node));
        if (rubric.Subs.empty())
            continue;
        QStringList names;
        QVariantList codes;
        for (const TRubricSub &sub : rubric.Subs) {
            names << sub.Name;
            codes << sub.Code;
        }
        top->AddChildren(names, codes);
    }
    tree.EndUpdate();
    tree.LayoutRows();
    root->UpdateLevels();
}

std::optional<int> RubricAtFocus(const TGisTreeView &tree)
{
    const TGisTreeItem *focused = tree.FocusedItem();
    if (!focused)
        return std::nullopt;
    bool ok = false;
    // A Data that does not convert to an int gives none rather than a code of 0.
    const int code = focused->Data().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return code;
}

} // namespace rubrictree

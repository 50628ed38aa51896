#pragma once

#include "map/GisGeometry.h"

#include <vector>

// A uniform grid over a list of rectangles, so that a view asks only the cells it covers. Each
// rectangle is filed in every cell its span covers; those spanning many cells are kept aside and
// tested one by one. The list is fixed once made.
class TGisSpatialIndex
{
public:
    TGisSpatialIndex() = default;
    explicit TGisSpatialIndex(const std::vector<TGisRect> &boxes);

    int Count() const { return m_count; }
    // Ascending indices of the rectangles whose spans meet the area's on both axes, edges
    // included: top ≥ the area's bottom, bottom ≤ its top, left ≤ its right, right ≥ its left (the
    // first test of BoxesIntersect). A rectangle with a NaN side meets nothing.
    std::vector<int> Query(const TGisRect &area) const;
    // Whether the rectangle meets the area by that rule.
    static bool Meets(const TGisRect &box, const TGisRect &area);

private:
    int CellX(double vertical) const;
    int CellY(double horizontal) const;

    int m_count = 0;
    std::vector<TGisRect> m_boxes;
    double m_minX = 0; // vertical
    double m_minY = 0; // horizontal
    double m_cellX = 1;
    double m_cellY = 1;
    int m_columnsX = 0; // cells along the vertical axis
    int m_columnsY = 0; // cells along the horizontal axis
    std::vector<int>
        m_cellStart; // the entries of cell c are m_cellItems[m_cellStart[c] .. m_cellStart[c + 1])
    std::vector<int> m_cellItems;
    std::vector<int> m_wide; // filed in no cell: tested one by one
};

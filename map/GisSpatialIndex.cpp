/*
 * Files a fixed list of rectangles into a uniform grid so that a query reads only the cells its
 * area covers. The constructor sizes the grid from the finite boxes. It then files each box's
 * index in every cell of its span in two passes, storing cell starts into one item array; boxes
 * covering more than 64 cells go to a separate list instead. Query turns the area into a cell
 * range, tests each filed box there once with Meets, then tests the separate list and returns
 * ascending indices. The grid's X axis runs along Top and Bottom, and its Y axis along Left and
 * Right.
 */
#include "map/GisSpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxCellsPerAxis = 256;
constexpr int ItemsPerCell = 4;
constexpr long long MostCellsPerBox = 64; // wider boxes are tested one by one

bool Finite(const TGisRect &r)
{
    return std::isfinite(r.Top()) && std::isfinite(r.Left()) && std::isfinite(r.Bottom()) &&
           std::isfinite(r.Right());
}

} // namespace

// Tests the sides as given, edges included, whereas the grid uses each box's smaller and larger
// side.
bool TGisSpatialIndex::Meets(const TGisRect &box, const TGisRect &area)
{
    return box.Top() >= area.Bottom() && box.Bottom() <= area.Top() && box.Left() <= area.Right() &&
           box.Right() >= area.Left();
}

TGisSpatialIndex::TGisSpatialIndex(const std::vector<TGisRect> &boxes)
    : m_count(static_cast<int>(boxes.size())), m_boxes(boxes)
{
    // The grid covers the spans of the finite boxes, whichever way round their sides are given.
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const TGisRect &r : boxes) {
        if (!Finite(r))
            continue;
        const double lowX = std::min(r.Top(), r.Bottom()), highX = std::max(r.Top(), r.Bottom());
        const double lowY = std::min(r.Left(), r.Right()), highY = std::max(r.Left(), r.Right());
        if (!any) {
            minX = lowX, maxX = highX, minY = lowY, maxY = highY;
            any = true;
        } else {
            minX = std::min(minX, lowX), maxX = std::max(maxX, highX);
            minY = std::min(minY, lowY), maxY = std::max(maxY, highY);
        }
    }
    if (!any)
        return;
    // A floor on the spans keeps cell sizes and cell numbers finite when all boxes share a
    // coordinate.
    const double spanX = std::max(maxX - minX, 1e-9);
    const double spanY = std::max(maxY - minY, 1e-9);
    // About ItemsPerCell boxes per cell, the cells as square as the spans allow.
    const double cells = std::max(1.0, static_cast<double>(boxes.size()) / ItemsPerCell);
    // For example, 400 boxes over spans of 100 by 400 want 100 cells of side 20, giving 5 by 20
    // cells.
    const double side = std::sqrt(spanX * spanY / cells);
    m_columnsX = std::clamp(static_cast<int>(spanX / side), 1, MaxCellsPerAxis);
    m_columnsY = std::clamp(static_cast<int>(spanY / side), 1, MaxCellsPerAxis);
    m_minX = minX;
    m_minY = minY;
    m_cellX = spanX / m_columnsX;
    m_cellY = spanY / m_columnsY;

    // Two passes: count the entries of each cell, then fill them.
    const std::size_t cellCount = static_cast<std::size_t>(m_columnsX) * static_cast<std::size_t>(m_columnsY);
    std::vector<int> counts(cellCount + 1, 0);
    struct Span
    {
        int x0, x1, y0, y1;
    };
    // The default empty span makes the fill loop skip non-finite and wide boxes. Non-finite boxes
    // are filed nowhere, so only a whole-grid query tests them.
    std::vector<Span> spans(boxes.size(), Span{0, -1, 0, -1});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TGisRect &r = boxes[i];
        if (!Finite(r))
            continue;
        Span s{CellX(std::min(r.Top(), r.Bottom())), CellX(std::max(r.Top(), r.Bottom())),
               CellY(std::min(r.Left(), r.Right())), CellY(std::max(r.Left(), r.Right()))};
        // The number of cells the span covers, e.g. 3 by 4 gives 12. Anything over 64 goes to the
        // separate list.
        const long long covered = static_cast<long long>(s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1);
        if (covered > MostCellsPerBox) {
            m_wide.push_back(static_cast<int>(i));
            continue;
        }
        spans[i] = s;
        for (int x = s.x0; x <= s.x1; ++x)
            for (int y = s.y0; y <= s.y1; ++y)
                ++counts[static_cast<std::size_t>(x) * m_columnsY + y];
    }
    m_cellStart.assign(cellCount + 1, 0);
    // Prefix sums: the entries of cell c start right after those of all lower cells.
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] = m_cellStart[c] + counts[c];
    m_cellItems.resize(static_cast<std::size_t>(m_cellStart[cellCount]));
    // Write cursors, one per cell, each starting at that cell's first slot.
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Span &s = spans[i];
        for (int x = s.x0; x <= s.x1; ++x)
            for (int y = s.y0; y <= s.y1; ++y)
                m_cellItems[static_cast<std::size_t>(next[static_cast<std::size_t>(x) * m_columnsY + y]++)] =
                    static_cast<int>(i);
    }
}

// Cell numbers grow with the coordinate and are clamped to the grid, so a box and an area that
// meet always share a cell.
int TGisSpatialIndex::CellX(double vertical) const
{
    const double cell = std::floor((vertical - m_minX) / m_cellX);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(m_columnsX - 1)));
}

int TGisSpatialIndex::CellY(double horizontal) const
{
    const double cell = std::floor((horizontal - m_minY) / m_cellY);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(m_columnsY - 1)));
}

std::vector<int> TGisSpatialIndex::Query(const TGisRect &area) const
{
    std::vector<int> found;
    // No columns means no finite box was given.
    if (m_columnsX == 0 || std::isnan(area.Top()) || std::isnan(area.Bottom()) || std::isnan(area.Left()) ||
        std::isnan(area.Right()))
        return found;
    const int x0 = CellX(std::min(area.Top(), area.Bottom()));
    const int x1 = CellX(std::max(area.Top(), area.Bottom()));
    const int y0 = CellY(std::min(area.Left(), area.Right()));
    const int y1 = CellY(std::max(area.Left(), area.Right()));
    // Here the boxes come out in index order, so no sort is needed.
    if (x0 == 0 && y0 == 0 && x1 == m_columnsX - 1 && y1 == m_columnsY - 1) {
        // The whole grid: one pass over the boxes in order.
        for (int i = 0; i < m_count; ++i) {
            if (Meets(m_boxes[static_cast<std::size_t>(i)], area))
                found.push_back(i);
        }
        return found;
    }
    // A box filed in several cells is tested only once.
    std::vector<bool> seen(static_cast<std::size_t>(m_count), false);
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const std::size_t cell = static_cast<std::size_t>(x) * m_columnsY + y;
            for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const int i = m_cellItems[static_cast<std::size_t>(k)];
                if (seen[static_cast<std::size_t>(i)])
                    continue;
                seen[static_cast<std::size_t>(i)] = true;
                if (Meets(m_boxes[static_cast<std::size_t>(i)], area))
                    found.push_back(i);
            }
        }
    }
    for (const int i : m_wide) {
        if (Meets(m_boxes[static_cast<std::size_t>(i)], area))
            found.push_back(i);
    }
    // Cell order and the separate list mix the indices, hence the sort.
    std::sort(found.begin(), found.end());
    return found;
}

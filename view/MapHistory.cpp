/*
 * Records the views the map has shown and steps through them. Record appends only while the
 * position is at the newest entry and skips a view identical to it; GoToMapLog moves the position
 * and the viewport, so later paints record nothing until the user is back at the newest entry.
 */
#include "view/MapHistory.h"

#include "map/GisViewport.h"

#include <algorithm>
#include <bit>
#include <cstdint>

bool MapLogEntry::SameBits(const MapLogEntry &other) const
{
    // Bit patterns rather than ==, so 0.0 and -0.0 differ and a NaN equals itself.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    return bits(Scale) == bits(other.Scale) && bits(Center.X) == bits(other.Center.X) &&
           bits(Center.Y) == bits(other.Center.Y);
}

bool TMapHistory::RecordMapLog(const TGisViewport &viewport)
{
    return Record(MapLogEntry{viewport.Scale(), viewport.GetCenter()});
}

bool TMapHistory::Record(const MapLogEntry &entry)
{
    // Stepped back: the newer entries stay reachable, nothing is recorded.
    if (!m_log.empty() && m_pos + 1 != Count())
        return false;
    if (!m_log.empty() && m_log.back().SameBits(entry))
        return false;
    m_log.push_back(entry);
    m_pos = Count() - 1;
    return true;
}

bool TMapHistory::GoToMapLog(int i, TGisViewport &viewport)
{
    if (m_log.empty())
        return false;
    // Out-of-range indices land on the ends: -1 gives the first entry and Count() gives the last.
    m_pos = std::clamp(i, 0, Count() - 1);
    const MapLogEntry &entry = m_log[static_cast<std::size_t>(m_pos)];
    viewport.SetCenter(entry.Center);
    viewport.SetScale(entry.Scale);
    return true;
}

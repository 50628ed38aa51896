#pragma once

#include "map/GisGeometry.h"

#include <vector>

class TGisViewport;

// One recorded view; entries compare bit for bit.
struct MapLogEntry
{
    double Scale = 0;
    TGisPoint Center;

    bool SameBits(const MapLogEntry &other) const;
};

// The places the map has shown, oldest first, for stepping back and forward. Lives only while the
// program runs; never shortened.
class TMapHistory
{
public:
    const std::vector<MapLogEntry> &Entries() const { return m_log; }
    int Count() const { return static_cast<int>(m_log.size()); }
    // Index of the current entry; -1 while empty.
    int Position() const { return m_pos; }

    // After every paint that ran: appends the painted view unless the user has stepped back or it
    // equals the newest entry. True when an entry was added.
    bool RecordMapLog(const TGisViewport &viewport);
    bool Record(const MapLogEntry &entry);

    // Makes entry i (clamped) current and moves the viewport there (centre first, then scale).
    // False when the history is empty.
    bool GoToMapLog(int i, TGisViewport &viewport);

    bool CanGoBack() const { return !m_log.empty() && m_pos > 0; }
    bool CanGoForward() const { return !m_log.empty() && m_pos < Count() - 1; }

private:
    std::vector<MapLogEntry> m_log;
    int m_pos = -1;
};

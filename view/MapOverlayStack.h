#pragma once

#include "view/MapOverlays.h"

#include <array>
#include <memory>

// The slots of the overlays over the map picture, in the order they are painted: each one over
// the ones before it. A new overlay gets a slot here, at the place in the order it needs.
enum class TMapOverlaySlot : int {
    Placemarks,
    MeasureLine,
    Notes,
    Logos,
    ResultMarks,
    ZoomBox,
    DiagnosticLabel,
};
inline constexpr int kMapOverlaySlotCount = static_cast<int>(TMapOverlaySlot::DiagnosticLabel) + 1;

// The overlays of the map view, one (owned) per slot, each shown or hidden.
class TMapOverlayStack
{
public:
    TMapOverlayStack() = default;
    TMapOverlayStack(const TMapOverlayStack &) = delete;
    TMapOverlayStack &operator=(const TMapOverlayStack &) = delete;
    ~TMapOverlayStack() { Clear(); }

    // Puts the overlay into its slot, replacing (and deleting) the one there; the hidden flag stays.
    void Set(TMapOverlaySlot slot, std::unique_ptr<TMapOverlay> overlay);
    TMapOverlay *At(TMapOverlaySlot slot) const { return Of(slot).Overlay.get(); }
    // The overlay in the slot as the kind of overlay that slot takes; null when none or another.
    template <class T> T *As(TMapOverlaySlot slot) const { return dynamic_cast<T *>(At(slot)); }
    bool Hidden(TMapOverlaySlot slot) const { return Of(slot).Hidden; }
    void SetHidden(TMapOverlaySlot slot, bool hidden) { Of(slot).Hidden = hidden; }

    // Paints the overlays that are there, not hidden and not empty, in slot order.
    void Paint(QPainter &painter, const TGisViewport &viewport) const;
    // Deletes the overlays, the last slot first (the reverse of the order they were made in).
    void Clear();

private:
    struct Entry
    {
        std::unique_ptr<TMapOverlay> Overlay;
        bool Hidden = false;
    };
    const Entry &Of(TMapOverlaySlot slot) const { return m_entries[static_cast<std::size_t>(slot)]; }
    Entry &Of(TMapOverlaySlot slot) { return m_entries[static_cast<std::size_t>(slot)]; }

    std::array<Entry, kMapOverlaySlotCount> m_entries;
};

/*
 * Keeps one owned overlay per slot and paints them in slot order, each inside its own saved
 * painter state. Setting a slot deletes the overlay it held, and Clear deletes them from the last
 * slot back.
 */
#include "view/MapOverlayStack.h"

#include <QPainter>

void TMapOverlayStack::Set(TMapOverlaySlot slot, std::unique_ptr<TMapOverlay> overlay)
{
    Of(slot).Overlay = std::move(overlay);
}

void TMapOverlayStack::Paint(QPainter &painter, const TGisViewport &viewport) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.Overlay || entry.Hidden || !entry.Overlay->HasContent())
            continue;
        // One overlay's pen or clip never reaches the next.
        painter.save();
        entry.Overlay->Paint(painter, viewport);
        painter.restore();
    }
}

void TMapOverlayStack::Clear()
{
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        entry->Overlay.reset();
}

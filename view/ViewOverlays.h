#pragma once

#include "map/GisGeometry.h"
#include "view/MapOverlays.h"
#include "view/MapViewLogic.h"

#include <QString>

class QLabel;
class QWidget;

// The overlays the map view makes itself and fills from its own state.

// The measuring line: the points in map units, the last one following the pointer; a label with
// the length of each segment and the total so far at its end.
class TMapMeasureLine : public TMapOverlay
{
public:
    TGisPointArray &Points() { return m_points; }
    const TGisPointArray &Points() const { return m_points; }
    bool HasContent() const override { return !m_points.empty(); }
    // In the painter's font.
    void Paint(QPainter &painter, const TGisViewport &viewport) override;

private:
    TGisPointArray m_points;
};

// The zoom box of the zoom-in tool, while the button is held: a red frame.
class TMapZoomBox : public TMapOverlay
{
public:
    const TPixelBox &Box() const { return m_box; }
    void SetBox(const TPixelBox &box) { m_box = box; }
    bool HasContent() const override { return !m_box.IsEmpty(); }
    void Paint(QPainter &painter, const TGisViewport &viewport) override;

private:
    TPixelBox m_box;
};

// The developer's diagnostic line across the top of the map. It is a label control on the paint
// box, so it shows over every painted slot by itself and paints nothing into the stack; its slot
// keeps its place in the order and owns it.
class TMapDiagnosticLabel : public TMapOverlay
{
public:
    // The label is made hidden, as a child of the paint box, which owns it.
    explicit TMapDiagnosticLabel(QWidget *paintBox);
    QLabel *Label() const { return m_label; }
    bool Shown() const;
    void Toggle();
    // Shows the text across the given width, while the label is shown.
    void Update(const QString &text, int width);
    // Fits the label to the width of the paint box.
    void Place(int width);
    void Paint(QPainter &painter, const TGisViewport &viewport) override;

private:
    QLabel *m_label = nullptr;
};

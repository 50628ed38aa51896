#pragma once

#include "map/GisLanguage.h"
#include "map/GisViewport.h"
#include "render/GisCanvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QRectF>

#include <unordered_map>
#include <vector>

class QPaintDevice;
class QPainter;
class TGisObject;
class TGisProject;

// What one paint made of one object.
enum class TGisDrawState : quint8 {
    NotDrawn = 0,
    Drawn = 1,          // drawn, the label not decided yet
    DrawnNoLabel = 2,   // drawn, no label wanted
    DrawnWithLabel = 3, // drawn, the label pass writes its label
};

// Figures of one paint, kept for the diagnostic label of the map view.
struct TGisPaintStats
{
    int Objects = 0;
    int Drawn = 0;
    int Labels = 0;
    qint64 StartMs = 0; // milliseconds since the epoch
    qint64 EndMs = 0;
};

// The pen, brush, font and text colour that map drawing currently uses, and the object being
// drawn. Styles are applied to it and the kinds change it; the canvas hands it to its QPainter
// before each drawing call.
struct TGisDrawingState
{
    QPen Pen{QColor(0, 0, 0), 1, Qt::SolidLine};
    QBrush Brush{QColor(255, 255, 255), Qt::SolidPattern};
    QFont Font;
    QColor FontColor{0, 0, 0};
    const TGisObject *CurrentObject = nullptr;
};

// Everything one paint of the map needs and makes, handed through every drawing call: the project
// (read only), the paint device and its canvas, the viewport, the label language, the working
// drawing state, what became of each object, where the stop pictures went, and the figures. One
// context per paint and per device: two contexts can paint at the same time, in two threads, as
// long as their devices differ (two pictures, or two bands of one picture).
class TGisRenderContext
{
public:
    TGisRenderContext(const TGisProject &project, QPaintDevice *device, const TGisViewport &viewport,
                      TGisLanguage language);
    TGisRenderContext(const TGisRenderContext &) = delete;
    TGisRenderContext &operator=(const TGisRenderContext &) = delete;

    const TGisProject &Project() const { return m_project; }
    QPaintDevice *Device() const { return m_device; }
    const TGisViewport &Viewport() const { return m_viewport; }
    double Scale() const { return m_viewport.Scale(); }
    TGisLanguage Language() const { return m_language; }
    TGisCanvas &Canvas() { return m_canvas; }
    // Smooth edges of lines, areas and text; off unless asked for, so the map keeps its hard pixels.
    bool Antialiased() const { return m_antialiased; }
    void SetAntialiased(bool on) { m_antialiased = on; }

    // Paints through a painter that is already active on the device (a page being printed): the
    // viewport's pixels are laid onto target, in the painter's coordinates, and nothing is drawn
    // outside it. The painter's state is restored after the paint.
    void PlaceOnto(QPainter &host, const QRectF &target);
    QPainter *HostPainter() const { return m_host; }
    const QRectF &HostTarget() const { return m_hostTarget; }

    // A band of the frame painted on its own (see TGisMapPainter): only the band's pixel rows are
    // touched, and only objects that meet the map rectangle reach (the band and a margin) are
    // looked at. Geometry is still cut to the whole view: a line cut elsewhere would start at
    // another whole pixel and its edges would fall on other pixels.
    void SetBand(const QRect &pixels, const TGisRect &reach);
    const QRect &Band() const { return m_band; }
    bool HasBand() const { return !m_band.isNull(); }
    // The map rectangle whose objects this paint looks at: the band's reach, or the view.
    TGisRect Reach() const { return HasBand() ? m_bandReach : m_viewport.ViewRect(); }
    // Takes over what the band's paint made: each object's furthest draw state and the stop
    // pictures' places.
    void MergeBand(const TGisRenderContext &band);

    TGisDrawingState &Drawing() { return m_drawing; }
    const TGisDrawingState &Drawing() const { return m_drawing; }
    // Pen, brush and font of style i (style 0 when out of range); the text colour back to black.
    void ApplyStyle(int i);
    // Pen colour: red for a selected object, else that of the style indexed by its Gpt.
    void ApplyObjectPen(const TGisObject &object);

    // Not drawn until this paint says otherwise.
    TGisDrawState DrawState(const TGisObject &object) const;
    void SetDrawState(const TGisObject &object, TGisDrawState state);

    // Where this paint put the pictures of stops, by the stop's serial number.
    const std::unordered_map<int, QRect> &StopIcons() const { return m_stopIcons; }
    void SetStopIcon(const TGisObject &stop, const QRect &rect);

    // The pictures that mark stops; empty until the painter hands them over.
    const QImage &StopPicture(bool selected) const
    {
        return selected ? m_selectedStopPicture : m_stopPicture;
    }
    void SetStopPictures(const QImage &stop, const QImage &selected);

    TGisPaintStats &Stats() { return m_stats; }
    const TGisPaintStats &Stats() const { return m_stats; }

private:
    const TGisProject &m_project;
    QPaintDevice *m_device;
    TGisViewport m_viewport;
    TGisLanguage m_language;
    TGisDrawingState m_drawing;
    std::vector<TGisDrawState> m_drawStates; // by the object's serial number
    std::unordered_map<int, QRect> m_stopIcons;
    QImage m_stopPicture;
    QImage m_selectedStopPicture;
    TGisPaintStats m_stats;
    QPainter *m_host = nullptr;
    QRectF m_hostTarget;
    QRect m_band;
    TGisRect m_bandReach;
    bool m_antialiased = false;
    TGisCanvas m_canvas; // last: it refers to the drawing state and the device
};

#pragma once

#include "map/GisGeometry.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class TGisObject;
class TGisRenderContext;
struct TGisDrawingState;
struct TGisPaintStats;

// Paints the project of a render context on the context's device: the background, every visible
// object's geometry layer by layer (streets twice, for their border), then the labels the objects
// asked for. It keeps nothing of a paint (all of that is in the context), so one painter may serve
// several paints at once. Each kind's look, drawing and label rules live in GisKindRules.
class TGisMapPainter
{
public:
    TGisMapPainter();

    // False when the device cannot be painted now (there is none, another painter is active on
    // it, a widget outside its paint event). Name lookups that fail propagate to the caller, with
    // the device released.
    bool Paint(TGisRenderContext &context) const;

    // The stop pictures; made by code unless replaced.
    const QImage &StopPicture() const { return m_stopPicture; }
    const QImage &SelectedStopPicture() const { return m_selectedStopPicture; }
    void SetStopPictures(const QImage &stop, const QImage &selected);

    // Bands of the frame whose geometry is painted at the same time, one thread each, into a
    // picture (QImage) the paint owns; labels follow on the whole frame. 0 picks one band per
    // processor (at most MaxBands) for frames large enough to gain from it; 1 paints in one piece.
    // Printing, devices other than pictures and watched paints (OnBeforeDraw/OnAfterDraw) always
    // paint in one piece. The picture is the same either way.
    static constexpr int MaxBands = 4;
    int Bands() const { return m_bands; }
    void SetBands(int bands) { m_bands = bands; }
    // How many bands a paint of the context would use now; 1 for a paint in one piece.
    int PlannedBands(TGisRenderContext &context) const;
    // Every paint of this painter draws antialiased; off at first.
    bool Antialiased() const { return m_antialiased; }
    void SetAntialiased(bool on) { m_antialiased = on; }

    // Called around the drawing and around the label of each object that is drawn.
    std::function<void(const TGisObject &, TGisRenderContext &)> OnBeforeDraw;
    std::function<void(const TGisObject &, TGisRenderContext &)> OnAfterDraw;

private:
    // With a layer look the object's geometry starts from it, so that what one object's kind
    // changed (a selected building's red brush) never carries over to the next. Labels start from
    // what the last label left (a bold font stays).
    void PrepareObject(TGisRenderContext &context, const TGisObject &object,
                       const TGisDrawingState *layerLook) const;
    // Hands the stop pictures to the context and starts its figures afresh.
    TGisPaintStats &StartPaint(TGisRenderContext &context, qint64 startMs) const;
    bool PaintInBands(TGisRenderContext &context, int bands) const;
    void PaintBand(TGisRenderContext &band) const;
    // Positions, per layer, of the objects a paint looks at: those the spatial index finds in the
    // view, or all of them while a callback watches the drawing.
    using TLayerPositions = std::vector<std::vector<int>>;
    TLayerPositions PositionsInView(const TGisRenderContext &context) const;
    void PaintLayers(TGisRenderContext &context, const TLayerPositions &positions) const;
    void DrawStreetBorder(TGisRenderContext &context, int layerIndex,
                          const std::vector<int> &positions) const;
    void DrawLabels(TGisRenderContext &context, const TLayerPositions &positions) const;

    QImage m_stopPicture;
    QImage m_selectedStopPicture;
    int m_bands = 0;
    bool m_antialiased = false;
};

// The object's points labelled with the text, or its caption when the text is empty.
bool DrawObjectLabel(TGisRenderContext &context, const TGisObject &object, const QString &text);
// Writes the text along the longest label stretch of the points within the view, centred on it,
// never upside down, and in bold.
bool DrawLineLabel(TGisRenderContext &context, const TGisPointArray &points, const QString &text);

#pragma once

#include "map/GisGeometry.h"
#include "map/GisProjectPainter.h"
#include "render/GisCanvas.h"

#include <QImage>
#include <QString>

class TGisObject;
class TGisProject;

// Paints a project on its current paint device: the background, every visible object's geometry
// layer by layer (streets twice, for their border), then the labels the objects asked for. The
// painter installs itself on the project for its lifetime, so every repaint the project asks for
// (a change of view, a forced repaint) comes here. Each kind's look, drawing and label rules live
// in GisKindRules.
class TGisMapPainter : public TGisProjectPainter
{
public:
    explicit TGisMapPainter(TGisProject &project);
    ~TGisMapPainter() override;
    TGisMapPainter(const TGisMapPainter &) = delete;
    TGisMapPainter &operator=(const TGisMapPainter &) = delete;

    // Skipped when the project is busy, has no current view, or shows the same view as at the
    // last paint (unless a repaint is forced). Name lookups that fail propagate to the caller.
    void PaintProject(TGisProject &project) override;

    TGisProject &Project() const { return m_project; }
    TGisCanvas &Canvas() { return m_canvas; }

    // Fills the whole view with the project's background colour.
    void ClearBackground();
    // Style i into the drawing state; the text colour goes back to black with it.
    void ApplyStyle(int i);
    // Makes the object current with its own pen colour, then its kind sets up the canvas.
    void PrepareObject(TGisObject *object);

    // The object's points labelled with the text, or its caption when the text is empty.
    bool DrawObjectLabel(TGisObject *object, const QString &text);
    // Writes the text along the longest label stretch of the points within the view, centred on
    // it, never upside down, and in bold.
    bool DrawLineLabel(const TGisPointArray &points, const QString &text);

    // Map units per pixel: the mean of the vertical and horizontal factors of the current view.
    double UnitsPerPixel() const;
    // A size in map units as whole pixels (truncated).
    int MapUnitsToPixels(double units) const;

    // The stop pictures; made by code unless replaced.
    const QImage &StopPicture() const { return m_stopPicture; }
    const QImage &SelectedStopPicture() const { return m_selectedStopPicture; }
    void SetStopPictures(const QImage &stop, const QImage &selected);

private:
    void PaintLayers();
    void DrawStreetBorder(int layerIndex);
    void DrawLabels();

    TGisProject &m_project;
    TGisCanvas m_canvas;
    QImage m_stopPicture;
    QImage m_selectedStopPicture;
};

#pragma once

#include "forms/StdGisForm.h"
#include "map/GisBaseRect.h"
#include "map/GisGeometry.h"
#include "view/MapViewLogic.h"

#include <QSize>

#include <optional>

class TMapView;

// Size of the city thumbnail: 160 pixels high, as wide as the base rectangle's proportions ask.
QSize MiniMapThumbnailSize(const TGisBaseRect &base);

// The main view's rectangle on a thumbnail of tw x th pixels that shows the extent; none when an
// edge does not fit 32 bits (the drawing then stops).
std::optional<TPixelBox> MiniMapViewBox(const TGisRect &extent, const TGisPoint &origin,
                                        const TGisPoint &farCorner, int tw, int th);

// The map point of a click at (x, y) on a mini-map of width x height, in 32-bit integer arithmetic.
TGisPoint MiniMapClickPoint(const TGisBaseRect &base, int x, int y, int width, int height);

// The mini-map window: the city thumbnail with a red rectangle around the main map's view and
// dotted guide lines to the picture's edges; a left click centres the main map there. It sizes
// itself to the thumbnail once and cannot be resized; closing it frees it.
class TMiniMapForm : public TStdGisForm
{
    Q_OBJECT

public:
    explicit TMiniMapForm(TMapView &view, QWidget *parent = nullptr);

    void DrawMiniMap(QPainter &painter);
    void PaintBox_MainMouseDown(Qt::MouseButton button, QPoint pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMapView &m_view;
};

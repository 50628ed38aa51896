#pragma once

#include "base/DrawRoutines.h"
#include "map/GisGeometry.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <QString>

#include <optional>

class QPaintDevice;
class TGisObject;
class TGisRenderContext;

// The drawing surface of one paint: a QPainter on the render context's paint device, driven
// through the context's drawing state. Pen, brush and font are state objects that styles copy in
// and the object kinds change; every drawing call hands the state as it stands to the painter.
// With the context's antialiasing on, lines, areas and text get smooth edges.
// Outside Begin/End (or without a device) the drawing calls do nothing. When the context has a host
// painter (a page being printed), Begin draws through it instead, laid onto the context's target.
//
// Rectangles follow the edge convention of TRect: a fill covers columns left .. right - 1 and rows
// top .. bottom - 1. Text positions are the top-left corner of the text, not its baseline.
class TGisCanvas
{
public:
    explicit TGisCanvas(TGisRenderContext &context);
    ~TGisCanvas();
    TGisCanvas(const TGisCanvas &) = delete;
    TGisCanvas &operator=(const TGisCanvas &) = delete;

    // Starts drawing on the context's device (true at once while already drawing). False when
    // there is none or when the device cannot be painted now (another painter is active on it, a
    // widget outside its paint event).
    bool Begin();
    void End();
    bool IsActive() const { return m_painter != nullptr; }
    // The context's device; none without one.
    QPaintDevice *Canvas() const;
    // The painter while active, else none.
    QPainter *Painter() { return m_painter; }

    // The context's drawing state.
    QPen &Pen();
    QBrush &Brush();
    QFont &Font();
    // The colour text is written in; reset to black whenever a style is applied.
    QColor &FontColor();
    const TGisObject *CurrentObject() const;
    void SetCurrentObject(const TGisObject *object);

    // Sets the font's pixel height; heights below 1 keep the font at 1 pixel, since a font
    // cannot be made smaller (callers check the height they computed before writing).
    void SetFontHeight(int pixels);

    void Ellipse(const TRect &rect);
    // Fills with the brush, no outline.
    void FillRect(const TRect &rect);
    // Outline with the pen, inside with the brush.
    void Rectangle(const TRect &rect);
    void Polygon(const TPointsArray &points);
    void Polyline(const TPointsArray &points);
    // A picture at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, const QImage &picture);

    // Pixel size of the text in the current font on the context's device (also when inactive).
    QSize TextExtent(const QString &text) const;
    // The height TextExtent gives for any text in the current font.
    int TextHeight() const;
    // Text at (x, y) clipped to the rectangle; with a brush that is not clear the rectangle is
    // filled first.
    void TextRect(const TRect &rect, int x, int y, const QString &text);
    // Angle 0 writes in the canvas font; any other angle (tenths of a degree, counter-clockwise)
    // writes in the given font turned around (x, y).
    void TextOut(int x, int y, int angle, const QFont &font, const QString &text);

private:
    bool BeginOnHost(QPainter &host);
    void ApplyRenderHints();
    void ApplyPen();
    void ApplyBrush();
    void ApplyTextState(const QFont &font);
    // The metrics of the current font on the device, made again only when the font changes.
    const QFontMetrics &Metrics() const;

    TGisRenderContext &m_context;
    std::optional<QPainter> m_ownPainter;
    QPainter *m_painter = nullptr; // the own painter, or the context's host painter
    mutable std::optional<QFontMetrics> m_metrics;
    mutable QFont m_metricsFont;
    mutable QPaintDevice *m_metricsDevice = nullptr;
};

// Begin on construction; End on destruction when this session began the drawing.
class TGisCanvasSession
{
public:
    explicit TGisCanvasSession(TGisCanvas &canvas)
        : m_canvas(canvas), m_began(!canvas.IsActive() && canvas.Begin()), m_active(canvas.IsActive())
    {}
    ~TGisCanvasSession()
    {
        if (m_began)
            m_canvas.End();
    }
    TGisCanvasSession(const TGisCanvasSession &) = delete;
    TGisCanvasSession &operator=(const TGisCanvasSession &) = delete;
    bool Active() const { return m_active; }

private:
    TGisCanvas &m_canvas;
    bool m_began;
    bool m_active;
};

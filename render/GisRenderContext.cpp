/*
 * Holds the per-paint state of TGisRenderContext: the drawing pen, brush and font taken from
 * project styles, a draw state and stop-icon rectangle per object serial number, and the stop
 * pictures. A band painted in its own context is folded back into the main one with MergeBand. The
 * draw-state vector starts at the project's serial count and grows on demand, so serials added
 * later still work.
 */
#include "render/GisRenderContext.h"

#include "map/GisObject.h"
#include "map/GisProject.h"

#include <algorithm>

TGisRenderContext::TGisRenderContext(const TGisProject &project, QPaintDevice *device,
                                     const TGisViewport &viewport, TGisLanguage language)
    : m_project(project), m_device(device), m_viewport(viewport), m_language(language),
      m_drawStates(static_cast<std::size_t>(project.ObjectSerialCount()), TGisDrawState::NotDrawn),
      m_canvas(*this)
{}

void TGisRenderContext::PlaceOnto(QPainter &host, const QRectF &target)
{
    m_host = &host;
    m_hostTarget = target;
}

void TGisRenderContext::SetBand(const QRect &pixels, const TGisRect &reach)
{
    m_band = pixels;
    m_bandReach = reach;
}

void TGisRenderContext::MergeBand(const TGisRenderContext &band)
{
    // The vector grows to the band's length first, so every band entry has a slot.
    if (m_drawStates.size() < band.m_drawStates.size())
        m_drawStates.resize(band.m_drawStates.size(), TGisDrawState::NotDrawn);
    for (std::size_t i = 0; i < band.m_drawStates.size(); ++i)
        m_drawStates[i] = std::max(m_drawStates[i], band.m_drawStates[i]);
    for (const auto &[serial, rect] : band.m_stopIcons)
        m_stopIcons[serial] = rect;
}

void TGisRenderContext::ApplyStyle(int i)
{
    // Any index below 0 or at or past StyleCount falls back to style 0. Both -1 and StyleCount
    // give style 0.
    const TGisStyle style = m_project.GetStyle(i >= 0 && i < m_project.StyleCount() ? i : 0);
    m_drawing.Pen = style.Pen;
    m_drawing.Brush = style.Brush;
    m_drawing.Font = style.Font;
    // The text colour goes back to black whatever the style holds.
    m_drawing.FontColor = QColor(0, 0, 0);
}

void TGisRenderContext::ApplyObjectPen(const TGisObject &object)
{
    // Only the pen colour changes. Width and line style stay as the last ApplyStyle set them.
    if (object.Selected()) {
        m_drawing.Pen.setColor(QColor(255, 0, 0));
        return;
    }
    const int i = object.Gpt() >= 0 && object.Gpt() < m_project.StyleCount() ? object.Gpt() : 0;
    m_drawing.Pen.setColor(m_project.StyleAt(i).Pen.color());
}

TGisDrawState TGisRenderContext::DrawState(const TGisObject &object) const
{
    const int serial = object.Serial();
    // Serials that are negative or beyond the vector read as NotDrawn without growing it.
    return serial >= 0 && static_cast<std::size_t>(serial) < m_drawStates.size()
               ? m_drawStates[static_cast<std::size_t>(serial)]
               : TGisDrawState::NotDrawn;
}

void TGisRenderContext::SetDrawState(const TGisObject &object, TGisDrawState state)
{
    // An object without a project is never visible, so it stays not drawn.
    const int serial = object.Serial();
    if (serial < 0)
        return;
    const auto index = static_cast<std::size_t>(serial);
    // An out-of-range serial grows the vector and fills the gap with NotDrawn.
    if (index >= m_drawStates.size())
        m_drawStates.resize(index + 1, TGisDrawState::NotDrawn);
    m_drawStates[index] = state;
}

void TGisRenderContext::SetStopIcon(const TGisObject &stop, const QRect &rect)
{
    // A negative serial is ignored. A repeated serial keeps only its latest rectangle.
    if (stop.Serial() >= 0)
        m_stopIcons[stop.Serial()] = rect;
}

void TGisRenderContext::SetStopPictures(const QImage &stop, const QImage &selected)
{
    m_stopPicture = stop;
    m_selectedStopPicture = selected;
}

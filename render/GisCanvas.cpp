#include "render/GisCanvas.h"

#include "render/GisRenderContext.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>

TGisCanvas::TGisCanvas(TGisRenderContext &context) : m_context(context) {}

TGisCanvas::~TGisCanvas()
{
    End();
}

bool TGisCanvas::Begin()
{
    if (m_painter)
        return true;
    if (QPainter *host = m_context.HostPainter())
        return BeginOnHost(*host);
    QPaintDevice *device = Canvas();
    // Qt refuses a second painter on a device, and an empty picture, with a warning; refuse
    // them quietly instead.
    if (!device || device->paintingActive() || device->width() <= 0 || device->height() <= 0)
        return false;
    m_ownPainter.emplace();
    if (!m_ownPainter->begin(device)) {
        m_ownPainter.reset();
        return false;
    }
    m_painter = &*m_ownPainter;
    if (m_context.HasBand())
        m_painter->setClipRect(m_context.Band());
    ApplyRenderHints();
    return true;
}

bool TGisCanvas::BeginOnHost(QPainter &host)
{
    const TGisViewport &viewport = m_context.Viewport();
    const QRectF &target = m_context.HostTarget();
    if (!host.isActive() || !viewport.HasPixels() || target.isEmpty())
        return false;
    // The host's state is its own again after End.
    host.save();
    host.translate(target.topLeft());
    host.scale(target.width() / viewport.Width(), target.height() / viewport.Height());
    host.setClipRect(QRect(0, 0, viewport.Width(), viewport.Height()), Qt::IntersectClip);
    m_painter = &host;
    ApplyRenderHints();
    return true;
}

void TGisCanvas::ApplyRenderHints()
{
    // Only switched on: a paint without the option draws with the painter's own hints.
    if (m_context.Antialiased())
        m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, true);
}

void TGisCanvas::End()
{
    if (!m_painter)
        return;
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
    } else {
        m_painter->restore();
    }
    m_painter = nullptr;
}

QPaintDevice *TGisCanvas::Canvas() const
{
    return m_context.Device();
}

QPen &TGisCanvas::Pen()
{
    return m_context.Drawing().Pen;
}

QBrush &TGisCanvas::Brush()
{
    return m_context.Drawing().Brush;
}

QFont &TGisCanvas::Font()
{
    return m_context.Drawing().Font;
}

QColor &TGisCanvas::FontColor()
{
    return m_context.Drawing().FontColor;
}

const TGisObject *TGisCanvas::CurrentObject() const
{
    return m_context.Drawing().CurrentObject;
}

void TGisCanvas::SetCurrentObject(const TGisObject *object)
{
    m_context.Drawing().CurrentObject = object;
}

void TGisCanvas::SetFontHeight(int pixels)
{
    Font().setPixelSize(pixels < 1 ? 1 : pixels);
}

void TGisCanvas::ApplyPen()
{
    QPen pen = Pen();
    // Wide pens of the map end and bend round, as wide cosmetic pens of the old canvas did;
    // patterned ones keep flat ends so that their dots and dashes stay apart.
    if (pen.style() == Qt::SolidLine && pen.width() > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else if (pen.style() != Qt::NoPen && pen.style() != Qt::SolidLine) {
        pen.setCapStyle(Qt::FlatCap);
    }
    m_painter->setPen(pen);
}

void TGisCanvas::ApplyBrush()
{
    m_painter->setBrush(Brush());
}

void TGisCanvas::ApplyTextState(const QFont &font)
{
    m_painter->setFont(font);
    m_painter->setPen(QPen(FontColor()));
    // Text cells are filled with the brush colour unless the brush is clear.
    if (Brush().style() == Qt::NoBrush) {
        m_painter->setBackgroundMode(Qt::TransparentMode);
    } else {
        m_painter->setBackgroundMode(Qt::OpaqueMode);
        m_painter->setBackground(QBrush(Brush().color()));
    }
}

void TGisCanvas::Ellipse(const TRect &rect)
{
    if (!m_painter || rect.isEmpty())
        return;
    ApplyPen();
    ApplyBrush();
    m_painter->drawEllipse(
        QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
}

void TGisCanvas::FillRect(const TRect &rect)
{
    if (!m_painter || rect.isEmpty() || Brush().style() == Qt::NoBrush)
        return;
    m_painter->fillRect(rect.toQRect(), Brush());
}

void TGisCanvas::Rectangle(const TRect &rect)
{
    if (!m_painter || rect.isEmpty())
        return;
    ApplyPen();
    ApplyBrush();
    // An outline drawn on left .. right - 1 and top .. bottom - 1.
    m_painter->drawRect(QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
}

void TGisCanvas::Polygon(const TPointsArray &points)
{
    if (!m_painter || points.isEmpty())
        return;
    ApplyPen();
    ApplyBrush();
    m_painter->drawPolygon(points, Qt::OddEvenFill);
}

void TGisCanvas::Polyline(const TPointsArray &points)
{
    if (!m_painter || points.isEmpty())
        return;
    ApplyPen();
    const QPen &pen = Pen();
    if (!m_context.HasBand() || pen.style() != Qt::SolidLine || points.size() < 3) {
        m_painter->drawPolyline(points);
        return;
    }
    // In a band only the runs of segments that come near its rows are stroked. A solid line is the
    // union of its segments, each with round ends (or one pixel wide), so the pixels of the band
    // stay the same; a dashed one would start its pattern elsewhere, and is stroked whole.
    const int reach = pen.width() + 4;
    const int top = m_context.Band().top() - reach;
    const int bottom = m_context.Band().bottom() + reach;
    const auto near = [&points, top, bottom](qsizetype i) {
        const int y1 = points[i].y();
        const int y2 = points[i + 1].y();
        return std::max(y1, y2) >= top && std::min(y1, y2) <= bottom;
    };
    const qsizetype segments = points.size() - 1;
    qsizetype i = 0;
    while (i < segments) {
        while (i < segments && !near(i))
            ++i;
        if (i == segments)
            break;
        qsizetype end = i;
        while (end < segments && near(end))
            ++end;
        if (i == 0 && end == segments) {
            m_painter->drawPolyline(points);
            return;
        }
        // Qt draws a single wide segment another way than a segment within a polyline; a run keeps
        // at least two segments so that its pixels are those of the whole line.
        const qsizetype first = end - i == 1 && i > 0 ? i - 1 : i;
        const qsizetype last = end - first == 1 ? end + 1 : end;
        m_painter->drawPolyline(points.constData() + first, static_cast<int>(last - first + 1));
        i = end;
    }
}

void TGisCanvas::Draw(int x, int y, const QImage &picture)
{
    if (!m_painter || picture.isNull())
        return;
    m_painter->drawImage(x, y, picture);
}

const QFontMetrics &TGisCanvas::Metrics() const
{
    const QFont &font = m_context.Drawing().Font;
    // Kept per font and device: a printer page measures the same font at its own resolution.
    QPaintDevice *device = Canvas();
    if (!m_metrics || !(font == m_metricsFont) || device != m_metricsDevice) {
        m_metrics.emplace(device ? QFontMetrics(font, device) : QFontMetrics(font));
        m_metricsFont = font;
        m_metricsDevice = device;
    }
    return *m_metrics;
}

QSize TGisCanvas::TextExtent(const QString &text) const
{
    const QFontMetrics &metrics = Metrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int TGisCanvas::TextHeight() const
{
    return Metrics().height();
}

void TGisCanvas::TextRect(const TRect &rect, int x, int y, const QString &text)
{
    if (!m_painter)
        return;
    m_painter->save();
    FillRect(rect);
    m_painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
    ApplyTextState(Font());
    m_painter->drawText(x, y + m_painter->fontMetrics().ascent(), text);
    m_painter->restore();
}

void TGisCanvas::TextOut(int x, int y, int angle, const QFont &font, const QString &text)
{
    if (!m_painter || text.isEmpty())
        return;
    if (angle == 0) {
        ApplyTextState(Font());
        m_painter->drawText(x, y + m_painter->fontMetrics().ascent(), text);
        return;
    }
    // The temporary turned font lives only for this call.
    const TRotatedFont rotated = CreateRotatedFont(font, angle);
    m_painter->save();
    ApplyTextState(rotated.font);
    m_painter->translate(x, y);
    m_painter->rotate(-rotated.angle / 10.0);
    m_painter->drawText(0, m_painter->fontMetrics().ascent(), text);
    m_painter->restore();
}

/*
 * Paints the map view's own overlays. The measuring line maps its points to the screen, draws a
 * thick polyline with a small white circle at each point, and puts a white boxed label at the end
 * of each segment. The zoom box is a thin red frame around a pixel box. The diagnostic label is a
 * child label control that paints itself, so its Paint does nothing; its text changes only while
 * it is shown.
 */
#include "view/ViewOverlays.h"

#include "map/GisViewport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPolygon>

namespace {

const QColor kMeasureColor(0, 128, 0);

} // namespace

void TMapMeasureLine::Paint(QPainter &painter, const TGisViewport &viewport)
{
    QPolygon line;
    for (const TGisPoint &p : m_points)
        line.append(viewport.MapToScreen(p));
    // The thick line is drawn first so the node circles and labels drawn after it sit on top.
    painter.setPen(QPen(kMeasureColor, 3, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);

    const QPen thin(kMeasureColor, 1, Qt::SolidLine);
    painter.setPen(thin);
    painter.setBrush(Qt::white);
    for (const QPoint &p : line)
        painter.drawEllipse(QRect(p.x() - 3, p.y() - 3, 7, 7));

    const QFontMetrics metrics(painter.font());
    const std::vector<TMeasureLabel> labels = MeasureLabels(m_points);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Label i goes at point i + 1, the end of segment i; the first point has no label.
        const QPoint at = line[static_cast<int>(i) + 1];
        // Two pixels of padding on each side: the text is drawn at Left + 2, with its baseline at
        // Top + 2 + ascent.
        const int w = metrics.horizontalAdvance(labels[i].Text) + 4;
        const int h = metrics.height() + 4;
        const TPixelBox box = MeasureLabelBox(at.x(), at.y(), w, h);
        const QRect rect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
        painter.setPen(thin);
        painter.setBrush(Qt::white);
        // Shrinking by one pixel keeps the 1-pixel outline inside the rectangle that the clip
        // uses.
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2.5, 2.5);
        // Save and restore drop the clip again, so later labels are not cut to this box.
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(box.Left + 2, box.Top + 2 + metrics.ascent()), labels[i].Text);
        painter.restore();
    }
}

void TMapZoomBox::Paint(QPainter &painter, const TGisViewport &)
{
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // Right and Bottom are exclusive; an outlined QRect covers width + 1 pixels, hence the -1.
    painter.drawRect(
        QRect(m_box.Left, m_box.Top, m_box.Right - m_box.Left - 1, m_box.Bottom - m_box.Top - 1));
}

TMapDiagnosticLabel::TMapDiagnosticLabel(QWidget *paintBox) : m_label(new QLabel(paintBox))
{
    m_label->setObjectName(QStringLiteral("TestLabel"));
    QFont labelFont(QStringLiteral("Courier New"));
    labelFont.setBold(true);
    m_label->setFont(labelFont);
    // Mouse events pass through the label to the map underneath.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->hide();
}

bool TMapDiagnosticLabel::Shown() const
{
    return !m_label->isHidden();
}

void TMapDiagnosticLabel::Toggle()
{
    m_label->setHidden(!m_label->isHidden());
}

void TMapDiagnosticLabel::Update(const QString &text, int width)
{
    // While hidden, the text is not updated, so after Toggle the old text shows until the next
    // Update.
    if (m_label->isHidden())
        return;
    m_label->setText(text);
    Place(width);
}

void TMapDiagnosticLabel::Place(int width)
{
    m_label->setGeometry(0, 0, width, m_label->sizeHint().height());
}

void TMapDiagnosticLabel::Paint(QPainter &, const TGisViewport &)
{
    // The label control paints itself, over the paint box.
}

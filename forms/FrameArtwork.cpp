/*
 * Paints the frame's artwork: a vertical green gradient strip for the caption band, and the
 * caption-button symbols. The symbols are laid out on a 10 x 10 grid that the painter scales into
 * any rectangle. CaptionGlyphPicture reuses PaintCaptionGlyph to paint onto a transparent square
 * pixmap.
 */
#include "forms/FrameArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace forms {

QPixmap DefaultTitleGradient()
{
    constexpr int height = 32;
    // The gradient runs only from top to bottom, so 3 columns suffice for the strip that is
    // stretched and repeated.
    QPixmap picture(3, height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0.0, QColor(126, 214, 146));
    gradient.setColorAt(0.12, QColor(84, 192, 110));
    gradient.setColorAt(0.5, QColor(29, 154, 61));
    gradient.setColorAt(0.88, QColor(22, 128, 50));
    gradient.setColorAt(1.0, QColor(14, 100, 38));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

void PaintCaptionGlyph(QPainter &painter, const QRectF &rect, CaptionButtonKind kind, bool restore)
{
    // Saving and restoring keeps the transform, antialiasing and pen changes off the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Designed on a 10 x 10 grid.
    painter.translate(rect.topLeft());
    // Pen widths are in grid units and scale with the grid. In a 20 x 20 rectangle the factor is
    // 2, so the 1.5 stroke is drawn 3 pixels wide.
    painter.scale(rect.width() / 10.0, rect.height() / 10.0);
    const QColor ink(48, 64, 52);
    QPen pen(ink, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case CaptionButtonKind::Minimise:
        painter.drawLine(QPointF(2.25, 7.5), QPointF(7.75, 7.5));
        break;
    case CaptionButtonKind::Maximise:
        if (restore) {
            pen.setWidthF(1.1);
            painter.setPen(pen);
            // The restore symbol is a back window, drawn as an open outline only where it shows
            // above and right of the front window. The front window is the square drawn next.
            painter.drawPolyline(QPolygonF{QPointF(3.8, 3.0), QPointF(3.8, 1.8), QPointF(8.2, 1.8),
                                           QPointF(8.2, 6.2), QPointF(7.0, 6.2)});
            painter.drawRect(QRectF(1.8, 3.8, 4.4, 4.4));
        } else {
            pen.setWidthF(1.1);
            painter.setPen(pen);
            painter.drawRect(QRectF(2.0, 2.0, 6.0, 6.0));
            // A solid band 1.4 units high across the top of the square stands for the window's
            // title bar.
            painter.fillRect(QRectF(2.0, 2.0, 6.0, 1.4), ink);
        }
        break;
    case CaptionButtonKind::Close:
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(2.5, 2.5), QPointF(7.5, 7.5));
        painter.drawLine(QPointF(7.5, 2.5), QPointF(2.5, 7.5));
        break;
    }
    painter.restore();
}

QPixmap CaptionGlyphPicture(CaptionButtonKind kind, bool restore, int side)
{
    QPixmap picture(side, side);
    // A new QPixmap's pixels are undefined, so it is cleared to transparent before the symbol is
    // drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    PaintCaptionGlyph(painter, QRectF(0, 0, side, side), kind, restore);
    return picture;
}

} // namespace forms

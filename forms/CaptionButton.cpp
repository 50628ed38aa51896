/*
 * Tracks hover and left-button press from mouse events and repaints on each change. The face
 * colour comes from that state and the glyph from PaintCaptionGlyph. Clicked is sent with the tag
 * only when a left press is released inside the button. A mask, rebuilt on each resize, trims the
 * corner pixels.
 */
#include "forms/CaptionButton.h"

#include "forms/FrameArtwork.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace forms {

CaptionButton::CaptionButton(CaptionButtonKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CaptionButton::SetRestoreSymbol(bool restore)
{
    if (m_restore == restore)
        return;
    m_restore = restore;
    update();
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor face = Qt::white;
    // A press whose pointer has left the button falls back to the white face, showing the click
    // would be dropped.
    if (m_pressed && m_hovered)
        face = QColor(200, 228, 207);
    else if (m_hovered)
        face = m_kind == CaptionButtonKind::Close ? QColor(255, 222, 219) : QColor(228, 245, 232);
    painter.fillRect(rect(), face);
    PaintCaptionGlyph(painter, QRectF(rect()), m_kind, m_restore);
}

void CaptionButton::resizeEvent(QResizeEvent *)
{
    // Rounded with 3 x 3 corner ellipses: at this size that takes away the corner pixels.
    if (width() < 3 || height() < 3) {
        clearMask();
        return;
    }
    const int r = width() - 1;
    const int b = height() - 1;
    QRegion region(rect());
    // Only the four single corner pixels are cut. For an 11 x 11 button these are (0,0), (10,0),
    // (0,10) and (10,10).
    for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    setMask(region);
}

void CaptionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void CaptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press that began on this button is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    // Releasing outside the button clears the pressed look but sends no click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Clicked(Tag());
}

void CaptionButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void CaptionButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace forms

#include "forms/PictureButton.h"

#include <QPainter>

PictureButton::PictureButton(const QImage &picture, QWidget *parent) : QPushButton(parent), m_picture(picture)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint offset = isDown() ? QPoint(0, 1) : QPoint();
    // In logical pixels: a picture made for a high pixel ratio covers as much as one made for 1.
    const QRect target(offset, m_picture.deviceIndependentSize().toSize().boundedTo(size()));
    painter.drawImage(target, m_picture);
    if (isDown() || underMouse() || hasFocus()) {
        // Tint only where the picture is opaque.
        QImage tint = m_picture;
        QPainter tintPainter(&tint);
        tintPainter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tintPainter.fillRect(tint.rect(), isDown() ? QColor(0, 0, 0, 50) : QColor(255, 255, 255, 40));
        tintPainter.end();
        painter.drawImage(target, tint);
    }
}

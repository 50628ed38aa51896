/*
 * An opaque drawing surface: each paint fills the whole box with its colour and then calls the
 * owner's handler. Because the fill covers every pixel, WA_OpaquePaintEvent lets the widget skip
 * erasing its background.
 */
#include "forms/PaintBox.h"

#include <QPainter>

namespace forms {

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::SetColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void PaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (m_onPaint)
        m_onPaint(painter);
}

} // namespace forms

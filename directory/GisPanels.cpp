/*
 * TGisPanel fills itself with its colour and then hands painting to the owner's OnPaint, or draws
 * a shaded fill when there is none. SetColor also writes that colour into the Window palette.
 * TGisEdit keeps its background colour in the Base palette and emits MouseMoved after each pointer
 * move.
 */
#include "directory/GisPanels.h"

#include "base/DrawRoutines.h"

#include <QPainter>

TGisPanel::TGisPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This puts the default colour into the palette before any SetColor call from the owner.
    SetColor(m_color);
}

void TGisPanel::SetColor(TColor color)
{
    m_color = color;
    // Children that fill their background take the panel's colour.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ToQColor(color));
    setPalette(colors);
    update();
}

void TGisPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_color));
    if (OnPaint)
        OnPaint(*this, painter);
    else
        DrawShadedButton(&painter, TRect{0, 0, width() - 1, height() - 1}, ShadeSteps, m_color);
}

TGisEdit::TGisEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    // With tracking on, moves with no button held also emit MouseMoved.
    setMouseTracking(true);
    setTextMargins(1, 0, 1, 0);
}

void TGisEdit::SetColor(TColor color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQColor(color));
    setPalette(colors);
}

void TGisEdit::mouseMoveEvent(QMouseEvent *event)
{
    QLineEdit::mouseMoveEvent(event);
    Q_EMIT MouseMoved();
}

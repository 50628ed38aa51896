#pragma once

#include "forms/FrameGeometry.h"

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace forms {

// The default caption-bar gradient: a picture 3 pixels wide that is stretched to the caption band's
// height and repeated across the window's width.
QPixmap DefaultTitleGradient();

// Draws a caption button's symbol stretched into `rect`. Maximise shows the restore symbol when
// `restore` is set (the window is maximised).
void PaintCaptionGlyph(QPainter &painter, const QRectF &rect, CaptionButtonKind kind, bool restore);

// The symbol as a transparent square picture of `side` pixels (10 is the design size).
QPixmap CaptionGlyphPicture(CaptionButtonKind kind, bool restore, int side = 10);

} // namespace forms

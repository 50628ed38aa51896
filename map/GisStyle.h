#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

class TGisObject;

// One entry of the project's style table. Objects and layers refer to styles by their index in
// the table; Code is the style code of the database's layers (GPT).
struct TGisStyle
{
    int Code = 0;
    QFont Font;
    QBrush Brush;
    QPen Pen;
};

// The pen, brush and font that map drawing currently uses, and the object being drawn. Styles are
// applied to this state (ApplyStyle, ApplyObjectPen, PrepareObject of the project); the renderer's
// canvas copies it onto its QPainter before each drawing call, so the model can choose the look of
// an object without knowing the paint device.
struct TGisDrawingState
{
    QPen Pen{QColor(0, 0, 0), 1, Qt::SolidLine};
    QBrush Brush{QColor(255, 255, 255), Qt::SolidPattern};
    QFont Font;
    TGisObject *CurrentObject = nullptr;
};

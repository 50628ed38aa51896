#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

// One entry of the project's style table. Objects and layers refer to styles by their index in
// the table; Code is the style code of the database's layers (GPT).
struct TGisStyle
{
    int Code = 0;
    QFont Font;
    QBrush Brush;
    QPen Pen;
};

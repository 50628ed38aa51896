/*
 * Adds the standard styles 1 to GisStandardStyleCount to a project under those codes. Each style
 * takes a pen and brush colour from the shared table through ColourEntryOfStyle, then applies its
 * own changes, and is added as the working record stands at that moment. The record is never reset
 * between styles, so a change carries on until a later style undoes it; the order of the loop
 * therefore matters.
 */
#include "map/GisStandardStyles.h"

#include "map/GisProject.h"
#include "map/GisStyle.h"

#include <QColor>

#include <array>

namespace {

struct ColourPair
{
    QColor pen;
    QColor brush;
};

// The colour table the styles take their pen and brush colours from.
const std::array<ColourPair, 13> &ColourTable()
{
    // Built once, on the first call.
    static const std::array<ColourPair, 13> table{{
        {QColor(0, 0, 0), QColor(255, 255, 255)},
        {QColor(130, 176, 121), QColor(130, 176, 121)},
        {QColor(245, 238, 209), QColor(245, 238, 209)},
        {QColor(224, 224, 224), QColor(224, 224, 224)},
        {QColor(175, 160, 121), QColor(210, 200, 165)},
        {QColor(98, 140, 178), QColor(159, 195, 229)},
        {QColor(200, 200, 208), QColor(255, 255, 255)},
        {QColor(200, 200, 208), QColor(254, 209, 106)},
        {QColor(0, 0, 0), QColor(255, 255, 255)},
        {QColor(0, 0, 0), QColor(255, 255, 255)},
        {QColor(250, 220, 240), QColor(255, 255, 255)},
        {QColor(239, 174, 209), QColor(255, 255, 255)},
        {QColor(206, 201, 6), QColor(206, 201, 6)},
    }};
    return table;
}

// Colour table entry of styles 1 to 15.
constexpr std::array<int, GisStandardStyleCount> ColourEntryOfStyle{4, 5,  1,  3, 2, 8, 6, 7,
                                                                    0, 10, 11, 9, 0, 8, 12};

// Pen colour of styles 6, 13 and 14.
const QColor Lilac(232, 180, 228);

// The changes a style makes to the working record after its colours were set.
void ApplyOwnChanges(int style, TGisStyle &w)
{
    // Style 8, which has no case, keeps the no-brush fill set by style 7 and the 2-pixel pen from
    // style 6. Style 15 puts the fill, width and line style back.
    switch (style) {
    case 6:
        w.Brush.setStyle(Qt::NoBrush);
        w.Pen.setWidth(2);
        w.Pen.setColor(Lilac);
        break;
    case 7:
        w.Brush.setStyle(Qt::NoBrush);
        break;
    case 10:
        w.Brush.setStyle(Qt::NoBrush);
        w.Pen.setStyle(Qt::DotLine);
        break;
    case 11:
        w.Brush.setColor(QColor(254, 209, 106));
        w.Pen.setColor(QColor(0, 128, 0));
        break;
    case 12:
        w.Brush.setStyle(Qt::NoBrush);
        w.Pen.setStyle(Qt::SolidLine);
        break;
    case 13:
        w.Pen.setColor(Lilac);
        w.Brush.setStyle(Qt::NoBrush);
        break;
    case 14:
        w.Brush.setStyle(Qt::NoBrush);
        w.Pen.setWidth(2);
        w.Pen.setStyle(Qt::DashLine);
        w.Pen.setColor(Lilac);
        break;
    case 15:
        w.Brush.setStyle(Qt::SolidPattern);
        w.Pen.setWidth(1);
        w.Pen.setStyle(Qt::SolidLine);
        break;
    default:
        break;
    }
}

} // namespace

void AddStandardStyles(TGisProject &project)
{
    // The working record starts from the default look: black pen, white brush, Arial 12.
    TGisStyle working;
    project.InitStyle(working);

    for (int style = 1; style <= GisStandardStyleCount; ++style) {
        // Style s uses entry ColourEntryOfStyle[s - 1]; for example, style 1 takes entry 4.
        const ColourPair &colours = ColourTable()[static_cast<std::size_t>(ColourEntryOfStyle[style - 1])];
        working.Pen.setColor(colours.pen);
        working.Brush.setColor(colours.brush);
        ApplyOwnChanges(style, working);
        working.Code = style;
        project.AddStyle(working);
    }
}

#pragma once

#include "base/DrawRoutines.h"
#include "directory/GisResultRec.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>

class QPainter;
class TGisObjList;

// How a result row looks: the measuring that fills a row's rectangles and the painting of a row,
// for the result list of the information panel and the list of the selection window.
//
// A row starts with its head, 18 pixel lines with the name. A closed enterprise card with a list
// banner shows the banner below the head (44 lines more); an open card lists its comment, rubrics
// (links), address, phone, fax, e-mail and web site below the head, each part 4 pixels below the
// one above, and ends 12 pixels below its last line.
class TResultRowPainter
{
public:
    static constexpr int HeadHeight = 17;   // head bottom - head top
    static constexpr int BannerHeight = 44; // added to a closed card with a list banner
    static constexpr int PartLeft = 23;     // left edge of the name and of the open card's parts
    static constexpr int PartGap = 4;
    static constexpr int CardEndGap = 6;
    static constexpr int ShadeSteps = 16;
    static inline const QColor SelectedNameColor{220, 59, 50};
    static inline const QColor MarkedNameColor{100, 100, 220};
    static inline const QColor NameColor{100, 100, 100};
    static constexpr TColor SelectedHeadFirst = 0xEBEAF9; // top of the selected head
    static constexpr TColor SelectedHeadLast = 0xFAFAFE;
    static constexpr TColor SeparatorColor = 0x646464;

    // The list banner of an enterprise: the bytes of a Windows bitmap, empty when it has none.
    std::function<QByteArray(int predCode)> BannerInList;

    // Fills the rectangles of row item from the rrtAll top the list gave it.
    void MeasureRow(TGisObjList &list, int item) const;
    // Paints row item on the list's painter.
    void PaintRow(TGisObjList &list, QPainter &painter, int item) const;
    // Makes this painter the list's measuring and painting (it must outlive the list's use of it).
    void Attach(TGisObjList &list) const;

    // The pixel height of one text line in a font (the text height of "Ж").
    static int LineHeight(const QFont &font, const QPaintDevice *device);

private:
    QByteArray Banner(const TGisResultRec &row) const;
};

// Draws the text clipped to the rectangle at its left edge, vertically centred, and moves the
// rectangle's left edge right by the text's width; nothing for an empty rectangle.
void DrawFittedText(QPainter &painter, const QString &text, TRect &rect);

// The row separator at y: white lines at y and y + 2, a grey one at y + 1, from x = 0 to width - 2.
void DrawRowSeparator(QPainter &painter, int y, int width);

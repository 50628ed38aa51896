#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

// The arithmetic of a map print: which scales print, where the square with the map lies on the
// page, how the map keeps its proportions inside it, and the two lines of text.

// The page setup as the print arithmetic takes it: lengths in hundredths of a millimetre.
struct TPrintPageSetup
{
    int MarginLeft = 2500;
    int MarginTop = 2500;
    int MarginRight = 2500;
    int MarginBottom = 2500;
    int PageWidth = 21000; // A4 portrait
    int PageHeight = 29700;
};

// The square of the map in printer pixels (right and bottom are the first pixels outside it) and
// the pixel height of the text lines.
struct TPrintLayout
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int TextHeight = 0;

    int Side() const { return Right - Left; }
    bool operator==(const TPrintLayout &) const = default;
};

// Prints only at detailed scales: the denominator truncated toward zero, divided by 1000 with
// integer division, gives 2 to 8 (1:2000 to 1:8999).
bool IsPrintableScale(double scale);

// The printable rectangle from the margins at the printer's pixels per inch, each value truncated
// toward zero, cut to a square of its shorter side that keeps its top-left corner; the text is 3 mm
// high.
TPrintLayout ComputePrintLayout(const TPrintPageSetup &setup, int pixelsPerInchX, int pixelsPerInchY);

// Where a picture of that size goes in the square: as large as fits with its proportions kept,
// centred. Empty for an empty picture.
QRectF FitIntoSquare(const QSize &picture, const TPrintLayout &layout);

// The title line at the top-left and the footer line at the bottom-right of the square.
QString PrintTitleText();
QString PrintFooterText();

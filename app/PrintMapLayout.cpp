/*
 * Does the arithmetic of a printed map. It decides which scales may print, works out the square of
 * the map in printer pixels from a page setup in hundredths of a millimetre, and places the map's
 * rectangle inside that square. ComputePrintLayout's result feeds FitIntoSquare and the text
 * placement in DrawPrintPage, and the text helpers supply the two lines written on the page.
 */
#include "app/PrintMapLayout.h"

#include "app/ProductInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Hundredths of a millimetre in one inch (25.4 mm × 100), for converting the page setup to pixels.
constexpr double HundredthsPerInch = 2540;
constexpr double MillimetresPerInch = 25.4;
constexpr int TextMillimetres = 3;

// Truncates toward zero and clamps to the int range; NaN and infinities give 0, so the cast never
// gets a value out of range.
int Truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value),
                                       static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

bool IsPrintableScale(double scale)
{
    if (!std::isfinite(scale))
        return false;
    const double truncated = std::trunc(scale);
    // The upper bound keeps the cast to long long in range; negative denominators never print.
    if (truncated < 0 || truncated > 1e9)
        return false;
    // Example: 8999.7 truncates to 8999, and 8999 / 1000 = 8, so it prints; 9000 gives 9 and 1999
    // gives 1, and neither prints.
    const long long thousands = static_cast<long long>(truncated) / 1000;
    return thousands >= 2 && thousands <= 8;
}

TPrintLayout ComputePrintLayout(const TPrintPageSetup &setup, int pixelsPerInchX, int pixelsPerInchY)
{
    const double dx = pixelsPerInchX;
    const double dy = pixelsPerInchY;
    TPrintLayout layout;
    // Example at 600 dpi with the default A4 setup: 2500 / 2540 × 600 = 590.55 gives 590 for Left
    // and Top; Right = 600 × 18500 / 2540 = 4370.08 gives 4370; Bottom = 600 × 27200 / 2540 =
    // 6425.19 gives 6425.
    layout.Left = Truncated(setup.MarginLeft / HundredthsPerInch * dx);
    layout.Top = Truncated(setup.MarginTop / HundredthsPerInch * dy);
    layout.Right = Truncated(dx * (setup.PageWidth - setup.MarginRight) / HundredthsPerInch);
    layout.Bottom = Truncated(dy * (setup.PageHeight - setup.MarginBottom) / HundredthsPerInch);
    // The longer side is cut to the shorter, keeping Left and Top. In the example above the width
    // 3780 is less than the height 5835, so Bottom becomes 590 + 3780 = 4370.
    if (layout.Bottom - layout.Top > layout.Right - layout.Left)
        layout.Bottom = layout.Top + (layout.Right - layout.Left);
    else
        layout.Right = layout.Left + (layout.Bottom - layout.Top);
    // 3 mm at 600 dpi: 600 × 3 / 25.4 = 70.87, truncated to 70 pixels.
    layout.TextHeight = Truncated(dy * TextMillimetres / MillimetresPerInch);
    return layout;
}

QRectF FitIntoSquare(const QSize &picture, const TPrintLayout &layout)
{
    const int side = layout.Side();
    // An empty picture or a square with no positive side gives an empty rectangle, which
    // DrawPrintPage takes as no map to draw.
    if (picture.isEmpty() || side <= 0)
        return QRectF();
    // The longer side of the picture fills the square. An 800×600 picture in a 3780 square gets
    // factor 4.725 and becomes 3780×2835, with (3780 − 2835) / 2 = 472.5 pixels above and below
    // it.
    const double factor = static_cast<double>(side) / std::max(picture.width(), picture.height());
    const double width = picture.width() * factor;
    const double height = picture.height() * factor;
    return QRectF(layout.Left + (side - width) / 2, layout.Top + (side - height) / 2, width, height);
}

QString PrintTitleText()
{
    return QStringLiteral("\"ГИС Верхнеград\" - ") + product::WebAddressShown();
}

QString PrintFooterText()
{
    return QStringLiteral("Электронный справочник \"Ориентир\"");
}

#pragma once

#include "app/PrintMapLayout.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

// Paints the map onto the painter within target (printer pixels).
using TPrintMapDrawer = std::function<void(QPainter &painter, const QRectF &target)>;

// The picture of the map buffer, scaled smoothly into the target.
TPrintMapDrawer MapPictureDrawer(const QImage &picture);

// One printed page: the map (of mapSize pixels on the screen) in the square with its proportions
// kept, the title line with its top-left corner at the square's, and the footer line ending 10
// pixels left of the square's right edge, on its bottom edge; Arial bold, black, the layout's text
// height, no background.
void DrawPrintPage(QPainter &painter, const TPrintLayout &layout, const QSize &mapSize,
                   const TPrintMapDrawer &drawMap);

// The printer's page setup in hundredths of a millimetre (its orientation applied).
TPrintPageSetup PrinterPageSetup(const QPrinter &printer);

// Prints one page on the printer: the layout from its page setup and pixels per inch, then the
// page. False, with a message for the user, when the print job cannot start (no printer, a file
// that cannot be written) or fails.
bool PrintMapPage(QPrinter &printer, const QSize &mapSize, const TPrintMapDrawer &drawMap, QString &error);

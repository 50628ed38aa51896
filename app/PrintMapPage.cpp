/*
 * Puts one map page on a QPrinter. PrintMapPage reads the printer's page layout into a
 * TPrintPageSetup, computes the square at the printer's logical resolution and opens a painter.
 * DrawPrintPage then calls the caller's drawer with the fitted target and writes the title and
 * footer lines. The drawer is either MapPictureDrawer's scaled picture or any other painting
 * function, and it is called once, before PrintMapPage returns. A job that cannot start or ends in
 * error comes back as a message naming the printer or the output file.
 */
#include "app/PrintMapPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

constexpr int FooterGap = 10; // pixels between the footer and the square's right edge

// Millimetres to rounded hundredths: 25.0 gives 2500 and 210.0 gives 21000.
int Hundredths(double millimetres)
{
    return static_cast<int>(std::lround(millimetres * 100));
}

QString PrinterTarget(const QPrinter &printer)
{
    // A set output file name means printing to a file, so the message names the file instead of
    // the printer.
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
}

} // namespace

TPrintMapDrawer MapPictureDrawer(const QImage &picture)
{
    // The picture is captured by value, so the drawer stays usable after the caller's image is
    // gone.
    return [picture](QPainter &painter, const QRectF &target) {
        // save and restore keep the smooth-scaling hint away from the text drawn afterwards.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture);
        painter.restore();
    };
}

void DrawPrintPage(QPainter &painter, const TPrintLayout &layout, const QSize &mapSize,
                   const TPrintMapDrawer &drawMap)
{
    const QRectF target = FitIntoSquare(mapSize, layout);
    // An empty target or an empty drawer skips the map, but the two text lines are still printed.
    if (!target.isEmpty() && drawMap)
        drawMap(painter, target);

    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // setPixelSize needs a positive size, so a zero text height falls back to 1 pixel.
    font.setPixelSize(layout.TextHeight > 0 ? layout.TextHeight : 1);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText takes a baseline, so adding the ascent puts the top of the title line at the
    // square's top edge.
    painter.drawText(layout.Left, layout.Top + metrics.ascent(), PrintTitleText());
    const QString footer = PrintFooterText();
    const int x = layout.Right - metrics.horizontalAdvance(footer) - FooterGap;
    // Bottom is the first pixel row outside the square, so the footer's line box ends just above
    // it.
    const int y = layout.Bottom - metrics.height();
    painter.drawText(x, y + metrics.ascent(), footer);
    painter.restore();
}

TPrintPageSetup PrinterPageSetup(const QPrinter &printer)
{
    const QPageLayout page = printer.pageLayout();
    // fullRect and margins follow the layout's orientation, so a landscape page gives width and
    // height swapped.
    const QRectF paper = page.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    TPrintPageSetup setup;
    setup.MarginLeft = Hundredths(margins.left());
    setup.MarginTop = Hundredths(margins.top());
    setup.MarginRight = Hundredths(margins.right());
    setup.MarginBottom = Hundredths(margins.bottom());
    setup.PageWidth = Hundredths(paper.width());
    setup.PageHeight = Hundredths(paper.height());
    return setup;
}

bool PrintMapPage(QPrinter &printer, const QSize &mapSize, const TPrintMapDrawer &drawMap, QString &error)
{
    // The square is measured from the paper's corner, not from the printable area's.
    printer.setFullPage(true);
    // The layout is read after setFullPage so that the margins count from the paper's corner, and
    // logical DPI matches the painter's coordinates on the printer.
    const TPrintLayout layout =
        ComputePrintLayout(PrinterPageSetup(printer), printer.logicalDpiX(), printer.logicalDpiY());
    QPainter painter;
    // begin fails when the printer cannot be opened or the output file cannot be written.
    if (!painter.begin(&printer)) {
        error = QStringLiteral("Карта не напечатана: не удалось начать печать на \"%1\". Проверьте "
                               "принтер или выберите другой файл.")
                    .arg(PrinterTarget(printer));
        return false;
    }
    DrawPrintPage(painter, layout, mapSize, drawMap);
    // The page is sent when the painter ends; an error at that point shows only in printerState.
    painter.end();
    if (printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("Карта не напечатана: печать на \"%1\" прервана с ошибкой.")
                    .arg(PrinterTarget(printer));
        return false;
    }
    return true;
}

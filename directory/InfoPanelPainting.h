#pragma once

#include "base/DrawRoutines.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

class QPainter;

// The owner-drawn parts of the information panel: the tab strip over the pages, the vertical
// caption strips beside the pages and beside the result list, and the navigation bar's background.
namespace infopanel {

constexpr int kTabCount = 3;
constexpr TColor kTabLineColor = 0x878787;
constexpr TColor kWhite = RgbColor(255, 255, 255);
inline const QColor kShownTabColor{238, 238, 238};
constexpr TColor kRubCaptionColor = 0x4E56E1;   // the pages' caption strip
constexpr TColor kPredsCaptionColor = 0x3D9A1D; // the result list's caption strip
constexpr TColor kNavigationBarColor = 0xE3E3E3;

// "Рубрики", "Транспорт", "Поиск".
const std::array<QString, kTabCount> &TabNames();

// The rectangle of tab i in a strip of width w and height h.
TRect TabRect(int i, int w, int h);

// Draws the tab strip of size w x h in the painter's font with tab `shown` filled.
void TabsPaint(QPainter &painter, int w, int h, int shown);

// "Список" for a list without rows, else "Список " and the kind names joined by ",".
QString ListCaption(const QStringList &kinds);

// A vertical caption strip of size w x h: filled with the colour, the caption turned to read
// upwards, centred, in white, and a white line along its left and right edges.
void PaintCaptionStrip(QPainter &painter, int w, int h, TColor color, const TRotatedFont &font,
                       const QString &caption);

// The colour of pixel line y of the navigation bar of height h.
QColor NavigationBarLineColor(int y, int h, TColor panelColor);
// Draws the navigation bar's background line by line.
void PaintNavigationBar(QPainter &painter, int w, int h, TColor panelColor);

} // namespace infopanel

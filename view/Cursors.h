#pragma once

#include "view/EdgeZone.h"

#include <QCursor>
#include <QString>

// The map's own pointer shapes, kept in a table under fixed numbers.
enum MapCursorNumber : int {
    crLupaPlus = 6,  // "LUPAPLUS": magnifier with a plus, zoom-in tool
    crLupaMinus = 7, // "LUPAMINUS": magnifier with a minus, zoom-out tool
    crRuka = 8,      // "RUKA": open hand, pan tool
    crKulak = 9,     // "KULAK": closed hand, map being dragged
    crScrollN = 10,  // "SCROLLN" .. "SCROLLNW": edge scrolling, clockwise from north
    crScrollNE = 11,
    crScrollE = 12,
    crScrollSE = 13,
    crScrollS = 14,
    crScrollSW = 15,
    crScrollW = 16,
    crScrollNW = 17,
};

constexpr int kFirstMapCursor = crLupaPlus;
constexpr int kLastMapCursor = crScrollNW;
constexpr int kMapCursorSize = 32;

// Draws the cursor pictures and fills the table; later calls do nothing. MapCursor() loads the table
// on first use as well. Needs a running QGuiApplication.
void LoadMapCursors();

// The cursor registered under the number; the default arrow for any other number.
QCursor MapCursor(int number);

// The resource name of a table entry ("LUPAPLUS"), or an empty text.
QString MapCursorName(int number);
// The number of a resource name, or -1.
int MapCursorByName(const QString &name);

// The cursor number of an edge zone; 0 for none.
int EdgeZoneCursorNumber(TEdgeZone zone);

#pragma once

#include <QRect>

// The main window's stored placement: the four keys "MainTop", "MainLeft", "MainWidth" and
// "MainHeight" as integers, -1 for a missing or non-numeric text.
struct TStoredPlacement
{
    int Top = -1;
    int Left = -1;
    int Width = -1;
    int Height = -1;
};

// Reads the four placement keys of the settings file.
TStoredPlacement ReadStoredPlacement();

// Writes the window's top, left, width and height to the four keys, its top and left relative to
// the screen's available area screen: the frame PlaceMainWindow reads them in, so a window that is
// closed and opened again on the same screen keeps its place and size. Throws SettingsError when
// the settings file cannot be written.
void WriteStoredPlacement(const QRect &window, const QRect &screen);

// Where the main window opens. current is its geometry before (design size, default position);
// screen is the screen's available area. Stored values other than -1 replace top, left, width and
// height; a top or left more than half the screen away (either way) becomes 0; a width or height
// that reaches past the right or bottom edge is cut there; finally the top is always 0, so the
// stored top only limits the height. Coordinates are taken relative to the screen's area.
QRect PlaceMainWindow(const QRect &current, const TStoredPlacement &stored, const QRect &screen,
                      const QSize &minimum = QSize(1, 1));

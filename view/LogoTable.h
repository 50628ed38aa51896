#pragma once

#include "map/GisGeometry.h"
#include "view/MapViewLogic.h"

#include <QByteArrayView>
#include <QImage>

#include <vector>

// One logo of the logo table: its code, the enterprise's location and its picture, either its own
// (layout 0) or a tile of the table's atlas (layout 1).
struct TLogoTableEntry
{
    qint32 Code = 0;
    TGisPoint Location; // (first, second) of the head: vertical, horizontal
    QImage Picture;     // layout 0; null in layout 1
    // Layout 1: (0, y, w - 1, y + h - 1), y the sum of the heights of the tiles before it.
    TPixelBox Tile;
};

// Why the reading of a table ended.
enum class TLogoTableEnd {
    Complete,      // every entry was read
    NoTable,       // shorter than its header, or a layout other than 0 and 1
    NegativeCount, // the count of entries is negative
    NegativeCode,  // an entry with a negative code
    ShortRecord,   // a head or a picture runs past the end of the record
    BadPicture,    // a picture, or the atlas, that is not a Windows bitmap
    BadTile,       // a tile of negative size, or tiles too high to stack in one atlas
};

struct TLogoTable
{
    int Layout = -1;
    // The entries read before the reading ended, in table order.
    std::vector<TLogoTableEntry> Entries;
    QImage Atlas; // layout 1, when the reading got that far
    TLogoTableEnd End = TLogoTableEnd::NoTable;
};

// Decodes the logo table (DATA record 1), little-endian. Header of 16 bytes: the layout at 8 (0:
// each entry carries its own picture; 1: one atlas for all), the signed count of entries at 9.
// Layout 0: entries of a 17-byte head (code, first and second map coordinate as signed 32-bit
// integers at 0, 4, 8; the picture's size s at 13) and the s bytes of a BMP. Layout 1: heads of 21
// bytes (code and coordinates as above, tile width at 13 and height at 17), then the atlas, a BMP
// up to the end of the record. Any damage ends the reading; what was read before it stays.
TLogoTable DecodeLogoTable(QByteArrayView record);

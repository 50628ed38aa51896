#pragma once

#include "map/GisGeometry.h"

#include <QString>
#include <QStringList>

#include <array>
#include <random>
#include <stdexcept>

// The view record: one map point in whole map units and one non-zero integer value, kept as five
// scrambled 32-bit integers. The saved last view, the notes, the placemarks and the logo
// placements store their points this way; the text form is "*;" and the five integers, each
// followed by ";".
struct TViewRec
{
    std::array<qint32, 5> K{};

    bool operator==(const TViewRec &) const = default;
};

// Raised when a point is too far out for the record's 32-bit fields.
class TViewRecRangeError : public std::range_error
{
public:
    using std::range_error::range_error;
};

// A value of 0 is replaced by a random one. Encoding the same point twice gives different records.
// Throws TViewRecRangeError when the scrambled coordinates do not fit 32 bits.
TViewRec EncodeViewRec(const TGisPoint &point, qint32 value);
TViewRec EncodeViewRec(const TGisPoint &point, qint32 value, std::mt19937 &random);

// The point, in whole map units.
TGisPoint DecodeViewRec(const TViewRec &rec);
qint32 ViewRecValue(const TViewRec &rec);

// All zero unless the first item is "*"; the next up to five items are the integers (0 for an item
// that is not a number). Items are separated by ";" outside quotes; empty items are dropped.
TViewRec ParseViewRecText(const QString &text);
QString ViewRecText(const TViewRec &rec);

// The items of a record line: split at ";" outside pairs of single or double quotes, empty items
// dropped. The notes and placemark files split their lines the same way.
QStringList SplitViewRecItems(const QString &text);

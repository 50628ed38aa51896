#pragma once

#include "map/GisGeometry.h"
#include "map/GisPointLimits.h"

#include <QString>

#include <stdexcept>

// The hexadecimal point text: a zlib stream (with its header) of 16-byte records, written as
// pairs of hex digits. The first record is a seed; every following record holds one point whose
// two coordinates are XOR-chained crosswise with the record before it.

// Raised when the compressed bytes of a point text cannot be inflated; carries zlib's message.
class TGisCompressionError : public std::runtime_error
{
public:
    explicit TGisCompressionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The longest text that can hold maxPoints points, however its records were compressed.
qsizetype PointsTextLengthLimit(qint64 maxPoints = GisMaxObjectPoints);

// Shaped like a point text of at most maxPoints points: an even run of hex digits, no longer than
// PointsTextLengthLimit(maxPoints), whose first two bytes are a zlib stream header. Cheap; says
// nothing about whether the stream inflates.
bool LooksLikePointsText(const QString &text, qint64 maxPoints = GisMaxObjectPoints);

// Empty array for an empty text, an odd length, a non-hex character or fewer than 16 inflated
// bytes. Throws TGisCompressionError when the bytes are not a valid zlib stream, and
// TGisPointLimitError for a text longer than PointsTextLengthLimit(maxPoints) or one that inflates
// to more than maxPoints points; inflating stops there.
TGisPointArray DecodePointsText(const QString &text, qint64 maxPoints = GisMaxObjectPoints);

// The reverse, for tools and tests: upper-case hex of the compressed records chained from seed.
QString EncodePointsText(const TGisPointArray &points, const TGisPoint &seed = TGisPoint{});

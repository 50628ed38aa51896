#pragma once

#include "map/GisGeometry.h"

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

// Empty array for an empty text, an odd length, a non-hex character or fewer than 16 inflated
// bytes. Throws TGisCompressionError when the bytes are not a valid zlib stream.
TGisPointArray DecodePointsText(const QString &text);

// The reverse, for tools and tests: upper-case hex of the compressed records chained from seed.
QString EncodePointsText(const TGisPointArray &points, const TGisPoint &seed = TGisPoint{});

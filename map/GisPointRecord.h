#pragma once

#include "map/GisBaseRect.h"
#include "map/GisPointLimits.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>

class TGisObject;

// Inflates stored point slices (zlib streams without their two header bytes). One inflater serves
// any number of slices, so a load sets up zlib once.
class TGisSliceInflater
{
public:
    TGisSliceInflater();
    ~TGisSliceInflater();
    TGisSliceInflater(const TGisSliceInflater &) = delete;
    TGisSliceInflater &operator=(const TGisSliceInflater &) = delete;

    // Inflates one slice into out, which is cleared first and keeps its capacity. The header 0x78
    // 0xDA is put in front of the slice. Errors of the inflater are not reported: whatever it
    // delivered before them stays in out. Inflating stops once out holds as many bytes as the
    // record's header says it needs, and at the header itself when its count is above
    // GisMaxObjectPoints, so no slice inflates to more than 9 × GisMaxObjectPoints + 5 bytes.
    void Inflate(const char *slice, std::size_t length, QByteArray &out);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The same with an inflater of its own.
void InflatePointSlice(const char *slice, std::size_t length, QByteArray &out);

// Decodes an inflated point record and adds its points to the object with AddPoint. An area kind
// drops a last point that repeats its first one. Data that ends inside an entry reads the missing
// bytes as zero, so the remaining entries decode to the top-left corner of the base rectangle.
// Returns the number of entries the record declares (0 when it has no points). A record that
// declares more than GisMaxObjectPoints points is refused with TGisPointLimitError, which names the
// object, before any point is added.
qint64 DecodePointRecord(const unsigned char *data, std::size_t size, const TGisBaseRect &base,
                         TGisObject &object);

// The number of entries an inflated record declares: 0 for no points, or the count as stored.
qint64 DeclaredPointCount(const unsigned char *data, std::size_t size);

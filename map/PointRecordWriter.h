#pragma once

#include "map/GisBaseRect.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Writes the compact point encoding of the map's OBJECTS blobs: one point record per object,
// deflated into a slice, and all slices concatenated into the main record's blob.
//
// Record layout (little-endian): a header byte (low nibble 5, bit 4 = 4-byte count), the count,
// then per point a flag byte and the fields A (horizontal) and B (vertical). The flag's bit 1
// makes the offsets count from the bottom-right corner of the base rectangle instead of the
// top-left one, bits 3 and 5 widen A and B to 4 bytes, bit 7 marks absolute coordinates (only
// honoured from the second point on).
class PointRecordWriter
{
public:
    // One stored point in whole map units.
    struct Point
    {
        qint32 vertical = 0;   // northing, grows upwards
        qint32 horizontal = 0; // easting, grows to the right
        friend bool operator==(const Point &, const Point &) = default;
    };

    enum Flag : quint8 {
        FromBottomRight = 0x02,
        WideHorizontal = 0x08,
        WideVertical = 0x20,
        Absolute = 0x80,
    };

    explicit PointRecordWriter(const TGisBaseRect &base);

    const TGisBaseRect &base() const { return m_base; }

    // The uncompressed record. Each point takes the shortest entry among "offsets from top-left",
    // "offsets from bottom-right" and (after the first point) "absolute"; on equal lengths the
    // first of these wins. Throws std::invalid_argument for a point no entry can express.
    QByteArray encodeRecord(const QList<Point> &points) const;

    // The slice as stored: the record deflated by zlib without the two-byte stream header,
    // Adler-32 trailer kept. Empty for no points (a slice of length 0 means "no points").
    QByteArray encodeSlice(const QList<Point> &points) const;

    // zlib-compresses at the best level and drops the two header bytes (0x78 0xDA).
    static QByteArray deflateWithoutHeader(const QByteArray &data);

private:
    TGisBaseRect m_base;
};

// Collects the slices of many objects into the main record's blob.
class PointBlobBuilder
{
public:
    // Where an object's slice lies in the blob: OBJ_MAX_TOP and OBJ_MAX_BOTTOM of its row.
    struct SliceRef
    {
        qint32 offset = 0;
        qint32 length = 0;
    };

    explicit PointBlobBuilder(const TGisBaseRect &base);

    SliceRef addPoints(const QList<PointRecordWriter::Point> &points);
    SliceRef addSlice(const QByteArray &slice);

    const QByteArray &blob() const { return m_blob; }
    const PointRecordWriter &writer() const { return m_writer; }

private:
    PointRecordWriter m_writer;
    QByteArray m_blob;
};

#pragma once

// Writes small map databases for tests and benchmarks: layers, object rows whose points lie in one
// main record's blob (made with PointRecordWriter, or raw slices for layouts it never writes), tags
// and links.

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "map/PointRecordWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace test {

class MapDatabaseBuilder
{
public:
    using Point = PointRecordWriter::Point;

    explicit MapDatabaseBuilder(const TGisBaseRect &base = {100, 900, 500, 300}) : m_blob(base), m_base(base)
    {}

    const TGisBaseRect &base() const { return m_base; }
    const QByteArray &blob() const { return m_blob.blob(); }

    void AddLayer(int code, int pos, int gpt) { m_layers.push_back({code, pos, gpt}); }

    // An object row whose slice holds the points (no points: a slice of length 0).
    void AddObject(int code, int layer, const QList<Point> &points)
    {
        const PointBlobBuilder::SliceRef ref = m_blob.addPoints(points);
        AddObjectRow(code, layer, ref.offset, ref.length);
    }

    // An object row whose slice is the deflated record, written by hand.
    void AddObjectRecord(int code, int layer, const QByteArray &record)
    {
        const PointBlobBuilder::SliceRef ref =
            m_blob.addSlice(PointRecordWriter::deflateWithoutHeader(record));
        AddObjectRow(code, layer, ref.offset, ref.length);
    }

    // Appends raw bytes to the blob; their offset.
    qint32 AddRawSlice(const QByteArray &bytes) { return m_blob.addSlice(bytes).offset; }

    // A row with any offset and length (null layer code when layer is not given).
    void AddObjectRow(int code, std::optional<int> layer, qint64 offset, qint64 length)
    {
        m_objects.push_back({code, layer, offset, length});
    }

    void AddTag(int objCode, int taCode, const QString &value) { m_tags.push_back({objCode, taCode, value}); }
    void AddLink(int type, int from, int to) { m_links.push_back({type, from, to}); }

    // Number of main records written: 1 normally; 0 or 2 for the cases where the blob is not used.
    void SetMainRecordCount(int count) { m_mainRecords = count; }

    // Writes everything in one transaction and commits it.
    void Write(db::Connection &connection) const
    {
        db::Transaction transaction(connection,
                                    {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                     QStringLiteral("nowait"), QStringLiteral("write")});
        db::Query layers(connection, transaction);
        layers.setSql(QStringLiteral("insert into LAYERS (LA_CODE, LA_ID, LA_NAME, POS, GPT) "
                                     "values (:code, :code, :name, :pos, :gpt)"));
        for (const Layer &layer : m_layers) {
            layers.setParam(QStringLiteral("code"), QString::number(layer.code));
            layers.setParam(QStringLiteral("name"), QStringLiteral("layer %1").arg(layer.code));
            layers.setParam(QStringLiteral("pos"), QString::number(layer.pos));
            layers.setParam(QStringLiteral("gpt"), QString::number(layer.gpt));
            layers.exec();
        }

        db::Query main(connection, transaction);
        main.setSql(QStringLiteral(
            "insert into OBJECTS (OBJ_CODE, OBJ_POINTS, LA_CODE) values (:code, :points, null)"));
        for (int i = 0; i < m_mainRecords; ++i) {
            main.setParam(QStringLiteral("code"), QString::number(-1 - i));
            main.param(QStringLiteral("points")).setBytes(m_blob.blob());
            main.exec();
        }

        // Every object carries the base rectangle as its own, so the base comes out as given.
        db::Query objects(connection, transaction);
        objects.setSql(QStringLiteral("insert into OBJECTS (OBJ_CODE, LA_CODE, OBJ_MIN_TOP, OBJ_MIN_LEFT, "
                                      "OBJ_MIN_BOTTOM, OBJ_MIN_RIGHT, "
                                      "OBJ_MAX_TOP, OBJ_MAX_BOTTOM) values (:code, :layer, :top, :left, "
                                      ":bottom, :right, :offset, :length)"));
        objects.setParam(QStringLiteral("top"), QString::number(m_base.Top));
        objects.setParam(QStringLiteral("left"), QString::number(m_base.Left));
        objects.setParam(QStringLiteral("bottom"), QString::number(m_base.Bottom));
        objects.setParam(QStringLiteral("right"), QString::number(m_base.Right));
        for (const ObjectRow &row : m_objects) {
            objects.setParam(QStringLiteral("code"), QString::number(row.code));
            if (row.layer)
                objects.setParam(QStringLiteral("layer"), QString::number(*row.layer));
            else
                objects.setParamNull(QStringLiteral("layer"));
            objects.setParam(QStringLiteral("offset"), QString::number(row.offset));
            objects.setParam(QStringLiteral("length"), QString::number(row.length));
            objects.exec();
        }

        db::Query tags(connection, transaction);
        tags.setSql(
            QStringLiteral("insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (:obj, :ta, :value)"));
        for (const Tag &tag : m_tags) {
            tags.setParam(QStringLiteral("obj"), QString::number(tag.objCode));
            tags.setParam(QStringLiteral("ta"), QString::number(tag.taCode));
            tags.setParam(QStringLiteral("value"), tag.value);
            tags.exec();
        }

        db::Query links(connection, transaction);
        links.setSql(QStringLiteral(
            "insert into OBJ_LINKS (OBL_TYPE, OBJ_CODE_1, OBJ_CODE_2) values (:type, :a, :b)"));
        for (const Link &link : m_links) {
            links.setParam(QStringLiteral("type"), QString::number(link.type));
            links.setParam(QStringLiteral("a"), QString::number(link.from));
            links.setParam(QStringLiteral("b"), QString::number(link.to));
            links.exec();
        }
        transaction.commit();
    }

private:
    struct Layer
    {
        int code;
        int pos;
        int gpt;
    };
    struct ObjectRow
    {
        int code;
        std::optional<int> layer;
        qint64 offset;
        qint64 length;
    };
    struct Tag
    {
        int objCode;
        int taCode;
        QString value;
    };
    struct Link
    {
        int type;
        int from;
        int to;
    };

    PointBlobBuilder m_blob;
    TGisBaseRect m_base;
    int m_mainRecords = 1;
    std::vector<Layer> m_layers;
    std::vector<ObjectRow> m_objects;
    std::vector<Tag> m_tags;
    std::vector<Link> m_links;
};

} // namespace test

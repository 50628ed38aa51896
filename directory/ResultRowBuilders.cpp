/*
 * Turns open query rows and found map objects into result-list records. The query builders look up
 * their columns once by name through ColumnOf and FieldAt, so a column the query lacks reads as an
 * empty field instead of failing. FetchAll leaves the query on its first row before each loop.
 * Enterprise rows also reopen the data module's shared rubric query once per row. Map-object rows
 * are named from the layer code and from Russian tags read through the project's tag reader.
 */
#include "directory/ResultRowBuilders.h"

#include "db/Query.h"
#include "directory/TDM.h"
#include "map/GisObject.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/TransInfo.h"

namespace {

// Index of the first column of that name (any case); -1 when the query has none.
int ColumnOf(const db::Query &query, const QString &name)
{
    const QStringList names = query.fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

db::Field FieldAt(const db::Query &query, int column)
{
    // A missing column (−1) gives a default-constructed field instead of indexing the query.
    return column < 0 ? db::Field() : query.field(column);
}

// Fetches every row, so that the row count is known, and stands on the first one.
bool FetchAll(db::Query &query)
{
    if (!query.isActive())
        return false;
    // Stepping to the last row first makes recordCount complete for the reserve calls. first()
    // then fails on an empty result, and that empty result gives no rows.
    query.last();
    return query.first();
}

// A name pair of a street or stop query; the other columns by name.
TGisResultArray BuildNamedRows(db::Query &query, quint8 kind)
{
    TGisResultArray rows;
    if (!FetchAll(query))
        return rows;
    const int objCode = ColumnOf(query, QStringLiteral("obj_code"));
    const int value = ColumnOf(query, QStringLiteral("ta_value"));
    const int valueRu = ColumnOf(query, QStringLiteral("ta_value_ru"));
    rows.reserve(static_cast<std::size_t>(query.recordCount()));
    // The loop condition starts as true because FetchAll already stands on the first row; next()
    // ends the loop after the last one.
    for (bool more = true; more; more = query.next()) {
        TGisResultRec row;
        row.Kind = kind;
        row.ObjCode = static_cast<int>(FieldAt(query, objCode).asInt());
        row.Name = StreetRowName(FieldAt(query, value).asString(), FieldAt(query, valueRu).asString());
        rows.push_back(std::move(row));
    }
    return rows;
}

bool BlobNotEmpty(const db::Field &field)
{
    // isValid is checked first, so a field from an absent column counts as having no blob.
    return field.isValid() && !field.isNull() && !field.asBytes().isEmpty();
}

std::vector<PredRubRec> ReadRubrics(TDM &dm, int predCode)
{
    db::Query &rubs = dm.ibqPRubs;
    // ibqPRubs is a single query shared by every enterprise row. It is closed, given the new code
    // and reopened for each call, which runs while the caller's query is still being iterated. For
    // that reason, the caller's query must be a different query object.
    rubs.close();
    rubs.param(QStringLiteral("gis_pred_code")).setInt(predCode);
    rubs.open();
    std::vector<PredRubRec> result;
    const int code = ColumnOf(rubs, QStringLiteral("rub_code"));
    const int name = ColumnOf(rubs, QStringLiteral("rub_name"));
    // A rubric query with no rows yields an empty vector, because first() returns false.
    for (bool more = rubs.first(); more; more = rubs.next())
        result.push_back({static_cast<int>(FieldAt(rubs, code).asInt()), FieldAt(rubs, name).asString()});
    return result;
}

// A tag of a map object in Russian (language 1); empty without a tag reader.
QString RussianTag(const TGisObject &object, int tagCode)
{
    // A missing project or tag reader gives an empty string rather than a failure.
    TGisTagReader *reader = object.Project() ? object.Project()->TagReader() : nullptr;
    return reader ? reader->ReadTag(object.Code(), tagCode, 0, 1) : QString();
}

QString StopName(const TGisObject &object)
{
    // Objects that are TGisOst use their own name. Any other object falls back from tag 21 to tag
    // 15 when tag 21 is empty.
    if (const auto *stop = dynamic_cast<const TGisOst *>(&object))
        return stop->GetName();
    const QString russian = RussianTag(object, 21);
    return russian.isEmpty() ? RussianTag(object, 15) : russian;
}

} // namespace

QString StreetRowName(const QString &taValue, const QString &taValueRu)
{
    // Examples: ("A", "") gives "A"; ("", "") gives "б/н"; ("A", "B") gives "B (A)".
    const QString u = taValue.isEmpty() ? QStringLiteral("б/н") : taValue;
    const QString r = taValueRu.isEmpty() ? u : taValueRu;
    return u == r ? r : r + QStringLiteral(" (") + u + u')';
}

TGisResultArray BuildPredRows(db::Query &query, TDM &dm)
{
    TGisResultArray rows;
    if (!FetchAll(query))
        return rows;
    const int predCode = ColumnOf(query, QStringLiteral("gis_pred_code"));
    const int name = ColumnOf(query, QStringLiteral("pred_name"));
    const int address = ColumnOf(query, QStringLiteral("address"));
    const int comment = ColumnOf(query, QStringLiteral("comment_in_list"));
    const int marked = ColumnOf(query, QStringLiteral("mark_in_list"));
    const int info = ColumnOf(query, QStringLiteral("info"));
    const int foto = ColumnOf(query, QStringLiteral("foto"));
    const int domCode = ColumnOf(query, QStringLiteral("dom_code"));
    rows.reserve(static_cast<std::size_t>(query.recordCount()));
    for (bool more = true; more; more = query.next()) {
        TGisResultRec row;
        row.Kind = rkPred;
        row.Name = FieldAt(query, name).asString();
        row.PredCode = static_cast<int>(FieldAt(query, predCode).asInt());
        row.Address = FieldAt(query, address).asString();
        row.Comment = FieldAt(query, comment).asString();
        row.Marked = FieldAt(query, marked).asInt() != 0;
        row.HasInfo = BlobNotEmpty(FieldAt(query, info));
        row.HasFoto = BlobNotEmpty(FieldAt(query, foto));
        row.ObjCode = static_cast<int>(FieldAt(query, domCode).asInt());
        dm.ContactOf(row);
        // The rubric query takes row.PredCode as its parameter, so PredCode must be set before
        // this call.
        row.Rubs = ReadRubrics(dm, row.PredCode);
        rows.push_back(std::move(row));
    }
    return rows;
}

TGisResultArray BuildStreetRows(db::Query &query)
{
    return BuildNamedRows(query, rkUlica);
}

TGisResultArray BuildOstRows(db::Query &query)
{
    return BuildNamedRows(query, rkOst);
}

TGisResultArray BuildDomRows(db::Query &query)
{
    TGisResultArray rows;
    if (!FetchAll(query))
        return rows;
    const int objCode = ColumnOf(query, QStringLiteral("obj_code"));
    const int address = ColumnOf(query, QStringLiteral("full_adress"));
    rows.reserve(static_cast<std::size_t>(query.recordCount()));
    for (bool more = true; more; more = query.next()) {
        TGisResultRec row;
        row.Kind = rkDom;
        row.ObjCode = static_cast<int>(FieldAt(query, objCode).asInt());
        row.Name = FieldAt(query, address).asString();
        rows.push_back(std::move(row));
    }
    return rows;
}

TGisResultRec SelectionRow(const TGisObject &object, bool diagnosticLabels)
{
    TGisResultRec row;
    const int layer = object.LayerCode();
    // Each branch sets Kind and Name. A layer outside these cases returns the default row before
    // ObjCode and LayerCode are set, and BuildSelectionRows drops that row by its Kind.
    if (layer == 19) {
        row.Kind = rkRaj;
        row.Name = RussianTag(object, 21) + QStringLiteral(" район");
    } else if (layer >= 30 && layer <= 33) {
        row.Kind = rkDom;
        row.Name = QStringLiteral("Здание ") + RussianTag(object, 13);
        const QString house = RussianTag(object, 12);
        if (!house.isEmpty())
            row.Name += QStringLiteral(", ") + house;
        row.Name += QString(52, u' ') + QString::number(object.Code());
    } else if (layer == 36) {
        row.Kind = rkMarsh;
        row.Name = RussianTag(object, 19) + QStringLiteral(" № ") + RussianTag(object, 18);
    } else if (layer == 37) {
        row.Kind = rkOst;
        row.Name = QStringLiteral("Остановка \"") + StopName(object) + u'"';
    } else {
        return row;
    }
    if (diagnosticLabels) {
        // leftJustified pads but never cuts, so a name of 60 or more characters stays as it is.
        // For example, a 10-character name becomes 60 characters, followed by "(30:1234)".
        if (row.Name.size() < 60)
            row.Name = row.Name.leftJustified(60, u' ');
        row.Name += QStringLiteral("(%1:%2)").arg(layer).arg(object.Code());
    }
    row.ObjCode = object.Code();
    row.LayerCode = layer;
    return row;
}

TGisResultArray BuildSelectionRows(const std::vector<TGisObject *> &objects, bool diagnosticLabels)
{
    TGisResultArray rows;
    for (const TGisObject *object : objects) {
        // Null object pointers are skipped rather than dereferenced.
        if (!object)
            continue;
        TGisResultRec row = SelectionRow(*object, diagnosticLabels);
        if (row.Kind != rkNone)
            rows.push_back(std::move(row));
    }
    return rows;
}

TGisResultArray BuildRouteStopRows(const TTransInfo &transport, int routeIndex)
{
    TGisResultArray rows;
    const MarshRec *route = transport.GetMarsh(routeIndex);
    // Both an index that names no route and a route entry without a map object give no rows.
    if (!route || !route->Marsh)
        return rows;
    for (const int stopIndex : route->OstIdx) {
        const OstRec *stop = transport.GetOst(stopIndex);
        // Stop indexes that name no stop object are skipped, so a route can produce fewer rows
        // than its OstIdx entries.
        if (!stop || !stop->Ost)
            continue;
        TGisResultRec row;
        row.Kind = rkOst;
        row.Name = stop->Ost->GetName();
        row.ObjCode = stop->Ost->Code();
        row.LayerCode = stop->Ost->LayerCode();
        row.ExtraObjs = {route->Marsh->Code()};
        rows.push_back(std::move(row));
    }
    return rows;
}

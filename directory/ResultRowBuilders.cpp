#include "directory/ResultRowBuilders.h"

#include "db/Query.h"
#include "directory/TDM.h"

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
    return column < 0 ? db::Field() : query.field(column);
}

// Fetches every row, so that the row count is known, and stands on the first one.
bool FetchAll(db::Query &query)
{
    if (!query.isActive())
        return false;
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
    return field.isValid() && !field.isNull() && !field.asBytes().isEmpty();
}

std::vector<PredRubRec> ReadRubrics(TDM &dm, int predCode)
{
    db::Query &rubs = dm.ibqPRubs;
    rubs.close();
    rubs.param(QStringLiteral("gis_pred_code")).setInt(predCode);
    rubs.open();
    std::vector<PredRubRec> result;
    const int code = ColumnOf(rubs, QStringLiteral("rub_code"));
    const int name = ColumnOf(rubs, QStringLiteral("rub_name"));
    for (bool more = rubs.first(); more; more = rubs.next())
        result.push_back({static_cast<int>(FieldAt(rubs, code).asInt()), FieldAt(rubs, name).asString()});
    return result;
}

} // namespace

QString StreetRowName(const QString &taValue, const QString &taValueRu)
{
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

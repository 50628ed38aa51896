#pragma once

#include "directory/GisResultRec.h"

#include <QString>

namespace db {
class Query;
}
class TDM;

// Rows of the result list made from an open query. Each builder moves the query to its last and
// back to its first row (so every row is fetched), then makes one row per query row in the query's
// order. A query that is not open gives no rows. The rows copy every text, so they stay valid after
// the query is closed or reopened.

// Enterprise rows (rkPred) of ibqPSrch, ibqRPreds, ibqStList or ibqPByDSrch: name, code, printable
// address, comment, marked flag, whether an article and a photo exist, the building (DOM_CODE) as
// the row's object, the contacts of the contacts table and the enterprise's rubrics (ibqPRubs, by
// rubric name, then position).
TGisResultArray BuildPredRows(db::Query &query, TDM &dm);

// Street and self-named place rows (rkUlica) of ibqUSrch, named by StreetRowName.
TGisResultArray BuildStreetRows(db::Query &query);

// Stop rows (rkOst) of ibqOstSrch, named by StreetRowName.
TGisResultArray BuildOstRows(db::Query &query);

// House rows (rkDom) of ibqDSrch, named by the house's full address.
TGisResultArray BuildDomRows(db::Query &query);

// The name of a street or stop row from its two name values: U is the first value ("б/н" when
// empty), R the Russian value (U when empty); R, followed by " (" U ")" when the two differ.
QString StreetRowName(const QString &taValue, const QString &taValueRu);

#pragma once

#include "directory/GisResultRec.h"

#include <QString>

#include <vector>

namespace db {
class Query;
}
class TDM;
class TGisObject;
class TTransInfo;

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

// Rows made from map objects rather than queries.

// The row of a found map object (the selection list), by its layer, with the object's code and
// layer; tags are read in Russian through the project's tag reader:
// - 19, a district (rkRaj): tag 21 + " район";
// - 30-33, a building (rkDom): "Здание " + tag 13, then ", " + tag 12 when there is one, then 52
//   spaces and the object code;
// - 36, a route (rkMarsh): tag 19 + " № " + tag 18;
// - 37, a stop (rkOst): Остановка "name".
// Objects of other layers give no row (Kind rkNone). With diagnosticLabels a name shorter than 60
// characters is padded with blanks to 60, and "(layer:code)" follows.
TGisResultRec SelectionRow(const TGisObject &object, bool diagnosticLabels = false);

// The rows of the found objects in their order; objects of other layers are left out.
TGisResultArray BuildSelectionRows(const std::vector<TGisObject *> &objects, bool diagnosticLabels = false);

// The stops of one route of the transport index in route order (rkOst, named by the stop's name),
// each carrying the route as its extra object, so that showing a stop highlights the route too. An
// index that names no route gives no rows.
TGisResultArray BuildRouteStopRows(const TTransInfo &transport, int routeIndex);

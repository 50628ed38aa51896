/*
 * Builds one JSON line per route: its code, its kind name found by KindIndex, its number text and
 * the codes of its stops in OstIdx order.
 */
#include "CliRouteLine.h"

#include "CliJson.h"
#include "map/GisObjectKinds.h"
#include "map/TransInfo.h"

QByteArray RouteJsonLine(const TTransInfo &transport, const MarshRec &route)
{
    QByteArray line = "{\"route\":" + JsonNumber(route.Marsh->Code());
    line += ",\"kind\":" + JsonString(transport.Kinds.value(route.KindIndex));
    line += ",\"number\":" + JsonString(route.Marsh->GetNumberText());
    line += ",\"stops\":[";
    bool first = true;
    for (int stop : route.OstIdx) {
        const OstRec *record = transport.GetOst(stop);
        // Indices without a stop record or stop object are skipped, so the list can be shorter
        // than OstIdx.
        if (!record || !record->Ost)
            continue;
        if (!first)
            line += ',';
        first = false;
        line += JsonNumber(record->Ost->Code());
    }
    line += "]}";
    return line;
}

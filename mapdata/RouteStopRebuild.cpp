/*
 * Rebuilds the route-to-stop links from the map geometry. It first keeps a copy of every route's
 * stop indices, then lets the transport index match stops to routes and rewrites all type-1 links
 * under ibtGisW. The write transaction is committed first and then the read one. On any
 * std::exception it cancels the pending row, rolls the write transaction back while it is still
 * active, gives the routes their copied stop lists again, logs the error and rethrows it.
 */
#include "mapdata/RouteStopRebuild.h"

#include "base/StartupLog.h"
#include "db/DbError.h"
#include "map/GisObjectKinds.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/TData.h"

#include <exception>
#include <vector>

namespace {

// Used both for the delete of all links and for each route's link selection, so the rows written
// match the rows deleted.
constexpr int RouteStopLink = 1;

// A db::Error gives its own message; any other exception gives its what() text read as UTF-8.
QString ErrorText(const std::exception &error)
{
    if (const auto *database = dynamic_cast<const db::Error *>(&error))
        return database->message();
    return QString::fromUtf8(error.what());
}

// Does not commit; the caller commits once after every route is written. A route counts even when
// it has no stops. A stop index that resolves to no stop, or to a stop without an object, is
// passed over and not counted.
TRouteStopRebuild WriteLinks(TData &data, const TTransInfo &transport)
{
    TRouteStopRebuild written;
    data.ibqAllLinDel.param(QStringLiteral("obl_type")).setInt(RouteStopLink);
    data.ibqAllLinDel.exec();
    for (const MarshRec &route : transport.Marshes) {
        if (!route.Marsh)
            continue;
        // Selecting the route's links sets OBJ_CODE_1 and OBL_TYPE as ibqLin's parameters, which
        // AllAfterInsert copies into each appended row.
        data.OpenLinks(route.Marsh->Code(), RouteStopLink);
        for (const int stopIndex : route.OstIdx) {
            const OstRec *stop = transport.GetOst(stopIndex);
            if (!stop || !stop->Ost)
                continue;
            data.ibqLin.append();
            data.AllAfterInsert(data.ibqLin);
            data.ibqLin.setFieldValue(QStringLiteral("OBJ_CODE_2"), stop->Ost->Code());
            data.ibqLin.post();
            ++written.Links;
        }
        ++written.Routes;
    }
    return written;
}

} // namespace

TRouteStopRebuild RebuildRouteStops(TGisProject *project, TData &data, TTransInfo &transport)
{
    if (!project)
        return {};
    AddStartupLogLine(QStringLiteral("Перестроение связей маршрутов и остановок ..."));

    // The copy is kept by position, so the restore below pairs route i with copy i up to the
    // shorter of the two lists.
    std::vector<std::vector<int>> former;
    former.reserve(transport.Marshes.size());
    for (const MarshRec &route : transport.Marshes)
        former.push_back(route.OstIdx);

    try {
        transport.MatchRouteStops(*project);
        // The deletion and the inserts are one transaction: a failure between them must not leave
        // the routes with part of their links or none.
        const TRouteStopRebuild written = WriteLinks(data, transport);
        data.ibtGisW.commit();
        // Committing the read transaction lets later reads in it see the new rows.
        if (data.ibtGis.isActive())
            data.ibtGis.commit();
        AddStartupLogLine(QStringLiteral("Связи маршрутов и остановок: маршрутов %1, связей %2")
                              .arg(written.Routes)
                              .arg(written.Links));
        return written;
    } catch (const std::exception &error) {
        // Drops a row that was appended but not posted, so it cannot be posted later by accident.
        data.ibqLin.cancel();
        if (data.ibtGisW.isActive()) {
            try {
                data.ibtGisW.rollback();
            } catch (const std::exception &) {
                // The connection is gone; the engine drops the transaction with it.
            }
        }
        for (std::size_t i = 0; i < former.size() && i < transport.Marshes.size(); ++i)
            transport.Marshes[i].OstIdx = former[i];
        AddStartupLogLine(QStringLiteral("Связи маршрутов и остановок не изменены: ") + ErrorText(error));
        throw;
    }
}

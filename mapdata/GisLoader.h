#pragma once

#include <QtGlobal>

class TData;
class TGisProject;
class TTransInfo;

// Reads the whole map of the open map database into an empty project: the 15 standard styles, one
// object per object row with its points decoded from the main record's point blob, routes and
// stops registered with the transport index (which is emptied first), and the route stop lists.
// Returns at once when a load is already running or there is no project. Database errors, a
// point slice that lies outside the point blob, and a record that declares more points than one
// object or the whole map may hold (GisMaxObjectPoints, GisMaxMapPoints) end the load with an
// exception (db::Error, std::runtime_error or TGisPointLimitError, naming the object); the objects
// read until then stay in the project, which keeps only the slots it filled. The abort request ends
// the load after the current row.
void LoadMap(TGisProject *project, TData &data, TTransInfo &transport);
// The same with the process-wide map data module and transport index. Throws std::runtime_error
// when no map data module exists.
void LoadMap(TGisProject *project);

// Fills every route's stop list of the index from the route-to-stop links of the database, in the
// order the link query returns them; links to stops that are not loaded are skipped.
void LinkRouteStops(TGisProject *project, TData &data, TTransInfo &transport);
void LinkRouteStops(TGisProject *project);

// A load is running.
bool MapLoading();
// Start and end of the last load, in milliseconds since the epoch (0 before the first load; the end
// is 0 while a load runs).
qint64 MapLoadStartMs();
qint64 MapLoadEndMs();

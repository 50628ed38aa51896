#pragma once

class TData;
class TGisProject;
class TTransInfo;

struct TRouteStopRebuild
{
    int Routes = 0; // routes whose links were written
    int Links = 0;  // link rows written
};

// Recomputes every route's stops from the geometry (TTransInfo::MatchRouteStops) and writes them
// back as the route-to-stop links (type 1) of the map database: the old links are deleted and one
// row per stop is inserted in route order, all in the write transaction ibtGisW, committed once at
// the end; then the read transaction is committed so that later reads see the new rows. Adds its
// lines to the start-up log.
//
// A failure part-way rolls the write transaction back, so the database keeps the links it had, and
// gives the routes their former stop lists again; the error is passed on. Nothing happens without
// a project.
TRouteStopRebuild RebuildRouteStops(TGisProject *project, TData &data, TTransInfo &transport);

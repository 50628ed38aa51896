#pragma once

#include "db/Connection.h"
#include "db/Transaction.h"

// The map data module: the connection to the map database and its two transactions. One instance
// lives from start-up to exit.
class TData
{
public:
    TData();
    ~TData();
    TData(const TData &) = delete;
    TData &operator=(const TData &) = delete;

    // The process-wide instance, or null before start-up made one.
    static TData *instance();

    // Opens ibdGis; ibdGisBeforeConnect fills the parameters first. Throws db::Error.
    void Connect();

    // Fills user, password or login prompt and database name from the settings file.
    void ibdGisBeforeConnect(db::Connection &connection);

    db::Connection ibdGis;
    db::Transaction ibtGis;  // reading and the link queries
    db::Transaction ibtGisW; // deleting and inserting links
};

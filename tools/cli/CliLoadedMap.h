#pragma once

#include "map/GisProject.h"
#include "mapdata/TData.h"

#include <QString>

struct CliArguments;

// The map of the database, loaded the way the program loads it, for commands that read it.
class CliLoadedMap
{
public:
    CliLoadedMap();
    // Empties the transport index, which refers to the project's objects.
    ~CliLoadedMap();
    CliLoadedMap(const CliLoadedMap &) = delete;
    CliLoadedMap &operator=(const CliLoadedMap &) = delete;

    // Opens the database of the arguments and loads the whole map. Prints why it failed and
    // answers the exit status: CliStatus::Ok, NoDatabase or Failed.
    int Load(const CliArguments &arguments);

    TGisProject &Project() { return m_project; }
    TData &Data() { return m_data; }

private:
    TData m_data;
    TGisProject m_project;
};

#pragma once

// The small demo city, written once per test process into a temporary folder, and loading it
// into a project the way the program does.

#include "db/Connection.h"
#include "map/GisProject.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"
#include "mapdata/TData.h"
#include "tests/support/TempDatabase.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test {

inline QString SmallDemoCityFile()
{
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString name = folder.filePath(QStringLiteral("small.fdb"));
        TempDatabase::CopySchemaDatabaseTo(name);
        db::Connection connection;
        ConnectTo(name)(connection);
        connection.open();
        gencity::DatabaseWriter(gencity::generateCity(gencity::CitySize::Small, 1)).write(connection);
        connection.close();
        return name;
    }();
    return file;
}

// A database's map in a project, with the connection its names are read through.
struct LoadedDemoMap
{
    explicit LoadedDemoMap(const QString &file)
    {
        data.ibdGis.setBeforeConnect(ConnectTo(file));
        data.Connect();
        project.SetTagReader(&data);
        LoadMap(&project, data, transport);
    }
    ~LoadedDemoMap() { transport.Clear(); }

    TData data;
    TTransInfo transport;
    TGisProject project;
};

} // namespace test

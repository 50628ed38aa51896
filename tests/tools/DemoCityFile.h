#pragma once

// The small demo city, written once per test process into a temporary folder, and loading it
// into a project the way the program does.

#include "db/Connection.h"
#include "mapdata/GisLoader.h"
#include "map/GisProject.h"
#include "mapdata/TData.h"
#include "map/TransInfo.h"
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
        connection.setDatabaseName(name);
        connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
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
        data.ibdGis.setBeforeConnect([file](db::Connection &connection) {
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setDatabaseName(file);
        });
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

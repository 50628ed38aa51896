#pragma once

#include "tools/gencity/CityModel.h"

#include <QString>

#include <functional>

namespace db {
class Connection;
}

namespace gencity {

// Writes a city model into a database: either a new file with the schema, or an open connection
// to a database that has the schema and no data yet. Everything goes in one transaction; an error
// leaves nothing half written in the database (and no new file behind).
class DatabaseWriter
{
public:
    using Progress = std::function<void(const QString &step)>;

    explicit DatabaseWriter(const CityModel &model);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Creates the file (which must not exist) with the schema and the city.
    void writeNewFile(const QString &fileName);
    // Writes the city under out + ".part" and then renames it to out, replacing a file there, so
    // that an interrupted run leaves nothing that looks complete. An empty text on success, else
    // what failed; errors of the writing itself propagate, with the partial file removed.
    QString writeFileReplacing(const QString &out);
    void write(db::Connection &connection);

    // The base rectangle of the point encoding: the bounding box of every object's points, as
    // the database's procedure computes it from the rows' rectangles.
    static TGisBaseRect baseRect(const CityModel &model);

private:
    void step(const QString &text) const;
    void writeRows(db::Connection &connection);

    const CityModel &m_model;
    Progress m_progress;
    int m_linkCount = 0;
};

} // namespace gencity

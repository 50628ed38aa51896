/*
 * Owns the database data and the map project for commands that read the map. Load opens the
 * database and fills the project and the shared transport index. The destructor empties that index
 * again.
 */
#include "CliLoadedMap.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "db/DbError.h"
#include "map/TransInfo.h"
#include "mapdata/GisLoader.h"

#include <exception>

CliLoadedMap::CliLoadedMap()
{
    // m_data is declared before m_project, so it already exists when the project is given its
    // address as tag reader.
    m_project.SetTagReader(&m_data);
}

CliLoadedMap::~CliLoadedMap()
{
    TTransInfo::Instance().Clear();
}

int CliLoadedMap::Load(const CliArguments &arguments)
{
    if (const int status = OpenMapDatabase(m_data, arguments); status != CliStatus::Ok)
        return status;
    QString error;
    try {
        // The exceptions are caught here so that a failed load becomes an exit status with a
        // printed message.
        LoadMap(&m_project, m_data, TTransInfo::Instance());
    } catch (const db::Error &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        return CliStatus::Ok;
    CliPrintError(QStringLiteral("orientir-cli: cannot load the map: %1").arg(error));
    return CliStatus::Failed;
}

// orientir-cli list (--rubric CODE | --building OBJ_CODE | --start) [--db FILE]: prints the
// enterprise rows of one rubric, of one building or of the start list, as the result list shows
// them, one JSON line each.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliOptions.h"
#include "CliResultRows.h"
#include "directory/ResultRowBuilders.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"

#include <optional>

namespace {

// Trims before parsing, so " 42 " gives 42, while "4a" or an empty text give no value.
std::optional<int> Code(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int RunList(const CliArguments &arguments)
{
    const std::optional<QString> rubric = arguments.option(QStringLiteral("--rubric"));
    const std::optional<QString> building = arguments.option(QStringLiteral("--building"));
    const bool start = arguments.option(QStringLiteral("--start")).has_value();
    // Exactly one of the three options must be given. Any leftover words are refused as well.
    if (int(rubric.has_value()) + int(building.has_value()) + int(start) != 1 || !arguments.words.isEmpty()) {
        CliPrintError(
            QStringLiteral("orientir-cli list: give one of --rubric CODE, --building OBJ_CODE, --start"));
        return CliStatus::BadUsage;
    }
    // --start needs no code, so it gets 0, which the start branch never reads.
    const std::optional<int> code = rubric     ? Code(*rubric)
                                    : building ? Code(*building)
                                               : std::optional<int>(0);
    if (!code) {
        // Only reachable for --rubric or --building, since --start always has a code.
        CliPrintError(
            QStringLiteral("orientir-cli list: %1 is not a whole number").arg(rubric ? *rubric : *building));
        return CliStatus::BadUsage;
    }

    // Each branch fills rows from a different query. The start-list query is opened and closed
    // here, around the row building.
    return RunWithDirectory(arguments, [&](TData &data, TDM &dm) {
        TGisResultArray rows;
        if (rubric) {
            dm.OpenRubricPreds(*code);
            rows = BuildPredRows(dm.ibqRPreds, dm);
        } else if (building) {
            data.OpenPredsByDom(*code);
            rows = BuildPredRows(data.ibqPByDSrch, dm);
        } else {
            dm.ibqStList.open();
            rows = BuildPredRows(dm.ibqStList, dm);
            dm.ibqStList.close();
        }
        // One JSON line is printed per row, in the order the rows were built.
        for (const TGisResultRec &row : rows)
            WriteJsonLine(ResultRowLine(row));
    });
}

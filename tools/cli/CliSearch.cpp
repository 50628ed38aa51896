// orientir-cli search --mode street|house|name|address|rubric|stop [--house TEXT] [--db FILE] TEXT:
// runs one search of the search page and prints the rows the result list would show, in its order,
// one JSON line each; the rubric mode prints the top rubrics of the filtered rubric list instead.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliOptions.h"
#include "CliResultRows.h"
#include "directory/SearchModes.h"

#include <array>
#include <optional>

namespace {

std::optional<TSearchMode> ModeNamed(const QString &name)
{
    struct Named
    {
        const char16_t *name;
        TSearchMode mode;
    };
    static constexpr std::array<Named, 6> modes{{
        {u"street", TSearchMode::Street},
        {u"house", TSearchMode::House},
        {u"name", TSearchMode::Name},
        {u"address", TSearchMode::Address},
        {u"rubric", TSearchMode::Rubric},
        {u"stop", TSearchMode::Stop},
    }};
    for (const Named &named : modes) {
        if (name == QStringView(named.name))
            return named.mode;
    }
    return std::nullopt;
}

} // namespace

int RunSearch(const CliArguments &arguments)
{
    const std::optional<QString> modeName = arguments.option(QStringLiteral("--mode"));
    if (!modeName) {
        CliPrintError(QStringLiteral("orientir-cli search: --mode is required"));
        return CliStatus::BadUsage;
    }
    const std::optional<TSearchMode> mode = ModeNamed(*modeName);
    if (!mode) {
        CliPrintError(QStringLiteral("orientir-cli search: unknown mode %1 (street, house, name, address, "
                                     "rubric or stop)")
                          .arg(*modeName));
        return CliStatus::BadUsage;
    }
    if (arguments.words.size() != 1) {
        CliPrintError(
            QStringLiteral("orientir-cli search: give one search text (quote it when it has blanks)"));
        return CliStatus::BadUsage;
    }
    const QString text = arguments.words.first();
    const QString house = arguments.option(QStringLiteral("--house")).value_or(QString());

    return RunWithDirectory(arguments, [&](TData &data, TDM &dm) {
        if (*mode == TSearchMode::Rubric) {
            for (const TRubricEntry &rubric : SearchRubrics(dm, text))
                WriteJsonLine(RubricLine(rubric));
            return;
        }
        for (const TGisResultRec &row : SearchRows(data, dm, *mode, text, house))
            WriteJsonLine(ResultRowLine(row));
    });
}

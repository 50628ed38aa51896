/*
 * Writes directory search results and rubric entries as one-line JSON objects, and runs a
 * directory step against an opened database. ResultRowLine and RubricLine build their text from
 * JsonString and JsonNumber, and both use CodeNamePairs for nested [code, name] lists.
 * RunWithDirectory opens the database through OpenMapDatabase, builds the directory module and
 * loads its contacts before calling the step. Exceptions from any of these become one error line
 * and CliStatus::Failed.
 */
#include "CliResultRows.h"

#include "CliCommand.h"
#include "CliJson.h"
#include "CliOptions.h"
#include "db/DbError.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"

#include <cstdio>
#include <exception>

namespace {

// Any kind outside the six listed is written as "none".
QByteArray KindName(quint8 kind)
{
    switch (kind) {
    case rkPred:
        return QByteArrayLiteral("enterprise");
    case rkMarsh:
        return QByteArrayLiteral("route");
    case rkUlica:
        return QByteArrayLiteral("street");
    case rkDom:
        return QByteArrayLiteral("house");
    case rkOst:
        return QByteArrayLiteral("stop");
    case rkRaj:
        return QByteArrayLiteral("district");
    default:
        return QByteArrayLiteral("none");
    }
}

QByteArray JsonBool(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

// Accepts any range of pairs and writes [[1,"a"],[2,"b"]]. An empty range gives [].
template <class Pairs> QByteArray CodeNamePairs(const Pairs &pairs)
{
    QByteArray out = "[";
    bool first = true;
    for (const auto &[code, name] : pairs) {
        if (!first)
            out += ',';
        first = false;
        out += '[' + JsonNumber(code) + ',' + JsonString(name) + ']';
    }
    return out + ']';
}

} // namespace

QByteArray ResultRowLine(const TGisResultRec &row)
{
    // The kind is put in quotes directly, without JsonString, because KindName returns fixed plain
    // words.
    QByteArray line = "{\"kind\":\"" + KindName(row.Kind) + '"';
    line += ",\"name\":" + JsonString(row.Name);
    line += ",\"object\":" + JsonNumber(row.ObjCode);
    // Only enterprise rows carry the contact fields and rubrics. Other kinds stop after "object".
    if (row.Kind == rkPred) {
        line += ",\"code\":" + JsonNumber(row.PredCode);
        line += ",\"address\":" + JsonString(row.Address);
        line += ",\"phone\":" + JsonString(row.Phone);
        line += ",\"fax\":" + JsonString(row.Fax);
        line += ",\"email\":" + JsonString(row.EMail);
        line += ",\"web\":" + JsonString(row.Web);
        line += ",\"comment\":" + JsonString(row.Comment);
        line += ",\"marked\":" + JsonBool(row.Marked);
        line += ",\"article\":" + JsonBool(row.HasInfo);
        line += ",\"photo\":" + JsonBool(row.HasFoto);
        // The rubrics are copied into plain pairs so CodeNamePairs can write them.
        std::vector<std::pair<int, QString>> rubrics;
        for (const PredRubRec &rubric : row.Rubs)
            rubrics.emplace_back(rubric.RubCode, rubric.RubName);
        line += ",\"rubrics\":" + CodeNamePairs(rubrics);
    }
    return line + '}';
}

QByteArray RubricLine(const TRubricEntry &rubric)
{
    std::vector<std::pair<int, QString>> subs;
    for (const TRubricSub &sub : rubric.Subs)
        subs.emplace_back(sub.Code, sub.Name);
    return "{\"rubric\":" + JsonNumber(rubric.Code) + ",\"name\":" + JsonString(rubric.Name) +
           ",\"subs\":" + CodeNamePairs(subs) + '}';
}

int RunWithDirectory(const CliArguments &arguments, const std::function<void(TData &, TDM &)> &step)
{
    TData data;
    if (const int status = OpenMapDatabase(data, arguments); status != CliStatus::Ok)
        return status;
    QString error;
    try {
        // The directory module is built only after the database opened. Its contacts are loaded
        // before the step runs.
        TDM dm(data);
        dm.LoadContacts();
        step(data, dm);
    } catch (const db::Error &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // Lines the step already wrote are flushed before any error line goes to standard error.
    std::fflush(stdout);
    if (error.isEmpty())
        return CliStatus::Ok;
    CliPrintError(QStringLiteral("orientir-cli: %1").arg(error));
    return CliStatus::Failed;
}

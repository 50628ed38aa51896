#pragma once

#include "directory/GisResultRec.h"
#include "directory/SearchModes.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct CliArguments;
class TData;
class TDM;

// A row of the result list as one JSON line: "kind", "name", "object", and for an enterprise
// "code", "address", "phone", "fax", "email", "web", "comment", "marked", "article", "photo" and
// "rubrics" ([[code, name], ...]).
QByteArray ResultRowLine(const TGisResultRec &row);

// A top rubric of the rubric list as one JSON line: "rubric", "name", "subs" ([[code, name], ...]).
QByteArray RubricLine(const TRubricEntry &rubric);

// Opens the database of the arguments with the directory module and its contacts table, runs the
// step and prints why it failed. Answers the exit status.
int RunWithDirectory(const CliArguments &arguments, const std::function<void(TData &, TDM &)> &step);

#pragma once

#include "directory/GisResultRec.h"

#include <QString>

#include <vector>

class TData;
class TDM;

// The six modes of the search page, numbered as its radio buttons.
enum class TSearchMode {
    Street = 0,  // streets and self-named places
    House = 1,   // houses of the streets whose name holds the text
    Name = 2,    // enterprises by name
    Address = 3, // enterprises by printable address
    Rubric = 4,  // rubrics (filters the rubric list, not the result list)
    Stop = 5,    // public-transport stops
};

// Whether a search with this text runs at all: an empty text does nothing in every mode but the
// rubric mode, and a text without a single word does nothing in the enterprise modes (their word
// condition would be empty and list the whole directory).
bool SearchTextRuns(TSearchMode mode, const QString &text);

// Whether a street, house or stop text (or a house number) can occur in a name or number at all:
// at most 255 characters in the connection's code page.
bool FitsSearchValue(const QString &text);

// Runs the search of one mode for the text as typed (houseText: the house number of the house
// mode) and returns the rows the result list shows, in the order the queries give them:
// - Street: ibqUSrch with srchstr = the text (a substring of a name in either language, any case);
// - House: SearchDoms(text, houseText, 0);
// - Name, Address: SearchPreds(text, "b.pred_name" / "c.address");
// - Stop: ibqOstSrch with srchstr = the text.
// A street, house or stop text (or a house number) longer than 255 characters cannot occur in any
// name or number, which hold at most 255: it gives no rows without a query.
// The rubric mode and a text that does not run (SearchTextRuns) give no rows and touch no query;
// for the rubric mode use SearchRubrics. Database errors are thrown (db::Error).
TGisResultArray SearchRows(TData &data, TDM &dm, TSearchMode mode, const QString &text,
                           const QString &houseText = QString());

// One sub-rubric of the rubric list.
struct TRubricSub
{
    int Code = 0;
    QString Name;

    bool operator==(const TRubricSub &) const = default;
};

// One top rubric of the rubric list with its sub-rubrics.
struct TRubricEntry
{
    int Code = 0;
    QString Name;
    std::vector<TRubricSub> Subs;

    bool operator==(const TRubricEntry &) const = default;
};

// The filtered two-level rubric list as ibqRub and ibqSRub give it after FilterRubrics: the top
// rubrics in ibqRub's order (by name), each with the sub-rubrics ibqSRub lists for it.
std::vector<TRubricEntry> ReadRubricList(TDM &dm);

// The rubric mode: FilterRubrics(text), then ReadRubricList. An empty text lists every top rubric
// with every sub-rubric.
std::vector<TRubricEntry> SearchRubrics(TDM &dm, const QString &text);

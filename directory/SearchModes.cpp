#include "directory/SearchModes.h"

#include "base/Cp1251.h"
#include "db/QueryFilter.h"
#include "directory/ResultRowBuilders.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"

namespace {

// A map search query with the one parameter srchstr: prepared on first use, then reopened with the
// text.
void OpenTextSearch(db::Query &query, const QString &text)
{
    if (!query.isPrepared())
        query.prepare();
    query.close();
    query.param(QStringLiteral("srchstr")).setText(text);
    query.open();
    query.last();
    query.first();
}

} // namespace

bool FitsSearchValue(const QString &text)
{
    // The names and house numbers the map searches compare with hold at most 255 characters, and so
    // do the statements' text parameters: a longer text cannot occur in any of them (and would not
    // fit the parameter).
    return EncodeCp1251(text).size() <= 255;
}

bool SearchTextRuns(TSearchMode mode, const QString &text)
{
    switch (mode) {
    case TSearchMode::Rubric:
        return true;
    case TSearchMode::Name:
    case TSearchMode::Address:
        return !db::FieldCondition(QStringLiteral("x"), text).isEmpty();
    case TSearchMode::Street:
    case TSearchMode::House:
    case TSearchMode::Stop:
        break;
    }
    return !text.isEmpty();
}

TGisResultArray SearchRows(TData &data, TDM &dm, TSearchMode mode, const QString &text,
                           const QString &houseText)
{
    if (mode == TSearchMode::Rubric || !SearchTextRuns(mode, text))
        return {};
    // A text longer than every value it is compared with finds nothing.
    if ((mode == TSearchMode::Street || mode == TSearchMode::House || mode == TSearchMode::Stop) &&
        !FitsSearchValue(text))
        return {};
    if (mode == TSearchMode::House && !FitsSearchValue(houseText))
        return {};
    switch (mode) {
    case TSearchMode::Street:
        OpenTextSearch(data.ibqUSrch, text);
        return BuildStreetRows(data.ibqUSrch);
    case TSearchMode::House:
        data.SearchDoms(text, houseText, 0);
        return BuildDomRows(data.ibqDSrch);
    case TSearchMode::Name:
        dm.SearchPreds(text, QStringLiteral("b.pred_name"));
        return BuildPredRows(dm.ibqPSrch, dm);
    case TSearchMode::Address:
        dm.SearchPreds(text, QStringLiteral("c.address"));
        return BuildPredRows(dm.ibqPSrch, dm);
    case TSearchMode::Stop:
        OpenTextSearch(data.ibqOstSrch, text);
        return BuildOstRows(data.ibqOstSrch);
    case TSearchMode::Rubric:
        break;
    }
    return {};
}

std::vector<TRubricEntry> ReadRubricList(TDM &dm)
{
    std::vector<TRubricEntry> list;
    db::Query &rub = dm.ibqRub;
    if (!rub.isActive())
        return list;
    for (bool more = rub.first(); more; more = rub.next()) {
        dm.AllDataChange(TDM::TDataSource::dsRub);
        TRubricEntry entry;
        entry.Code = static_cast<int>(rub.fieldByName(QStringLiteral("rub_code")).asInt());
        entry.Name = rub.fieldByName(QStringLiteral("rub_name")).asString();
        db::Query &sub = dm.ibqSRub;
        if (sub.isActive()) {
            for (bool subMore = sub.first(); subMore; subMore = sub.next()) {
                entry.Subs.push_back({static_cast<int>(sub.fieldByName(QStringLiteral("rub_code")).asInt()),
                                      sub.fieldByName(QStringLiteral("rub_name")).asString()});
            }
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<TRubricEntry> SearchRubrics(TDM &dm, const QString &text)
{
    dm.FilterRubrics(text);
    return ReadRubricList(dm);
}

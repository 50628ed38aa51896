/*
 * Builds an in-memory copy of the directory's search data so that street, stop, house, enterprise
 * and rubric searches run without the database. Read runs each search statement once with an empty
 * condition, along with a few plain table reads. For each kind it stores the rows to show next to
 * Windows-1251 bytes upper-cased through one shared table, and the matching compares those bytes.
 * Rows sends each mode to NamedRows, HouseRows or EnterpriseRows, Rubrics filters the rubric list,
 * and all of them only read the stored vectors. TSearchIndexLoader runs ReadDatabase on a
 * low-priority thread and hands back the index or the error message through a queued call on the
 * loader's thread.
 */
#include "directory/SearchIndex.h"

#include "base/Cp1251.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/QueryFilter.h"
#include "directory/ResultRowBuilders.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

namespace {

// The bytes the engine compares: the text in the connection's code page.
QByteArray EngineBytes(const QString &text)
{
    return EncodeCp1251(text);
}

// Upper case of every Windows-1251 byte: a letter's capital where the code page has one.
const std::array<char, 256> &UpperTable()
{
    // Built once, on first use: each byte is decoded, upper-cased and encoded back. A byte maps to
    // itself when its capital is not one character or does not come back as one byte, so folding
    // never changes a text's length.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> upper{};
        for (int byte = 0; byte < 256; ++byte) {
            const QString letter = DecodeCp1251(QByteArray(1, static_cast<char>(byte)));
            const QString capital = letter.toUpper();
            const QByteArray back = EncodeCp1251(capital);
            const bool fits = capital.size() == 1 && back.size() == 1 && DecodeCp1251(back) == capital;
            upper[static_cast<std::size_t>(byte)] = fits ? back.at(0) : static_cast<char>(byte);
        }
        return upper;
    }();
    return table;
}

// Works on the copy taken by value and returns it with the same size, so byte offsets in folded
// and raw text match.
QByteArray Folded(QByteArray bytes)
{
    const std::array<char, 256> &upper = UpperTable();
    for (char &c : bytes)
        c = upper[static_cast<quint8>(c)];
    return bytes;
}

// A plain substring search on folded bytes; an empty needle is found in any text, an empty one
// included.
bool Holds(const QByteArray &folded, const QByteArray &needle)
{
    return std::string_view(folded.constData(), static_cast<std::size_t>(folded.size()))
               .find(std::string_view(needle.constData(), static_cast<std::size_t>(needle.size()))) !=
           std::string_view::npos;
}

// A value as the word rule and LIKE see it; the word rule compares its first 255 characters.
TSearchIndex::Text MakeText(const db::Field &field)
{
    // Returned as default-built for an invalid or null field; every other path sets Null to false,
    // and Matches rejects a null text.
    TSearchIndex::Text text;
    if (!field.isValid() || field.isNull())
        return text;
    text.Null = false;
    text.Raw = EngineBytes(field.asString());
    // Raw keeps the whole value for LIKE, but only its first 255 bytes are folded, so a word that
    // occurs only past byte 255 does not match.
    text.Folded = Folded(text.Raw.left(255));
    return text;
}

TSearchIndex::Text MakeText(const QString &value)
{
    TSearchIndex::Text text;
    text.Null = false;
    text.Raw = EngineBytes(value);
    text.Folded = Folded(text.Raw.left(255));
    return text;
}

// LIKE without an escape character: "%" any run of characters, "_" one character, the rest itself,
// letter case counting.
bool LikeMatches(QByteArrayView value, QByteArrayView pattern)
{
    // A wildcard matcher with one backtrack point: star is the last "%" seen and resume the value
    // position it last started from. On a mismatch after a "%", that "%" takes one more character
    // and matching restarts after it. Example: value "abc", pattern "a%c": "a" matches, and "%"
    // sets star to 1 and resume to 1. "b" against "c" fails, so v becomes 2 and p becomes 2. "c"
    // matches and the pattern is used up, giving true.
    qsizetype v = 0;
    qsizetype p = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] != '%' && (pattern[p] == '_' || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            resume = v;
        } else if (star >= 0) {
            p = star + 1;
            v = ++resume;
        } else {
            return false;
        }
    }
    // A trailing "%" can match nothing, so those are skipped before the whole pattern is required
    // to be used.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// The enterprise and rubric condition of a text (FieldCondition): one LIKE pattern when the text
// holds "%", else every word.
struct WordCondition
{
    explicit WordCondition(const QString &text)
    {
        // A "%" anywhere makes the whole text one LIKE pattern. Fixed counts its non-"%" bytes, so
        // "ab%" needs at least 2 bytes, and "_" counts as one.
        if (text.contains(u'%')) {
            Like = true;
            Pattern = EngineBytes(text);
            for (const char c : std::as_const(Pattern))
                Fixed += c == '%' ? 0 : 1;
            return;
        }
        // Each word is folded once here, so Matches only runs substring searches.
        for (const QString &word : db::FieldConditionWords(text))
            Words.push_back(Folded(EngineBytes(word)));
    }

    bool Empty() const { return !Like && Words.empty(); }

    bool Matches(const TSearchIndex::Text &text) const
    {
        if (text.Null)
            return false;
        // Fixed is a quick length test before the full match. LIKE runs on the unfolded Raw bytes,
        // so case counts there, while words compare folded bytes and ignore case.
        if (Like)
            return Fixed <= text.Raw.size() && LikeMatches(text.Raw, Pattern);
        for (const QByteArray &word : Words) {
            if (!Holds(text.Folded, word))
                return false;
        }
        return true;
    }

    bool Like = false;
    QByteArray Pattern;
    qsizetype Fixed = 0; // characters the pattern needs at least
    std::vector<QByteArray> Words;
};

// The house number as the house search compares it: blanks and tabs dropped, upper case, a leading
// "№" dropped.
QByteArray HouseKey(const QByteArray &bytes)
{
    // Example: "12 а" loses its blank to give "12а", and folding gives "12А"; the leading byte is
    // dropped only when the folded key starts with it.
    QByteArray key;
    key.reserve(bytes.size());
    for (const char c : bytes) {
        if (c != ' ' && c != '\t')
            key.append(c);
    }
    key = Folded(key);
    if (key.startsWith('\xB9'))
        key.remove(0, 1);
    return key;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The engine's comparison of two texts: byte by byte, the shorter one padded with blanks.
int CompareText(const QByteArray &a, const QByteArray &b)
{
    // Bytes compare as unsigned, so bytes above 0x7F sort after ASCII. "ab" and "ab  " compare
    // equal because missing bytes count as blanks.
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<quint8>(i < a.size() ? a.at(i) : ' ');
        const auto y = static_cast<quint8>(i < b.size() ? b.at(i) : ' ');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The house search's sort key of a number: the key's leading digits padded with zeros to 20 (cut
// to 20 when longer), then the rest of the key, so that 2 < 12 < 12/2 < 12А.
QByteArray HouseSortKey(const QByteArray &number)
{
    // Example: "2" becomes nineteen zeros and "2", and "12" becomes eighteen zeros and "12".
    // "12/2" gets the same prefix as "12" followed by "/2", and in CompareText the blank that pads
    // "12" sorts below "/", which sorts below the bytes of Cyrillic letters.
    const QByteArray key = HouseKey(number);
    qsizetype digits = 0;
    while (digits < key.size() && IsDigit(key.at(digits)))
        ++digits;
    QByteArray sortKey = key.left(std::min<qsizetype>(digits, 20));
    sortKey.prepend(QByteArray(20 - sortKey.size(), '0'));
    return sortKey + key.mid(digits);
}

// Blanks off both ends, as the engine's TRIM.
QByteArray TrimBlanks(const QByteArray &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == ' ')
        ++from;
    while (to > from && text.at(to - 1) == ' ')
        --to;
    return text.mid(from, to - from);
}

// A house row's address: the street's name, ", " and the number when both are there, cut to 255.
QByteArray FullAddress(const QByteArray &street, bool noNumber, const QByteArray &number)
{
    // A null number, or one that trims to nothing, leaves only the street. ", " is added only when
    // the street is not all blanks. The street itself is not trimmed, and the cut to 255 counts
    // bytes.
    const QByteArray house = noNumber ? QByteArray() : TrimBlanks(number);
    QByteArray address = street;
    if (!TrimBlanks(address).isEmpty() && !noNumber && !house.isEmpty())
        address += ", ";
    address += house;
    return address.left(255);
}

// "12" finds 12, 12А, 12/2, not 120; an empty number finds every house.
bool HouseMatches(const QByteArray &key, const QByteArray &wanted)
{
    // Example: wanted "12" passes "12А" because "А" is not a digit. It fails "120" because wanted
    // ends in a digit and the key's next byte is "0". Indexing at wanted.size() stays in range
    // because the key starts with wanted and differs from it, so it is longer.
    if (wanted.isEmpty() || key == wanted)
        return true;
    if (!key.startsWith(wanted))
        return false;
    return !IsDigit(wanted.back()) || !IsDigit(key.at(wanted.size()));
}

// Sizes are estimated from capacity, so reserved but unused space counts too; a QString's capacity
// is in QChar units.
std::size_t Bytes(const QString &text)
{
    return static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
}

std::size_t Bytes(const QByteArray &bytes)
{
    return static_cast<std::size_t>(bytes.capacity());
}

std::size_t Bytes(const TSearchIndex::Text &text)
{
    return Bytes(text.Raw) + Bytes(text.Folded);
}

std::size_t Bytes(const TGisResultRec &row)
{
    // sizeof(row) counts the record itself, so MemoryBytes subtracts it for rows already counted
    // inside Enterprise.
    std::size_t bytes = sizeof(row) + Bytes(row.Name) + Bytes(row.Address) + Bytes(row.Phone) +
                        Bytes(row.Fax) + Bytes(row.EMail) + Bytes(row.Web) + Bytes(row.Comment) +
                        row.ExtraObjs.capacity() * sizeof(int) + row.Rubs.capacity() * sizeof(PredRubRec);
    for (const PredRubRec &rub : row.Rubs)
        bytes += Bytes(rub.RubName);
    return bytes;
}

} // namespace

std::unique_ptr<TSearchIndex> TSearchIndex::Read(TData &data, TDM &dm)
{
    auto index = std::make_unique<TSearchIndex>();
    const QString nothing = QStringLiteral("");

    // Streets and self-named places: the street statement with a text every name holds.
    db::Query &streets = data.ibqUSrch;
    // The query belongs to data and is reused. It is prepared only once and closed before the new
    // parameter is set, so open starts a new result.
    if (!streets.isPrepared())
        streets.prepare();
    streets.close();
    streets.param(QStringLiteral("srchstr")).setText(nothing);
    streets.open();
    // BuildStreetRows walks the open query. The loop below walks it again from first and pairs the
    // i-th record with streetRows[i], so both must see the records in the same order; the loop
    // stops at whichever ends first.
    TGisResultArray streetRows = BuildStreetRows(streets);
    // A self-named place is found by the values and short forms of its name tags, not by the two
    // names its row shows.
    QHash<int, std::vector<QByteArray>> placeTexts;
    {
        // Each object code gathers the folded ta_value and ta_short of every tag row the statement
        // returns, skipping nulls. An object can end up with several texts, or with none when
        // every value is null.
        db::Query places(data.ibdGis, data.ibtGis);
        places.setSql(QStringLiteral("select s.obj_code, st.ta_value, st.ta_short from objects s join "
                                     "obj_tags st on(st.obj_code=s.obj_code) where (s.la_code=38) and "
                                     "(st.ta_code in (13,15,16,21))"));
        places.open();
        for (bool more = places.first(); more; more = places.next()) {
            std::vector<QByteArray> &texts = placeTexts[static_cast<int>(places.field(0).asInt())];
            for (const int column : {1, 2}) {
                const db::Field value = places.field(column);
                if (!value.isNull())
                    texts.push_back(Folded(EngineBytes(value.asString())));
            }
        }
    }
    {
        std::size_t i = 0;
        for (bool more = streets.first(); more && i < streetRows.size(); more = streets.next(), ++i) {
            Named named{streetRows[i].Kind, streetRows[i].ObjCode, streetRows[i].Name, {}};
            // A row with no entry in placeTexts, which includes every ordinary street, falls back
            // to its own ta_value and ta_value_ru columns.
            const auto place = placeTexts.constFind(named.ObjCode);
            if (place != placeTexts.constEnd()) {
                named.Folded = *place;
            } else {
                for (const QString &column : {QStringLiteral("ta_value"), QStringLiteral("ta_value_ru")}) {
                    const db::Field value = streets.fieldByName(column);
                    if (!value.isNull())
                        named.Folded.push_back(Folded(EngineBytes(value.asString())));
                }
            }
            index->m_streets.push_back(std::move(named));
        }
    }

    // Stops: found by the two names their rows show.
    db::Query &stops = data.ibqOstSrch;
    if (!stops.isPrepared())
        stops.prepare();
    stops.close();
    stops.param(QStringLiteral("srchstr")).setText(nothing);
    stops.open();
    TGisResultArray stopRows = BuildOstRows(stops);
    {
        std::size_t i = 0;
        // The same pairing of records with stopRows by position as for the streets.
        for (bool more = stops.first(); more && i < stopRows.size(); more = stops.next(), ++i) {
            Named named{stopRows[i].Kind, stopRows[i].ObjCode, stopRows[i].Name, {}};
            for (const QString &column : {QStringLiteral("ta_value"), QStringLiteral("ta_value_ru")}) {
                const db::Field value = stops.fieldByName(column);
                if (!value.isNull())
                    named.Folded.push_back(Folded(EngineBytes(value.asString())));
            }
            index->m_stops.push_back(std::move(named));
        }
    }

    // Houses: every house of every street, in the order of the house search: streets by Russian
    // full name, Ukrainian full name, code; houses by their sort key, then object. The statement
    // would need a sort key call per house, seconds for a city; the order is made here instead.
    struct StreetRead
    {
        int Code = 0;
        QByteArray Name;
        QByteArray NameRu;
    };
    std::vector<StreetRead> streetList;
    {
        db::Query names(data.ibdGis, data.ibtGis);
        // The left outer join keeps streets that have no full-name row.
        names.setSql(QStringLiteral("select u.ul_code, f.name, f.name_ru from ul_spr u "
                                    "left outer join ul_full_name(u.ul_code) f on(f.ul_code=u.ul_code)"));
        names.open();
        for (bool more = names.first(); more; more = names.next()) {
            streetList.push_back({static_cast<int>(names.field(0).asInt()),
                                  EngineBytes(names.field(1).asString()),
                                  EngineBytes(names.field(2).asString())});
        }
    }
    // Sorted by the Russian name, then the other name, then the code, so equal names still get one
    // fixed order. A street's place in this order becomes its index.
    std::sort(streetList.begin(), streetList.end(), [](const StreetRead &a, const StreetRead &b) {
        if (const int ru = CompareText(a.NameRu, b.NameRu))
            return ru < 0;
        if (const int ukr = CompareText(a.Name, b.Name))
            return ukr < 0;
        return a.Code < b.Code;
    });
    // Maps a street code to its place in the sorted list. That place is the index House::Street
    // and m_streetNames use, so sorting houses by Street sorts them in street order.
    QHash<int, int> streetIndex;
    for (const StreetRead &street : streetList) {
        streetIndex.insert(street.Code, static_cast<int>(index->m_streetNames.size()));
        index->m_streetNames.push_back({Folded(street.Name), Folded(street.NameRu)});
    }
    struct HouseRead
    {
        int Street = 0;
        int ObjCode = 0;
        QByteArray SortKey;
        House Entry;
    };
    // Three plain reads joined here: the joined statement looks up every house by key three times.
    QHash<int, std::vector<std::pair<bool, QByteArray>>> numbers; // null flag and bytes per object
    {
        db::Query tags(data.ibdGis, data.ibtGis);
        tags.setSql(QStringLiteral("select obj_code, ta_value from obj_tags where ta_code=12"));
        tags.open();
        for (bool more = tags.first(); more; more = tags.next()) {
            const db::Field number = tags.field(1);
            numbers[static_cast<int>(tags.field(0).asInt())].emplace_back(number.isNull(),
                                                                          EngineBytes(number.asString()));
        }
    }
    // Only objects in this la_code range can become houses.
    QSet<int> buildings;
    {
        db::Query objects(data.ibdGis, data.ibtGis);
        objects.setSql(QStringLiteral("select obj_code from objects where la_code between 30 and 33"));
        objects.open();
        for (bool more = objects.first(); more; more = objects.next())
            buildings.insert(static_cast<int>(objects.field(0).asInt()));
    }
    std::vector<HouseRead> houses;
    {
        db::Query addresses(data.ibdGis, data.ibtGis);
        addresses.setSql(QStringLiteral("select obj_code, ul_code from obj_adrs"));
        addresses.open();
        for (bool more = addresses.first(); more; more = addresses.next()) {
            const int objCode = static_cast<int>(addresses.field(0).asInt());
            const auto number = numbers.constFind(objCode);
            // An address is skipped when its object has no number tag, is not in buildings, or has
            // a null street. A street code missing from the sorted list is skipped next.
            if (number == numbers.constEnd() || !buildings.contains(objCode) || addresses.field(1).isNull())
                continue;
            const auto found = streetIndex.constFind(static_cast<int>(addresses.field(1).asInt()));
            if (found == streetIndex.constEnd())
                continue;
            const StreetRead &street = streetList[static_cast<std::size_t>(*found)];
            for (const auto &[isNull, raw] : *number) {
                HouseRead house;
                house.Street = *found;
                house.ObjCode = objCode;
                house.SortKey = HouseSortKey(raw);
                house.Entry.ObjCode = objCode;
                house.Entry.Street = *found;
                house.Entry.Key = HouseKey(raw);
                // The caption uses the Russian full name and falls back to the other name when
                // that is empty; it is decoded back to text for display.
                house.Entry.Name = DecodeCp1251(
                    FullAddress(street.NameRu.isEmpty() ? street.Name : street.NameRu, isNull, raw));
                houses.push_back(std::move(house));
            }
        }
    }
    // A stable sort keeps read order among houses equal in street, sort key and object, as with
    // two equal number tags on one object.
    std::stable_sort(houses.begin(), houses.end(), [](const HouseRead &a, const HouseRead &b) {
        if (a.Street != b.Street)
            return a.Street < b.Street;
        if (const int key = CompareText(a.SortKey, b.SortKey))
            return key < 0;
        return a.ObjCode < b.ObjCode;
    });
    // Only the House entries are kept; the sort-only fields are dropped.
    index->m_houses.reserve(houses.size());
    for (HouseRead &house : houses)
        index->m_houses.push_back(std::move(house.Entry));

    // Enterprises: the enterprise statement without a condition, by name. Their rubrics and whether
    // their article and photo are there come in one read each, not a query or a blob per row.
    QHash<int, std::vector<PredRubRec>> rubrics;
    {
        db::Query links(data.ibdGis, data.ibtGis);
        // Ordered by enterprise, rubric name and position, so each enterprise's Rubs vector fills
        // in that order. The left join keeps links to rubrics that are missing from rub_spr.
        links.setSql(QStringLiteral("select a.gis_pred_code, a.rub_code, b.rub_name from pred_rubs a "
                                    "left outer join rub_spr b on(b.rub_code=a.rub_code) "
                                    "order by a.gis_pred_code, b.rub_name, a.rub_pos"));
        links.open();
        for (bool more = links.first(); more; more = links.next()) {
            rubrics[static_cast<int>(links.field(0).asInt())].push_back(
                {static_cast<int>(links.field(1).asInt()), links.field(2).asString()});
        }
    }
    QSet<int> withArticle;
    QSet<int> withPhoto;
    {
        db::Query extras(data.ibdGis, data.ibtGis);
        // octet_length reads only the sizes, not the blobs; a size above zero marks the article or
        // photo as present.
        extras.setSql(
            QStringLiteral("select gis_pred_code, octet_length(info), octet_length(foto) from pred_info"));
        extras.open();
        for (bool more = extras.first(); more; more = extras.next()) {
            const int code = static_cast<int>(extras.field(0).asInt());
            if (extras.field(1).asInt() > 0)
                withArticle.insert(code);
            if (extras.field(2).asInt() > 0)
                withPhoto.insert(code);
        }
    }
    // Runs the enterprise search with no condition, ordered by name, and the loop reads its result
    // from dm.ibqPSrch; the index keeps that order.
    dm.SearchPreds(QString(), QStringLiteral("b.pred_name"));
    {
        db::Query &enterprises = dm.ibqPSrch;
        for (bool more = enterprises.first(); more; more = enterprises.next()) {
            Enterprise enterprise;
            TGisResultRec &row = enterprise.Row;
            row.Kind = rkPred;
            row.Name = enterprises.fieldByName(QStringLiteral("pred_name")).asString();
            row.PredCode = static_cast<int>(enterprises.fieldByName(QStringLiteral("gis_pred_code")).asInt());
            row.Address = enterprises.fieldByName(QStringLiteral("address")).asString();
            row.Comment = enterprises.fieldByName(QStringLiteral("comment_in_list")).asString();
            row.Marked = enterprises.fieldByName(QStringLiteral("mark_in_list")).asInt() != 0;
            row.HasInfo = withArticle.contains(row.PredCode);
            row.HasFoto = withPhoto.contains(row.PredCode);
            row.ObjCode = static_cast<int>(enterprises.fieldByName(QStringLiteral("dom_code")).asInt());
            // ReadDatabase calls LoadContacts before Read, so the contacts are loaded when this
            // runs.
            dm.ContactOf(row);
            row.Rubs = rubrics.value(row.PredCode);
            // Name and address also get their matching forms. The row is stored as the search
            // would show it and is copied out whole on a match.
            enterprise.Name = MakeText(enterprises.fieldByName(QStringLiteral("pred_name")));
            enterprise.Address = MakeText(enterprises.fieldByName(QStringLiteral("address")));
            index->m_enterprises.push_back(std::move(enterprise));
        }
    }

    // Rubrics: every top rubric with every sub-rubric.
    for (TRubricEntry &entry : SearchRubrics(dm, QString())) {
        Rubric rubric;
        rubric.Name = MakeText(entry.Name);
        for (const TRubricSub &sub : entry.Subs)
            rubric.SubNames.push_back(MakeText(sub.Name));
        rubric.Entry = std::move(entry);
        index->m_rubrics.push_back(std::move(rubric));
    }
    return index;
}

std::unique_ptr<TSearchIndex> TSearchIndex::ReadDatabase(const QString &databaseName,
                                                         const QStringList &params)
{
    // Builds and destroys a TData and a TDM of its own. The connection gets its parameters and
    // name in the before-connect hook. close is reached only when nothing throws; an exception
    // from Connect or Read goes to the caller.
    TData data;
    data.ibdGis.setLoginPrompt(false);
    data.ibdGis.setBeforeConnect([databaseName, params](db::Connection &connection) {
        connection.params() = params;
        connection.setDatabaseName(databaseName);
    });
    data.Connect();
    TDM dm(data);
    dm.LoadContacts();
    std::unique_ptr<TSearchIndex> index = Read(data, dm);
    data.ibdGis.close();
    return index;
}

TGisResultArray TSearchIndex::Rows(TSearchMode mode, const QString &text, const QString &houseText) const
{
    // Rubric searches go through Rubrics instead. A text that SearchTextRuns rejects gives an
    // empty list.
    if (mode == TSearchMode::Rubric || !SearchTextRuns(mode, text))
        return {};
    switch (mode) {
    case TSearchMode::Street:
        return NamedRows(m_streets, text);
    case TSearchMode::Stop:
        return NamedRows(m_stops, text);
    case TSearchMode::House:
        return HouseRows(text, houseText);
    case TSearchMode::Name:
        return EnterpriseRows(text, false);
    case TSearchMode::Address:
        return EnterpriseRows(text, true);
    case TSearchMode::Rubric:
        break;
    }
    // Reached only for a mode value outside the listed cases.
    return {};
}

TGisResultArray TSearchIndex::NamedRows(const std::vector<Named> &list, const QString &text) const
{
    TGisResultArray rows;
    // A text FitsSearchValue rejects gives no rows. The first stored name that holds the needle
    // adds the row and ends the inner loop, so an entry with several matching names still gives
    // one row.
    if (!FitsSearchValue(text))
        return rows;
    const QByteArray needle = Folded(EngineBytes(text));
    for (const Named &named : list) {
        for (const QByteArray &folded : named.Folded) {
            if (Holds(folded, needle)) {
                TGisResultRec row;
                row.Kind = named.Kind;
                row.ObjCode = named.ObjCode;
                row.Name = named.Name;
                rows.push_back(std::move(row));
                break;
            }
        }
    }
    return rows;
}

TGisResultArray TSearchIndex::HouseRows(const QString &streetText, const QString &houseText) const
{
    TGisResultArray rows;
    if (!FitsSearchValue(streetText) || !FitsSearchValue(houseText))
        return rows;
    const QByteArray needle = Folded(EngineBytes(streetText));
    // Each street is tested once against both folded names, and each house then looks up its
    // street's result by index.
    std::vector<char> streetMatches(m_streetNames.size());
    for (std::size_t i = 0; i < m_streetNames.size(); ++i)
        streetMatches[i] = Holds(m_streetNames[i][0], needle) || Holds(m_streetNames[i][1], needle);
    // An empty house text gives an empty key, which HouseMatches takes as every house of a
    // matching street. Rows come out in the stored order: street order, then sort key.
    const QByteArray wanted = HouseKey(EngineBytes(houseText));
    for (const House &house : m_houses) {
        if (house.Street >= 0 && streetMatches[static_cast<std::size_t>(house.Street)] &&
            HouseMatches(house.Key, wanted)) {
            TGisResultRec row;
            row.Kind = rkDom;
            row.ObjCode = house.ObjCode;
            row.Name = house.Name;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

TGisResultArray TSearchIndex::EnterpriseRows(const QString &text, bool byAddress) const
{
    TGisResultArray rows;
    // An empty condition, with no words and no "%", gives no enterprises, whereas in Rubrics it
    // gives every rubric.
    const WordCondition condition(text);
    if (condition.Empty())
        return rows;
    for (const Enterprise &enterprise : m_enterprises) {
        if (condition.Matches(byAddress ? enterprise.Address : enterprise.Name))
            rows.push_back(enterprise.Row);
    }
    return rows;
}

std::vector<TRubricEntry> TSearchIndex::Rubrics(const QString &text) const
{
    std::vector<TRubricEntry> list;
    const WordCondition condition(text);
    for (const Rubric &rubric : m_rubrics) {
        if (condition.Empty()) {
            list.push_back(rubric.Entry);
            continue;
        }
        // A copy with the code and name and only the matching sub-rubrics. A top rubric is kept
        // when any sub-rubric or its own name matches, so a match on its name alone lists it with
        // no sub-rubrics.
        TRubricEntry entry{rubric.Entry.Code, rubric.Entry.Name, {}};
        for (std::size_t i = 0; i < rubric.SubNames.size(); ++i) {
            if (condition.Matches(rubric.SubNames[i]))
                entry.Subs.push_back(rubric.Entry.Subs[i]);
        }
        if (!entry.Subs.empty() || condition.Matches(rubric.Name))
            list.push_back(std::move(entry));
    }
    return list;
}

std::size_t TSearchIndex::RowCount() const
{
    // Each top rubric counts as one row, plus one per sub-rubric.
    std::size_t rubrics = 0;
    for (const Rubric &rubric : m_rubrics)
        rubrics += 1 + rubric.SubNames.size();
    return m_streets.size() + m_stops.size() + m_houses.size() + m_enterprises.size() + rubrics;
}

std::size_t TSearchIndex::MemoryBytes() const
{
    // An estimate: each vector's capacity times its element size, plus the capacity of each
    // string. Enterprises subtract sizeof(Row) because the vector's element size already counts
    // it.
    std::size_t bytes = sizeof(*this);
    for (const std::vector<Named> *list : {&m_streets, &m_stops}) {
        bytes += list->capacity() * sizeof(Named);
        for (const Named &named : *list) {
            bytes += Bytes(named.Name) + named.Folded.capacity() * sizeof(QByteArray);
            for (const QByteArray &folded : named.Folded)
                bytes += Bytes(folded);
        }
    }
    bytes += m_streetNames.capacity() * sizeof(m_streetNames[0]);
    for (const auto &names : m_streetNames)
        bytes += Bytes(names[0]) + Bytes(names[1]);
    bytes += m_houses.capacity() * sizeof(House);
    for (const House &house : m_houses)
        bytes += Bytes(house.Name) + Bytes(house.Key);
    bytes += m_enterprises.capacity() * sizeof(Enterprise);
    for (const Enterprise &enterprise : m_enterprises)
        bytes += Bytes(enterprise.Row) - sizeof(enterprise.Row) + Bytes(enterprise.Name) +
                 Bytes(enterprise.Address);
    bytes += m_rubrics.capacity() * sizeof(Rubric);
    for (const Rubric &rubric : m_rubrics) {
        bytes += Bytes(rubric.Entry.Name) + Bytes(rubric.Name) + rubric.SubNames.capacity() * sizeof(Text) +
                 rubric.Entry.Subs.capacity() * sizeof(TRubricSub);
        for (std::size_t i = 0; i < rubric.SubNames.size(); ++i)
            bytes += Bytes(rubric.SubNames[i]) + Bytes(rubric.Entry.Subs[i].Name);
    }
    return bytes;
}

// --- Loader ---

TSearchIndexLoader::TSearchIndexLoader(QObject *parent) : QObject(parent) {}

// Blocks until a running load ends, however long the read takes.
TSearchIndexLoader::~TSearchIndexLoader()
{
    if (m_thread)
        m_thread->wait();
}

void TSearchIndexLoader::Start(const QString &databaseName, const QStringList &params)
{
    // Start does nothing once a thread object exists, whether it is running or done, so a loader
    // loads only once.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this, databaseName, params] {
        std::shared_ptr<const TSearchIndex> index;
        QString error;
        // A db::Error gives its user message, and any other std::exception gives its what text.
        try {
            index = TSearchIndex::ReadDatabase(databaseName, params);
        } catch (const db::Error &failure) {
            error = failure.userMessage();
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
        // Handed over on the loader's own thread; dropped unseen when the loader is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, index, error] {
                // A null index means failure, so the error sent with Failed is the one caught
                // above. m_index or m_error is set before the signal, so slots can read it.
                if (index) {
                    m_index = index;
                    Q_EMIT Ready();
                } else {
                    m_error = error;
                    Q_EMIT Failed(error);
                }
            },
            Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("SearchIndex"));
    m_thread->start(QThread::LowPriority);
}

/*
 * Translates between OpenStreetMap tags and the city model's layers, street kinds, transport
 * kinds, rubrics and label names, in both directions. Reading goes through areaLayer, lineLayer
 * and buildingLayer, and when writing, layerTags and isAreaLayer turn a layer back into tags and a
 * geometry kind. The static tables kLayerTags and kTransportKinds serve both directions: their row
 * order decides which row matches, and the first row of a layer or kind gives what is written.
 * Rubrics come from a tab-separated resource that is parsed once on first use and shared by
 * rubricOfTags and tagOfRubric. Street names are split and rebuilt with the word table of
 * streetKindWords, whose row index is the StreetType value.
 */
#include "tools/osm/OsmTagMapping.h"

#include <QFile>
#include <QStringList>

namespace osm {

namespace {

// One row of the layer table: a key, an optional value, and whether the row describes an area or a
// line.
struct LayerTag
{
    int layer;
    const char *key;
    const char *value; // nullptr: any value
    bool area;
};

// Read top to bottom; the first row that fits decides. The first row of a layer is what it is
// written as.
const LayerTag kLayerTags[] = {
    {gencity::Layer::Water, "natural", "water", true},
    {gencity::Layer::Water, "landuse", "reservoir", true},
    {gencity::Layer::Water, "landuse", "basin", true},
    {gencity::Layer::Water, "waterway", "riverbank", true},
    {gencity::Layer::Parks, "leisure", "park", true},
    {gencity::Layer::Parks, "leisure", "garden", true},
    {gencity::Layer::Parks, "landuse", "forest", true},
    {gencity::Layer::Parks, "natural", "wood", true},
    {gencity::Layer::Parks, "landuse", "grass", true},
    {gencity::Layer::Parks, "landuse", "recreation_ground", true},
    {gencity::Layer::Industrial, "landuse", "industrial", true},
    {gencity::Layer::Squares, "place", "square", true},
    {gencity::Layer::Squares, "highway", "pedestrian", true}, // with area=yes
    {gencity::Layer::Beaches, "natural", "beach", true},
    {gencity::Layer::Beaches, "natural", "sand", true},
    {gencity::Layer::SportGrounds, "leisure", "pitch", true},
    {gencity::Layer::SportGrounds, "leisure", "stadium", true},
    {gencity::Layer::SportGrounds, "leisure", "track", true},
    {gencity::Layer::Cemeteries, "landuse", "cemetery", true},
    {gencity::Layer::Cemeteries, "amenity", "grave_yard", true},
    {gencity::Layer::RailwayLand, "landuse", "railway", true},
    {gencity::Layer::Islands, "place", "island", true},
    {gencity::Layer::Islands, "place", "islet", true},
    {gencity::Layer::Fields, "landuse", "farmland", true},
    {gencity::Layer::Fields, "landuse", "allotments", true},
    {gencity::Layer::Fields, "landuse", "meadow", true},
    {gencity::Layer::Fields, "landuse", "orchard", true},
    {gencity::Layer::Districts, "boundary", "administrative", true},
    {gencity::Layer::Districts, "place", "suburb", true},
    {gencity::Layer::Districts, "place", "quarter", true},
    {gencity::Layer::NamedAreas, "place", "locality", true},
    {gencity::Layer::NamedAreas, "place", "neighbourhood", true},
    {gencity::Layer::NamedAreas, "place", "city_block", true},
    {gencity::Layer::Railway, "railway", "rail", false},
    {gencity::Layer::Sidings, "railway", "siding", false},
    {gencity::Layer::NarrowGauge, "railway", "narrow_gauge", false},
    {gencity::Layer::ChildrensRailway, "railway", "miniature", false},
    {gencity::Layer::Embankments, "man_made", "embankment", false},
};

// True when tags hold the row's key and, unless the row takes any value, exactly the row's value;
// the comparison is case-sensitive.
bool fits(const LayerTag &row, const Tags &tags)
{
    const auto it = tags.find(QString::fromLatin1(row.key));
    return it != tags.end() && (row.value == nullptr || *it == QLatin1StringView(row.value));
}

} // namespace

// Walks the table in order and returns the first area row that fits and passes the two checks
// below. A row that fails a check falls through to later rows, so boundary=administrative with
// admin_level=8 and place=suburb still lands in Districts through the suburb row.
std::optional<int> areaLayer(const Tags &tags)
{
    for (const LayerTag &row : kLayerTags) {
        if (!row.area || !fits(row, tags))
            continue;
        // A pedestrian street is a line unless it says it is an area.
        if (row.key == std::string_view("highway") && tags.value(QStringLiteral("area")) != u"yes")
            continue;
        // A missing or non-numeric admin_level reads as 0 and is skipped like any level below 9;
        // layerTags writes 9, so written districts read back here.
        if (row.layer == gencity::Layer::Districts && row.value == std::string_view("administrative")) {
            // Only the parts of a city: the city itself and everything above it are left out.
            if (tags.value(QStringLiteral("admin_level")).toInt() < 9)
                continue;
        }
        return row.layer;
    }
    // Also none when only line rows fit, e.g. for railway=rail.
    return std::nullopt;
}

std::optional<int> lineLayer(const Tags &tags)
{
    // Checked before the table because the railway=rail row comes first and would file
    // railway=rail with service=siding as Railway. A way tagged railway=siding reaches Sidings
    // through its own row.
    if (tags.value(QStringLiteral("railway")) == u"rail" &&
        tags.value(QStringLiteral("service")) == u"siding")
        return gencity::Layer::Sidings;
    for (const LayerTag &row : kLayerTags) {
        if (!row.area && fits(row, tags))
            return row.layer;
    }
    return std::nullopt;
}

// The lists are tested in the order below, so the first list holding the value decides; the area
// threshold applies only to building=yes.
int buildingLayer(const Tags &tags, double area)
{
    static const QStringList residential{QStringLiteral("residential"), QStringLiteral("apartments"),
                                         QStringLiteral("dormitory")};
    static const QStringList small{
        QStringLiteral("house"),    QStringLiteral("detached"), QStringLiteral("semidetached_house"),
        QStringLiteral("terrace"),  QStringLiteral("garage"),   QStringLiteral("garages"),
        QStringLiteral("shed"),     QStringLiteral("hut"),      QStringLiteral("cabin"),
        QStringLiteral("bungalow"), QStringLiteral("kiosk")};
    static const QStringList industrial{QStringLiteral("industrial"),  QStringLiteral("warehouse"),
                                        QStringLiteral("manufacture"), QStringLiteral("service"),
                                        QStringLiteral("hangar"),      QStringLiteral("storage_tank")};
    const QString kind = tags.value(QStringLiteral("building"));
    if (residential.contains(kind))
        return gencity::Layer::Residential;
    if (small.contains(kind))
        return gencity::Layer::SmallBuildings;
    if (industrial.contains(kind))
        return gencity::Layer::IndustrialBuildings;
    // Example: building=yes of 120 m² gives SmallBuildings; of 150 or 200 m² it gives Residential.
    if (kind == u"yes")
        return area < 150 ? gencity::Layer::SmallBuildings : gencity::Layer::Residential;
    // Every other value, including an absent building tag (an empty string), gives
    // PublicBuildings.
    return gencity::Layer::PublicBuildings;
}

// Only the seven line layers listed answer false; any other value, including one that no layer
// uses, counts as an area.
bool isAreaLayer(int layer)
{
    switch (layer) {
    case gencity::Layer::Streets:
    case gencity::Layer::Railway:
    case gencity::Layer::Sidings:
    case gencity::Layer::NarrowGauge:
    case gencity::Layer::ChildrensRailway:
    case gencity::Layer::Embankments:
    case gencity::Layer::Routes:
        return false;
    default:
        return true;
    }
}

// The switch handles layers whose written tags differ from their first table row or that have no
// row. The rest take their first table row, e.g. Water becomes natural=water and Parks becomes
// leisure=park.
Tags layerTags(int layer)
{
    switch (layer) {
    case gencity::Layer::Residential:
        return {{QStringLiteral("building"), QStringLiteral("residential")}};
    case gencity::Layer::SmallBuildings:
        return {{QStringLiteral("building"), QStringLiteral("house")}};
    case gencity::Layer::PublicBuildings:
        return {{QStringLiteral("building"), QStringLiteral("public")}};
    case gencity::Layer::IndustrialBuildings:
        return {{QStringLiteral("building"), QStringLiteral("industrial")}};
    // admin_level 9 is the lowest level areaLayer accepts, so a written district reads back as
    // Districts.
    case gencity::Layer::Districts:
        return {{QStringLiteral("boundary"), QStringLiteral("administrative")},
                {QStringLiteral("admin_level"), QStringLiteral("9")}};
    // Matches the special case at the top of lineLayer, so the siding reads back as Sidings.
    case gencity::Layer::Sidings:
        return {{QStringLiteral("railway"), QStringLiteral("rail")},
                {QStringLiteral("service"), QStringLiteral("siding")}};
    default:
        break;
    }
    for (const LayerTag &row : kLayerTags) {
        if (row.layer == layer)
            return {{QString::fromLatin1(row.key), QString::fromLatin1(row.value)}};
    }
    // Layers with no case and no row, such as Streets, give empty tags.
    return {};
}

// Returns a reference to one list built on the first call; splitStreetName and fullStreetNameUk/Ru
// cast the row index to and from gencity::StreetType.
const QList<StreetKindWords> &streetKindWords()
{
    // The words of the demo city's street kinds, in the order of gencity::StreetType.
    static const QList<StreetKindWords> words{
        {"вулиця", "улица", "вул.", "ул."},
        {"проспект", "проспект", "просп.", "просп."},
        {"провулок", "переулок", "пров.", "пер."},
        {"площа", "площадь", "пл.", "пл."},
        {"бульвар", "бульвар", "бул.", "бул."},
        {"узвіз", "спуск", "узв.", "сп."},
        {"набережна", "набережная", "наб.", "наб."},
        {"шосе", "шоссе", "ш.", "ш."},
        {"проїзд", "проезд", "пр.", "пр."},
        {"тупик", "тупик", "туп.", "туп."},
        {"алея", "аллея", "ал.", "ал."},
    };
    return words;
}

StreetName splitStreetName(const QString &fullName)
{
    // simplified() trims the name and collapses runs of whitespace, so the returned name has
    // single spaces.
    const QString name = fullName.simplified();
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // A single word is taken as a bare name, even when it is a kind word.
    if (words.size() < 2)
        return {std::nullopt, name};
    // Lower-cases the word and compares it with all four forms of each kind, dots included; the
    // first kind in table order that has the form wins.
    auto kindOf = [](const QString &word) -> std::optional<gencity::StreetType> {
        const QString lower = word.toLower();
        const QList<StreetKindWords> &kinds = streetKindWords();
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            for (const char *w : {kinds[i].nameUk, kinds[i].nameRu, kinds[i].shortUk, kinds[i].shortRu}) {
                if (lower == QString::fromUtf8(w))
                    return static_cast<gencity::StreetType>(i);
            }
        }
        return std::nullopt;
    };
    // A leading kind word is preferred, and the last word is tried only when there is none.
    // Example: "Садова вулиця" gives Street and "Садова"; "вулиця Нова площа" gives Street and
    // "Нова площа".
    if (const auto kind = kindOf(words.first()))
        return {kind, QStringList(words.mid(1)).join(u' ')};
    if (const auto kind = kindOf(words.last()))
        return {kind, QStringList(words.mid(0, words.size() - 1)).join(u' ')};
    return {std::nullopt, name};
}

gencity::StreetType streetKindOfHighway(const QString &highway)
{
    // Any class not named here, including an empty string, gives Street.
    if (highway == u"motorway" || highway == u"trunk")
        return gencity::StreetType::Highway;
    if (highway == u"pedestrian" || highway == u"footway")
        return gencity::StreetType::Alley;
    if (highway == u"service")
        return gencity::StreetType::Passage;
    return gencity::StreetType::Street;
}

QString highwayOfStreetKind(gencity::StreetType kind)
{
    // Square and Alley both write pedestrian, which streetKindOfHighway reads back as Alley; kinds
    // not listed write residential.
    switch (kind) {
    case gencity::StreetType::Avenue:
        return QStringLiteral("primary");
    case gencity::StreetType::Boulevard:
    case gencity::StreetType::Embankment:
        return QStringLiteral("secondary");
    case gencity::StreetType::Highway:
        return QStringLiteral("trunk");
    case gencity::StreetType::Square:
    case gencity::StreetType::Alley:
        return QStringLiteral("pedestrian");
    case gencity::StreetType::Passage:
        return QStringLiteral("service");
    default:
        return QStringLiteral("residential");
    }
}

QString fullStreetNameUk(gencity::StreetType kind, const QString &name)
{
    // kind must be a valid index into streetKindWords because at() is used; an empty name leaves a
    // trailing space.
    return QString::fromUtf8(streetKindWords().at(static_cast<qsizetype>(kind)).nameUk) + u' ' + name;
}

QString fullStreetNameRu(gencity::StreetType kind, const QString &name)
{
    return QString::fromUtf8(streetKindWords().at(static_cast<qsizetype>(kind)).nameRu) + u' ' + name;
}

namespace {

// Pairs a route=* value with the stored transport kind; two route values share one kind.
struct TransportKind
{
    const char *route;
    const char *kind;
};
// The first row of a kind is what it is written as.
const TransportKind kTransportKinds[] = {
    {"tram", "Трамвай"}, {"light_rail", "Швидкісний трамвай"}, {"trolleybus", "Тролейбус"},
    {"bus", "Автобус"},  {"share_taxi", "Маршрутне таксі"},    {"minibus", "Маршрутне таксі"},
};

} // namespace

QString transportKindOfRoute(const QString &route)
{
    for (const TransportKind &t : kTransportKinds) {
        // The match is exact and case-sensitive; an unknown route gives an empty string.
        if (route == QLatin1StringView(t.route))
            return QString::fromUtf8(t.kind);
    }
    return {};
}

QString routeOfTransportKind(const QString &kind)
{
    // The first row of a kind wins, so "Маршрутне таксі" writes share_taxi; a kind not in the
    // table is written as bus.
    for (const TransportKind &t : kTransportKinds) {
        if (kind == QString::fromUtf8(t.kind))
            return QString::fromLatin1(t.route);
    }
    return QStringLiteral("bus");
}

namespace {

// One line of the rubric resource: the key and value to match, and the rubric they map to.
struct RubricRow
{
    QString key, value; // value "*": any
    RubricPath path;
};

const QList<RubricRow> &rubricTable()
{
    // Parsed once, on the first call, from the Qt resource. If the resource cannot be opened, the
    // table stays empty for the life of the process and every lookup gives none.
    static const QList<RubricRow> rows = [] {
        QList<RubricRow> out;
        QFile file(QStringLiteral(":/osm/osm-rubrics.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        // Lines are split on '\n' alone; trimming the last two fields removes a trailing '\r'.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString &line : lines) {
            if (line.startsWith(u'#') || line.trimmed().isEmpty())
                continue;
            // The expected form is key=value, TAB, top rubric, TAB, sub-rubric. Lines with another
            // field count, no '=' or an empty key are dropped without notice; the key and value
            // are kept untrimmed.
            const QStringList fields = line.split(u'\t');
            const qsizetype eq = fields[0].indexOf(u'=');
            if (fields.size() != 3 || eq <= 0)
                continue;
            out.append(
                {fields[0].left(eq), fields[0].mid(eq + 1), {fields[1].trimmed(), fields[2].trimmed()}});
        }
        return out;
    }();
    return rows;
}

} // namespace

// Their order is the lookup priority of rubricOfTags: a shop tag is tried before amenity, and so
// on.
const QStringList &poiKeys()
{
    static const QStringList keys{QStringLiteral("shop"),    QStringLiteral("amenity"),
                                  QStringLiteral("office"),  QStringLiteral("craft"),
                                  QStringLiteral("tourism"), QStringLiteral("healthcare"),
                                  QStringLiteral("leisure")};
    return keys;
}

// For each POI key present, in priority order, returns the first table row with that key whose
// value matches exactly or is "*", so a "*" row placed above a specific row shadows it. The next
// key is tried only when no row fits.
std::optional<RubricPath> rubricOfTags(const Tags &tags)
{
    for (const QString &key : poiKeys()) {
        const auto it = tags.find(key);
        if (it == tags.end())
            continue;
        for (const RubricRow &row : rubricTable()) {
            if (row.key == key && (row.value == *it || row.value == u"*"))
                return row.path;
        }
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> tagOfRubric(const RubricPath &path)
{
    // "*" rows are skipped in both passes because they give no single value to write.
    for (const RubricRow &row : rubricTable()) {
        if (row.path == path && row.value != u"*")
            return std::pair{row.key, row.value};
    }
    // Fallback: any concrete tag of the same top rubric, so an unknown sub-rubric still writes a
    // tag of the right top rubric.
    for (const RubricRow &row : rubricTable()) {
        if (row.path.top == path.top && row.value != u"*")
            return std::pair{row.key, row.value};
    }
    return std::nullopt;
}

// Example: {A,b} and {C,d} give "A|b;C|d"; an empty list gives an empty string.
QString joinRubrics(const QList<RubricPath> &paths)
{
    QStringList parts;
    for (const RubricPath &p : paths)
        parts.append(p.top + u'|' + p.sub);
    return parts.join(u';');
}

// Splits at ';' and then at the first '|'. Pieces with no bar or an empty top are dropped, and a
// repeated path keeps only its first place. Example: "A|b;;A|b;|c" gives one path, A|b.
QList<RubricPath> splitRubrics(const QString &text)
{
    QList<RubricPath> out;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype bar = part.indexOf(u'|');
        if (bar <= 0)
            continue;
        RubricPath path{part.left(bar).trimmed(), part.mid(bar + 1).trimmed()};
        if (!path.top.isEmpty() && !out.contains(path))
            out.append(path);
    }
    return out;
}

LabelNames labelNames(const Tags &tags, const QString &primaryLanguage)
{
    // Example: primary "de" with name:de=X and no name:uk or name:ru gives uk=X and ru=X; a
    // missing name:de falls back to name.
    QString name = tags.value(QStringLiteral("name"));
    if (primaryLanguage != u"uk" && primaryLanguage != u"ru")
        name = tags.value(QStringLiteral("name:") + primaryLanguage, name);
    LabelNames out{tags.value(QStringLiteral("name:uk")), tags.value(QStringLiteral("name:ru"))};
    // The primary language's field takes its own tag, else name; the other field then takes its
    // own tag, else the primary field. With primary ru and only name:uk set, ru stays empty.
    if (primaryLanguage == u"ru") {
        if (out.ru.isEmpty())
            out.ru = name;
        if (out.uk.isEmpty())
            out.uk = out.ru;
    } else {
        if (out.uk.isEmpty())
            out.uk = name;
        if (out.ru.isEmpty())
            out.ru = out.uk;
    }
    return out;
}

} // namespace osm

#pragma once

#include "tools/gencity/CityNames.h"

#include <QList>

namespace gencity {

// How enterprises of a rubric are named.
enum class NameStyle {
    Brand,    // "Аптека «Надежда»", "ООО «Вектор-Авто»"
    Numbered, // "Школа № 12"
    Person,   // "Нотариус Коваленко И. П."
    Saint,    // "Храм Святого Николая"
    Fixed,    // names from the rubric's own list
};

// Where enterprises of a rubric prefer to be.
enum class Placement { Anywhere, Street, Public, Industrial };

struct TopRubric
{
    const char *name; // Russian, as the directory shows it
    QList<const char *> subs;
    QList<names::Pair> types; // what the enterprises are called
    names::Pair suffix;       // tail of compound brand names ("-Авто")
    int weight;               // share of the directory
    Placement placement;
    NameStyle style;
    QList<names::Pair> fixedNames;
};

const QList<TopRubric> &rubricCatalog();

} // namespace gencity

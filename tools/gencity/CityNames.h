#pragma once

#include "tools/gencity/CityModel.h"

#include <QList>
#include <QString>

// Word stock for the names of the city: streets, districts, places, enterprises and people, each
// in Ukrainian and Russian.
namespace gencity::names {

struct Pair
{
    const char *uk;
    const char *ru;
};

// An adjective given by its stems; the endings follow the gender of the word it goes with.
// Ukrainian stems are hard (-а, -ий, -е); ruMasc is the Russian masculine ending ("ый", "ий", "ой").
struct Adjective
{
    const char *ukStem;
    const char *ruStem;
    const char *ruMasc;
};

QString uk(const Pair &pair);
QString ru(const Pair &pair);
QString adjectiveUk(const Adjective &adjective, Gender gender);
QString adjectiveRu(const Adjective &adjective, Gender gender);
// "1-ша"/"1-я", "2-й"... written after the name: "Садова 2-га".
QString ordinalUk(int number, Gender gender);
QString ordinalRu(int number, Gender gender);

const QList<Pair> &persons(); // in the genitive: "Шевченка" / "Шевченко"
const QList<Pair> &nouns();   // in the genitive: "Миру" / "Мира"
const QList<Adjective> &adjectives();
const QList<Adjective> &townAdjectives(); // names of other towns: "Київськ-"
const QList<Pair> &districts();           // "Центральний" / "Центральный" (район)
const QList<Pair> &microdistricts();      // names of housing estates
const QList<Pair> &parkPatrons();         // whom parks and squares are named after (genitive)
const QList<Pair> &brands();
const QList<Pair> &surnames();
const QList<Pair> &initials();
const QList<Pair> &saints(); // "Святого Миколая" / "Святого Николая"

QString quoted(const QString &text);           // «text»
QString transliterate(const QString &russian); // for web and mail addresses

} // namespace gencity::names

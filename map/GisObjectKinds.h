#pragma once

#include "map/GisLanguage.h"
#include "map/GisObject.h"

#include <QString>

#include <memory>

// The nine object kinds. Their label texts are read through the project's tag reader on first use
// and cached, under the object's text cache lock, so paints in several threads may ask for them at
// once; an empty text is cached as " ". Tag codes: 12 house number, 15 name in Ukrainian, 18 route
// number, 19 transport kind, 21 name in Russian.

class TGisPoly : public TGisObject
{
public:
    using TGisObject::TGisObject;
    TGisKind Kind() const override { return TGisKind::Poly; }
    const char *ClassName() const override { return "TGisPoly"; }
};

class TGisLine : public TGisObject
{
public:
    using TGisObject::TGisObject;
    TGisKind Kind() const override { return TGisKind::Line; }
    const char *ClassName() const override { return "TGisLine"; }
};

class TGisUlica : public TGisLine
{
public:
    using TGisLine::TGisLine;
    TGisKind Kind() const override { return TGisKind::Ulica; }
    const char *ClassName() const override { return "TGisUlica"; }
    // The name of the street of the object's first address, in the language.
    QString GetName(TGisLanguage language) const;

private:
    mutable QString m_nameUkrainian;
    mutable QString m_nameRussian;
};

class TGisJD : public TGisLine
{
public:
    using TGisLine::TGisLine;
    TGisKind Kind() const override { return TGisKind::JD; }
    const char *ClassName() const override { return "TGisJD"; }
};

class TGisMarsh : public TGisLine
{
public:
    using TGisLine::TGisLine;
    TGisKind Kind() const override { return TGisKind::Marsh; }
    const char *ClassName() const override { return "TGisMarsh"; }
    // Such as "Трамвай" or "Маршрутне таксі", as stored.
    QString GetKindText() const;
    QString GetNumberText() const;
    // The leading run of decimal digits of the number text; 0 when there is none.
    int GetNumber() const;

private:
    mutable QString m_kindText;
    mutable QString m_numberText;
};

class TGisRaj : public TGisPoly
{
public:
    using TGisPoly::TGisPoly;
    TGisKind Kind() const override { return TGisKind::Raj; }
    const char *ClassName() const override { return "TGisRaj"; }
    QString GetName(TGisLanguage language) const;

private:
    mutable QString m_names[2];
};

class TGisSamo : public TGisPoly
{
public:
    using TGisPoly::TGisPoly;
    TGisKind Kind() const override { return TGisKind::Samo; }
    const char *ClassName() const override { return "TGisSamo"; }
    // The name in the language, or in the other one when that is empty.
    QString GetName(TGisLanguage language) const;

private:
    mutable QString m_names[2];
};

class TGisZdanie : public TGisPoly
{
public:
    using TGisPoly::TGisPoly;
    TGisKind Kind() const override { return TGisKind::Zdanie; }
    const char *ClassName() const override { return "TGisZdanie"; }
    // Without a leading "№".
    QString GetHouseNumber() const;
    // A point inside the outline where the house number is written.
    TGisPoint GetLabelPoint() const;

private:
    mutable QString m_houseNumber;
    mutable TGisPoint m_labelPoint;
};

class TGisOst : public TGisPoly
{
public:
    using TGisPoly::TGisPoly;
    TGisKind Kind() const override { return TGisKind::Ost; }
    const char *ClassName() const override { return "TGisOst"; }
    QString GetName() const;

    // Hit where the view that painted last put the stop's picture (the stop's icon rectangle of
    // the hit areas), and nowhere before the stop was drawn.
    bool HitTest(const TGisPoint &p, const TGisHitAreas &areas) const override;

private:
    mutable QString m_name;
};

// -1, 0 or 1: the order of the selection list. Class names first (ordinal); then streets (their
// names in the language) and stops by name, routes by kind text and number; other pairs of one
// class are equal.
int CompareObjects(const TGisObject *a, const TGisObject *b, TGisLanguage language);

std::unique_ptr<TGisObject> CreateGisObject(TGisKind kind, TGisProject *project);

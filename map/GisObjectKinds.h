#pragma once

#include "map/GisObject.h"

#include <QRect>
#include <QString>

#include <memory>

// The nine object kinds. Their label texts are read through the project's tag reader on first use
// and cached; an empty text is cached as " ". Tag codes: 12 house number, 15 name in Ukrainian,
// 18 route number, 19 transport kind, 21 name in Russian.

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
    // The name of the street of the object's first address, in the label language.
    QString GetName() const;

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
    QString GetName() const;

private:
    mutable QString m_names[2];
};

class TGisSamo : public TGisPoly
{
public:
    using TGisPoly::TGisPoly;
    TGisKind Kind() const override { return TGisKind::Samo; }
    const char *ClassName() const override { return "TGisSamo"; }
    // The name in the label language, or in the other one when that is empty.
    QString GetName() const;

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

    // Where the stop's picture was last drawn, in pixels; the renderer sets it. Hit tests use it
    // until the next drawing or ResetHitArea, also when stops are no longer drawn.
    QRect IconRect() const { return m_iconRect; }
    void SetIconRect(const QRect &rect) { m_iconRect = rect; }
    bool ResetHitArea() override;
    bool HitTest(const TGisPoint &p) const override;

private:
    mutable QString m_name;
    QRect m_iconRect;
};

// -1, 0 or 1: the order of the selection list. Class names first (ordinal); then streets and stops
// by name, routes by kind text and number; other pairs of one class are equal.
int CompareObjects(const TGisObject *a, const TGisObject *b);

std::unique_ptr<TGisObject> CreateGisObject(TGisKind kind, TGisProject *project);

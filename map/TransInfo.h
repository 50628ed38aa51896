#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TGisMarsh;
class TGisObject;
class TGisOst;
class TGisProject;

// A stop of the transport index (the object belongs to the project).
struct OstRec
{
    TGisOst *Ost = nullptr;
};

// A route of the transport index with its stops in route order (indices into the stops).
struct MarshRec
{
    int KindIndex = -1;
    TGisMarsh *Marsh = nullptr;
    std::vector<int> OstIdx;
};

// The public-transport index: route kinds, every stop in load order, and the routes ordered by kind
// text and number. It refers to objects of the loaded project and must not outlive them.
class TTransInfo
{
public:
    TTransInfo() = default;
    TTransInfo(const TTransInfo &) = delete;
    TTransInfo &operator=(const TTransInfo &) = delete;

    // The one index the program uses, filled by the map loader.
    static TTransInfo &Instance();

    QStringList Kinds;
    std::vector<OstRec> Osts;
    std::vector<MarshRec> Marshes;

    // Index of the new stop.
    int AddOst(TGisOst *ost);
    // Inserts the route before the first one whose kind text is greater (ordinal) or, for the same
    // kind text, whose number is greater; routes of equal kind and number keep their order. Index of
    // the new route.
    int AddMarsh(TGisMarsh *marsh);
    // Normalises the kind name (trimmed, first letter upper case, the rest lower case) and returns
    // its index in Kinds, appending it when new.
    int AddKind(const QString &text);

    // -1 when not found.
    int IndexOfOst(const TGisObject *ost) const;
    int IndexOfOstCode(int objCode) const;

    int MarshCount() const { return static_cast<int>(Marshes.size()); }
    int OstCount() const { return static_cast<int>(Osts.size()); }
    // None outside the valid range.
    MarshRec *GetMarsh(int i);
    const MarshRec *GetMarsh(int i) const;
    const OstRec *GetOst(int i) const;

    void Clear();

    // Recomputes every route's stops from the geometry: the first stop found on the right-hand side
    // of each vertex, the route being made to run counter-clockwise (except the routes whose point
    // order is used as drawn).
    void MatchRouteStops(const TGisProject &project);

    // Routes whose point order is taken as drawn by MatchRouteStops.
    static bool IsExceptionRoute(const QString &kindText, int number);
};

// Normalised form of a route kind name.
QString NormalizedKindName(const QString &text);

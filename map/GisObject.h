#pragma once

#include "map/GisGeometry.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class TGisProject;
class TGisViewport;
struct TGisHitAreas;

// The concrete object kinds. Line kinds: Line and its descendants Ulica, JD, Marsh; area kinds:
// Poly and its descendants Raj, Samo, Zdanie, Ost.
enum class TGisKind {
    Poly,   // closed area
    Line,   // open line
    Ulica,  // street
    JD,     // railway
    Marsh,  // public-transport route
    Raj,    // city district
    Samo,   // named area
    Zdanie, // building
    Ost,    // public-transport stop
};

// True when kind is base itself or one of its descendants.
bool GisKindInherits(TGisKind kind, TGisKind base);

// Free name=value attributes of an object, in the order they were first set. Names compare
// without regard to case. Every change is reported through OnChange.
class TGisTags
{
public:
    std::function<void()> OnChange;

    int Count() const { return static_cast<int>(m_items.size()); }
    QString Name(int i) const;
    QString Value(int i) const;
    // Empty when there is no tag of that name.
    QString Value(const QString &name) const;
    bool Contains(const QString &name) const;
    QStringList Names() const;
    void Set(const QString &name, const QString &value);
    void Remove(const QString &name);
    void Clear();

private:
    int IndexOf(const QString &name) const;
    void Changed();

    std::vector<std::pair<QString, QString>> m_items;
};

// Base of every map object: points, bounds, tags and attributes, and the non-drawing parts of the
// virtual operations. The drawing itself (canvas set-up, geometry and labels per kind) and what a
// paint made of the object belong to the renderer, which reads Kind() to choose the rules.
class TGisObject
{
public:
    explicit TGisObject(TGisProject *project);
    virtual ~TGisObject();
    TGisObject(const TGisObject &) = delete;
    TGisObject &operator=(const TGisObject &) = delete;

    TGisProject *Project() const { return m_project; }
    // A number of its own among the objects made for the project, counted from 0 in order of
    // making and never given twice (-1 without a project); paints keep per-object records by it.
    int Serial() const { return m_serial; }
    virtual TGisKind Kind() const = 0;
    virtual const char *ClassName() const = 0;
    bool IsKindOf(TGisKind base) const { return GisKindInherits(Kind(), base); }
    bool IsLineKind() const { return IsKindOf(TGisKind::Line); }

    // Geometry
    int PointCount() const { return static_cast<int>(m_points.size()); }
    // The zero point when i is out of range.
    TGisPoint GetPoint(int i) const;
    // Ignored when i is out of range; leaves the bounds alone.
    void SetPoint(int i, const TGisPoint &p);
    const TGisPointArray &Points() const { return m_points; }
    TGisPointArray GetPoints() const { return m_points; }
    // A point equal to the last one is not added again: its index is returned.
    int AddPoint(const TGisPoint &p);
    int InsertPoint(const TGisPoint &p, int index);
    int DeletePoint(int i);
    void UpdateBounds();
    void SetBounds(const TGisRect &bounds);
    const TGisRect &Bounds() const { return m_bounds; }
    // Pixel rectangle whose top-left and bottom-right pixels are those of the bounds' corners.
    QRect GetScreenBounds(const TGisViewport &viewport) const;
    // Its bounds meet the view (a one-point object anywhere); never without a project, without
    // points, or on a viewport without pixels.
    bool IsVisible(const TGisViewport &viewport) const;
    // Replaces the points by those of a hex point text; a text that does not decode gives none.
    void SetPointsText(const QString &text);

    // Attributes
    int Gpt() const { return m_gpt; }
    void SetGpt(int code);
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);
    int Code() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    int LayerCode() const { return m_layerCode; }
    void SetLayerCode(int code) { m_layerCode = code; }
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool Modified() const { return m_modified; }
    TGisTags &Tags() { return m_tags; }
    const TGisTags &Tags() const { return m_tags; }
    // One object line of the user data file: "*", a skipped item, the caption, tag name and value
    // pairs, and the hex point text last.
    void LoadFromText(const QString &text);

    // Virtual operations
    // One "name=value" line; the name "id" sets the code instead of a tag.
    virtual void SetTagLine(const QString &text);
    virtual void MoveBy(double dVertical, double dHorizontal);
    virtual QString GetTagsText() const;
    // Whether the map point hits the object, as the view that painted last showed it.
    virtual bool HitTest(const TGisPoint &p, const TGisHitAreas &areas) const;

protected:
    // A tag of this object as the project's tag reader has it in the database; empty without one.
    QString ReadTagText(int tagCode) const;
    // Held while a text cache of the object is read or filled: paints in several threads may ask
    // for the same name at once, and the tag reader serves one at a time.
    std::mutex &TextCacheLock() const;
    // Marks the pictures of the project as stale after a change of look.
    void RequestRedraw();

private:
    TGisProject *m_project;
    int m_serial;
    int m_gpt = 0;
    bool m_selected = false;
    TGisRect m_bounds;
    TGisPointArray m_points;
    TGisTags m_tags;
    int m_code = 0;
    int m_layerCode = 0;
    bool m_hidden = false;
    QString m_caption;
    bool m_modified = false;
};

// Splits at commas that are not inside a pair of single or double quotes; an item that is wholly
// quoted loses its quotes (the object lines and the other lines of the user data file).
QStringList SplitCommaList(const QString &text);

// A text cached for labels: an empty one is kept as a single blank so that it is not read again.
QString GisCachedText(const QString &text);

/*
 * Implements the kind hierarchy test, a case-insensitive ordered tag list, comma-list parsing for
 * user data lines, and the geometry and attribute logic that every map object shares. Tag changes
 * reach the object through the OnChange callback installed by its constructor, which sets the
 * modified flag. Point edits end in SetBounds, which tells the project only when the bounds really
 * change and then lets it widen its extent. Changes of look only ask the project to redraw.
 */
#include "map/GisObject.h"

#include "map/GisLayers.h"
#include "map/GisPointsText.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"
#include "map/GisViewport.h"

bool GisKindInherits(TGisKind kind, TGisKind base)
{
    if (kind == base)
        return true;
    // Only Poly and Line have descendants; any other base matches just itself.
    switch (base) {
    case TGisKind::Poly:
        return kind == TGisKind::Raj || kind == TGisKind::Samo || kind == TGisKind::Zdanie ||
               kind == TGisKind::Ost;
    case TGisKind::Line:
        return kind == TGisKind::Ulica || kind == TGisKind::JD || kind == TGisKind::Marsh;
    default:
        return false;
    }
}

QString GisCachedText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// --- TGisTags ---

QString TGisTags::Name(int i) const
{
    return i >= 0 && i < Count() ? m_items[static_cast<std::size_t>(i)].first : QString();
}

QString TGisTags::Value(int i) const
{
    return i >= 0 && i < Count() ? m_items[static_cast<std::size_t>(i)].second : QString();
}

QString TGisTags::Value(const QString &name) const
{
    return Value(IndexOf(name));
}

bool TGisTags::Contains(const QString &name) const
{
    return IndexOf(name) >= 0;
}

QStringList TGisTags::Names() const
{
    QStringList names;
    names.reserve(Count());
    for (const auto &item : m_items)
        names.append(item.first);
    return names;
}

void TGisTags::Set(const QString &name, const QString &value)
{
    // Lookup ignores case, so setting "Name" after "name" overwrites that entry and keeps its
    // first spelling and position.
    const int i = IndexOf(name);
    if (i < 0) {
        m_items.emplace_back(name, value);
    } else {
        auto &item = m_items[static_cast<std::size_t>(i)];
        // An unchanged value reports nothing, so the object is not marked modified.
        if (item.second == value)
            return;
        item.second = value;
    }
    Changed();
}

void TGisTags::Remove(const QString &name)
{
    const int i = IndexOf(name);
    if (i < 0)
        return;
    m_items.erase(m_items.begin() + i);
    Changed();
}

void TGisTags::Clear()
{
    // Clearing an empty list reports no change.
    if (m_items.empty())
        return;
    m_items.clear();
    Changed();
}

int TGisTags::IndexOf(const QString &name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void TGisTags::Changed()
{
    if (OnChange)
        OnChange();
}

// --- TGisObject ---

namespace {

// One level of enclosing quotes removed; a doubled quote inside becomes one.
QString Dequoted(const QString &text, QChar quote)
{
    // Text shorter than two characters is returned as is; e.g. "a""b" with a double quote becomes
    // a"b.
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return text;
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, quote), QString(quote));
    return inner;
}

} // namespace

QStringList SplitCommaList(const QString &text)
{
    QStringList items;
    QString current;
    QChar openQuote;
    for (const QChar c : text) {
        // Inside a quoted run commas are kept and only the same quote character ends it; the other
        // kind is plain text there. E.g. a,'b,c',d splits into a, b,c and d.
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
            current.append(c);
        } else if (c == u',') {
            items.append(current);
            current.clear();
        } else {
            if (c == u'\'' || c == u'"')
                openQuote = c;
            current.append(c);
        }
    }
    // The last item is always appended, so empty text gives one empty item and a trailing comma
    // gives an empty last item.
    items.append(current);
    for (QString &item : items)
        item = Dequoted(Dequoted(item, u'"'), u'\'');
    return items;
}

TGisObject::TGisObject(TGisProject *project)
    : m_project(project), m_serial(project ? project->NewObjectSerial() : -1)
{
    // Every reported tag change marks the object modified.
    m_tags.OnChange = [this] { m_modified = true; };
}

TGisObject::~TGisObject() = default;

TGisPoint TGisObject::GetPoint(int i) const
{
    return i >= 0 && i < PointCount() ? m_points[static_cast<std::size_t>(i)] : ZeroPoint();
}

void TGisObject::SetPoint(int i, const TGisPoint &p)
{
    if (i >= 0 && i < PointCount())
        m_points[static_cast<std::size_t>(i)] = p;
}

int TGisObject::AddPoint(const TGisPoint &p)
{
    // Only the last point is compared; an equal point elsewhere in the list is still added.
    if (!m_points.empty() && PointsEqual(m_points.back(), p))
        return PointCount() - 1;
    m_points.push_back(p);
    // While the bounds are the zero rectangle, the first point sets them to a box around itself
    // instead of stretching from the zero corner.
    SetBounds(IsZeroRect(m_bounds) ? TGisRect{p, p} : ExtendRect(m_bounds, p));
    return PointCount() - 1;
}

int TGisObject::InsertPoint(const TGisPoint &p, int index)
{
    const int count = PointCount();
    // -1 or any index past the end appends; other negatives insert at the front. E.g. with 3
    // points, index 7 becomes 3.
    if (index == -1 || index > count)
        index = count;
    if (index < 0)
        index = 0;
    const auto at = [this](int i) { return m_points[static_cast<std::size_t>(i)]; };
    // A point equal to a neighbour is not inserted and the index is returned; the point at index
    // is compared only when index < count - 1, so an insert before the last point does not check
    // it.
    if ((index > 0 && PointsEqual(at(index - 1), p)) || (index < count - 1 && PointsEqual(at(index), p)))
        return index;
    m_points.insert(m_points.begin() + index, p);
    // Inserting only extends the bounds; it never shrinks them.
    SetBounds(IsZeroRect(m_bounds) ? TGisRect{p, p} : ExtendRect(m_bounds, p));
    return index;
}

int TGisObject::DeletePoint(int i)
{
    if (i >= 0 && i < PointCount()) {
        m_points.erase(m_points.begin() + i);
        // Recomputed from all remaining points, since the removed one may have set an edge.
        UpdateBounds();
    }
    return 0;
}

void TGisObject::UpdateBounds()
{
    SetBounds(BoundsOf(m_points));
}

void TGisObject::SetBounds(const TGisRect &bounds)
{
    // The early return means the project hears only of real changes.
    if (RectsEqual(bounds, m_bounds))
        return;
    m_bounds = bounds;
    // The project is told that bounds changed before it widens its extent by this object.
    if (m_project) {
        m_project->BoundsChanged();
        m_project->ExtendExtent(this);
    }
}

QRect TGisObject::GetScreenBounds(const TGisViewport &viewport) const
{
    if (!m_project)
        return QRect();
    return QRect(viewport.MapToScreen(m_bounds.TopLeft), viewport.MapToScreen(m_bounds.BottomRight));
}

bool TGisObject::IsVisible(const TGisViewport &viewport) const
{
    if (!m_project || !viewport.HasPixels() || IsZeroRect(m_bounds))
        return false;
    // A one-point object counts as visible wherever it is.
    if (PointsEqual(m_bounds.TopLeft, m_bounds.BottomRight))
        return true;
    return BoxesIntersect(m_bounds, viewport.ViewRect());
}

void TGisObject::SetPointsText(const QString &text)
{
    try {
        // A text that fails to decode drops the old points rather than keeping them; bounds are
        // recomputed either way.
        m_points = DecodePointsText(text);
    } catch (const TGisCompressionError &) {
        m_points.clear();
    }
    UpdateBounds();
}

void TGisObject::SetGpt(int code)
{
    if (code == m_gpt)
        return;
    m_gpt = code;
    RequestRedraw();
}

void TGisObject::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Drawn last in its layer, so over its neighbours; the order is not restored afterwards.
    if (selected && m_project) {
        if (TGisLayer *layer = m_project->Layers().FindLayer(m_layerCode))
            layer->MoveToEnd(this);
    }
    RequestRedraw();
}

void TGisObject::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_modified = true;
}

void TGisObject::LoadFromText(const QString &text)
{
    QString line = text;
    // Padding empty items with a blank keeps positions; one replace pass turns ",,," into ", ,,",
    // so it repeats until none remain.
    while (line.contains(QLatin1String(",,")))
        line.replace(QLatin1String(",,"), QLatin1String(", ,"));
    QStringList items = SplitCommaList(line);
    // Fewer than two items cannot hold a caption and a point text.
    if (items.size() < 2)
        return;
    // The leading "*" and the item after it are dropped; e.g. *,x,Cap,a,1,hex becomes Cap,a,1,hex.
    if (items.front() == QLatin1String("*")) {
        items.remove(0, 2);
        if (items.isEmpty())
            return;
    }
    // A single remaining item is only the point text, so no caption is set.
    if (items.size() > 1)
        SetCaption(items.front());
    // Pairs start after the caption and stop before the last item: Cap,a,1,b,2,hex gives a=1 and
    // b=2, while in Cap,a,1,b,hex the lone b is ignored.
    for (qsizetype i = 1; i + 2 < items.size(); i += 2) {
        const QString name = items[i].trimmed();
        // Blank names, such as those padded in above, are skipped along with their value.
        if (name.isEmpty())
            continue;
        // Values are stored untrimmed; only names are trimmed.
        m_tags.Set(name, items[i + 1]);
        if (m_project)
            m_project->AddTagName(name);
    }
    SetPointsText(items.back().trimmed());
}

void TGisObject::SetTagLine(const QString &text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return;
    // Lowercased, so "ID" also sets the code and tag names from these lines are stored in lower
    // case.
    const QString name = text.left(equals).trimmed().toLower();
    // Single quotes are stripped before double ones here, the reverse of SplitCommaList.
    const QString value = Dequoted(Dequoted(text.mid(equals + 1).trimmed(), u'\''), u'"');
    if (name == QLatin1String("id")) {
        bool ok = false;
        const int code = value.toInt(&ok);
        // A value that is not a number sets the code to 0.
        m_code = ok ? code : 0;
        return;
    }
    // A line beginning with "=" has an empty name and is ignored.
    if (name.isEmpty())
        return;
    m_tags.Set(name, value);
    if (m_project)
        m_project->AddTagName(name);
}

void TGisObject::MoveBy(double dVertical, double dHorizontal)
{
    if (dVertical == 0 && dHorizontal == 0)
        return;
    for (TGisPoint &p : m_points) {
        p.X += dVertical;
        p.Y += dHorizontal;
    }
    UpdateBounds();
}

// Only the values are joined, with ", "; names are left out.
QString TGisObject::GetTagsText() const
{
    QStringList values;
    values.reserve(m_tags.Count());
    for (int i = 0; i < m_tags.Count(); ++i)
        values.append(m_tags.Value(i));
    return values.join(QLatin1String(", "));
}

bool TGisObject::HitTest(const TGisPoint &p, const TGisHitAreas &) const
{
    // The base test treats the points as a polygon and ignores the hit areas.
    return PointInPolygon(p, m_points);
}

QString TGisObject::ReadTagText(int tagCode) const
{
    TGisTagReader *reader = m_project ? m_project->TagReader() : nullptr;
    // Label texts come from the Russian column of the tag procedure; the tag code picks the language.
    return reader ? reader->ReadTag(m_code, tagCode, 0, 1) : QString();
}

std::mutex &TGisObject::TextCacheLock() const
{
    // Objects without a project all share this one static mutex.
    static std::mutex withoutProject;
    return m_project ? m_project->TextCacheLock() : withoutProject;
}

void TGisObject::RequestRedraw()
{
    // The model does not draw: the next paint of every view of the project redraws its picture.
    if (m_project)
        m_project->LookChanged();
}

/*
 * Gives the concrete map kinds their names, numbers and label points. Each text is read once
 * through the project's tag reader while the object's cache lock is held, and an empty result is
 * cached as a blank so it is not read again. Also orders objects for lists, first by class name
 * and then by a rule for each kind, and makes a new object of a requested kind.
 */
#include "map/GisObjectKinds.h"

#include "map/GisHitAreas.h"
#include "map/GisProject.h"
#include "map/GisTagReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Tag codes passed to the project's tag reader for each text.
constexpr int TagHouseNumber = 12;
constexpr int TagNameUkrainian = 15;
constexpr int TagRouteNumber = 18;
constexpr int TagTransportKind = 19;
constexpr int TagNameRussian = 21;

int LanguageIndex(TGisLanguage language)
{
    // Any language other than Ukrainian uses the Russian slot.
    return language == TGisLanguage::Ukrainian ? 0 : 1;
}

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CompareNames(const QString &a, const QString &b)
{
    // Reduced to -1, 0 or 1 to match the other comparisons.
    return Sign(QString::compare(a, b, Qt::CaseInsensitive));
}

} // namespace

QString TGisUlica::GetName(TGisLanguage language) const
{
    const std::lock_guard lock(TextCacheLock());
    // Both languages are filled by one read, so an empty Russian slot alone shows that nothing is
    // cached yet.
    if (m_nameRussian.isEmpty()) {
        TGisTagReader *reader = Project() ? Project()->TagReader() : nullptr;
        const TGisTagReader::StreetName names =
            reader ? reader->ReadStreetName(Code()) : TGisTagReader::StreetName{};
        m_nameUkrainian = GisCachedText(names.name);
        m_nameRussian = GisCachedText(names.nameRu);
    }
    return LanguageIndex(language) == 0 ? m_nameUkrainian : m_nameRussian;
}

QString TGisMarsh::GetKindText() const
{
    const std::lock_guard lock(TextCacheLock());
    if (m_kindText.isEmpty())
        m_kindText = GisCachedText(ReadTagText(TagTransportKind));
    return m_kindText;
}

QString TGisMarsh::GetNumberText() const
{
    const std::lock_guard lock(TextCacheLock());
    if (m_numberText.isEmpty())
        m_numberText = GisCachedText(ReadTagText(TagRouteNumber).trimmed());
    return m_numberText;
}

int TGisMarsh::GetNumber() const
{
    long long number = 0;
    // Only leading decimal digits count, capped at INT_MAX: "12A" gives 12, while "A12" or a
    // cached blank gives 0.
    for (const QChar c : GetNumberText()) {
        if (c < u'0' || c > u'9')
            break;
        number = std::min<long long>(number * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return static_cast<int>(number);
}

QString TGisRaj::GetName(TGisLanguage language) const
{
    const int index = LanguageIndex(language);
    const std::lock_guard lock(TextCacheLock());
    // A reference into the per-language cache, so the assignment below fills it.
    QString &name = m_names[index];
    if (name.isEmpty())
        name = GisCachedText(ReadTagText(index == 0 ? TagNameUkrainian : TagNameRussian));
    return name;
}

QString TGisSamo::GetName(TGisLanguage language) const
{
    const int index = LanguageIndex(language);
    const std::lock_guard lock(TextCacheLock());
    QString &name = m_names[index];
    if (name.isEmpty()) {
        // Both names are read; if the wanted one is empty, the other language's name is cached in
        // its place.
        const QString russian = ReadTagText(TagNameRussian);
        const QString ukrainian = ReadTagText(TagNameUkrainian);
        const QString &preferred = index == 0 ? ukrainian : russian;
        const QString &other = index == 0 ? russian : ukrainian;
        name = GisCachedText(preferred.isEmpty() ? other : preferred);
    }
    return name;
}

QString TGisZdanie::GetHouseNumber() const
{
    const std::lock_guard lock(TextCacheLock());
    if (m_houseNumber.isEmpty()) {
        QString number = ReadTagText(TagHouseNumber).trimmed();
        // A leading № and the spaces after it are dropped, e.g. "№ 5" becomes "5".
        if (number.startsWith(u'№'))
            number = number.mid(1).trimmed();
        m_houseNumber = GisCachedText(number);
    }
    return m_houseNumber;
}

TGisPoint TGisZdanie::GetLabelPoint() const
{
    const std::lock_guard lock(TextCacheLock());
    // A zero point means nothing has been computed yet.
    if (!IsZeroPoint(m_labelPoint))
        return m_labelPoint;
    const TGisPointArray &ring = Points();
    // The centre of the bounds is tried first.
    TGisPoint label = Midpoint(Bounds().TopLeft, Bounds().BottomRight);
    if (!PointInPolygon(label, ring)) {
        // The centre lies outside (an L or U shape): take the middle of the longest inner stretch
        // of the lines from the label point to each vertex.
        double best = 0;
        for (const TGisPoint &vertex : ring) {
            // Consecutive crossings are taken in pairs; each midpoint is tested so that only
            // stretches inside the ring count.
            const TGisPointArray crossings = SegmentCrossings(ring, TGisSegment{label, vertex});
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const double length = Distance(crossings[i], crossings[i + 1]);
                const TGisPoint middle = Midpoint(crossings[i], crossings[i + 1]);
                if (length > best && PointInPolygon(middle, ring)) {
                    best = length;
                    label = middle;
                }
            }
        }
    }
    m_labelPoint = label;
    return label;
}

QString TGisOst::GetName() const
{
    const std::lock_guard lock(TextCacheLock());
    if (m_name.isEmpty()) {
        // Stops prefer the Russian name and fall back to Ukrainian; no view language is involved.
        QString name = ReadTagText(TagNameRussian);
        if (name.isEmpty())
            name = ReadTagText(TagNameUkrainian);
        m_name = GisCachedText(name);
    }
    return m_name;
}

bool TGisOst::HitTest(const TGisPoint &p, const TGisHitAreas &areas) const
{
    // The point is mapped with the viewport of the last paint; a stop never drawn has an empty
    // rectangle, which contains no point.
    return Project() && areas.StopIcon(*this).contains(areas.Viewport.MapToScreen(p));
}

int CompareObjects(const TGisObject *a, const TGisObject *b, TGisLanguage language)
{
    // Null sorts before any object, and two nulls compare equal.
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    // Objects of different classes are ordered by class name before any per-kind rule applies.
    const int byClass = Sign(std::strcmp(a->ClassName(), b->ClassName()));
    if (byClass != 0)
        return byClass;
    // Reached only when both class names are equal, which the casts of b below rely on.
    switch (a->Kind()) {
    case TGisKind::Ulica:
        return CompareNames(static_cast<const TGisUlica *>(a)->GetName(language),
                            static_cast<const TGisUlica *>(b)->GetName(language));
    case TGisKind::Ost:
        return CompareNames(static_cast<const TGisOst *>(a)->GetName(),
                            static_cast<const TGisOst *>(b)->GetName());
    case TGisKind::Marsh: {
        const auto *ra = static_cast<const TGisMarsh *>(a);
        const auto *rb = static_cast<const TGisMarsh *>(b);
        const int byKind = CompareNames(ra->GetKindText(), rb->GetKindText());
        if (byKind != 0)
            return byKind;
        // Both numbers lie in 0..INT_MAX, so the difference cannot overflow.
        return Sign(ra->GetNumber() - rb->GetNumber());
    }
    default:
        // Objects of all other kinds compare equal.
        return 0;
    }
}

std::unique_ptr<TGisObject> CreateGisObject(TGisKind kind, TGisProject *project)
{
    switch (kind) {
    case TGisKind::Poly:
        return std::make_unique<TGisPoly>(project);
    case TGisKind::Line:
        return std::make_unique<TGisLine>(project);
    case TGisKind::Ulica:
        return std::make_unique<TGisUlica>(project);
    case TGisKind::JD:
        return std::make_unique<TGisJD>(project);
    case TGisKind::Marsh:
        return std::make_unique<TGisMarsh>(project);
    case TGisKind::Raj:
        return std::make_unique<TGisRaj>(project);
    case TGisKind::Samo:
        return std::make_unique<TGisSamo>(project);
    case TGisKind::Zdanie:
        return std::make_unique<TGisZdanie>(project);
    case TGisKind::Ost:
        return std::make_unique<TGisOst>(project);
    }
    // Reached only for a value outside the listed kinds.
    return nullptr;
}

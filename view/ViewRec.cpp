/*
 * Scrambles a map point and an integer value into five 32-bit integers and back, and reads and
 * writes their ";"-separated text form. Encoding draws two random non-zero numbers a and b. It
 * stores the offsets c = b - X and d = Y - a together with XOR mixes of a, b, c, d and the value.
 * Decoding reverses these XORs, so no random state is needed to read a record.
 */
#include "view/ViewRec.h"

#include <QDateTime>

#include <chrono>
#include <climits>
#include <cmath>

namespace {

constexpr qint64 Int32Max = INT_MAX;

qint32 ToInt32OrThrow(double value)
{
    // The negated form also rejects NaN, which fails both comparisons.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        throw TViewRecRangeError("view record coordinate out of range");
    return static_cast<qint32>(value);
}

// The integer part of n × π, kept within the 32-bit range.
qint64 TruncatedTimesPi(qint64 n)
{
    const double product = std::trunc(static_cast<double>(n) * 3.141592653589793);
    if (product > static_cast<double>(Int32Max))
        return Int32Max;
    if (product < -static_cast<double>(Int32Max))
        return -Int32Max;
    return static_cast<qint64>(product);
}

// From 0 up to, not including, n; for a negative n from n (exclusive) up to 0. Never 0 itself.
qint64 NonZeroRandomBelow(qint64 n, std::mt19937 &random)
{
    // For -1, 0 or 1 the draw range 1..|n|-1 would be empty, so 1 or -1 is returned instead.
    if (n > -2 && n < 2)
        return n < 0 ? -1 : 1;
    const qint64 magnitude = n < 0 ? -n : n;
    std::uniform_int_distribution<qint64> draw(1, magnitude - 1);
    const qint64 value = draw(random);
    return n < 0 ? -value : value;
}

std::mt19937 &ClockSeededGenerator()
{
    // A function-local static is seeded once, on first use; every later default encode continues
    // the same sequence.
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count() ^
        QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

} // namespace

QStringList SplitViewRecItems(const QString &text)
{
    QStringList items;
    QString item;
    QChar quote;
    // A quote character stays in the item. The quote ends at the next matching character, and an
    // unmatched quote carries the rest of the text, ";" included, into one item.
    for (const QChar c : text) {
        if (!quote.isNull()) {
            item += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u';') {
            if (!item.isEmpty())
                items.append(item);
            item.clear();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        item += c;
    }
    if (!item.isEmpty())
        items.append(item);
    return items;
}

TViewRec EncodeViewRec(const TGisPoint &point, qint32 value)
{
    return EncodeViewRec(point, value, ClockSeededGenerator());
}

TViewRec EncodeViewRec(const TGisPoint &point, qint32 value, std::mt19937 &random)
{
    qint64 f = value;
    if (f == 0) {
        std::uniform_int_distribution<qint64> draw(1, 17999);
        f = draw(random);
    }
    const qint64 b = NonZeroRandomBelow(TruncatedTimesPi(f), random);
    // Both TruncatedTimesPi results are clamped to the 32-bit range and each draw is smaller in
    // size, so a and b fit qint32 and the casts below lose nothing.
    const qint64 a = NonZeroRandomBelow(TruncatedTimesPi(b), random);
    const qint32 c = ToInt32OrThrow(RoundHalfEven(static_cast<double>(b) - point.X));
    const qint32 d = ToInt32OrThrow(RoundHalfEven(point.Y - static_cast<double>(a)));

    TViewRec rec;
    const auto a32 = static_cast<qint32>(a);
    const auto b32 = static_cast<qint32>(b);
    rec.K[0] = a32 ^ b32;
    rec.K[1] = c ^ d;
    rec.K[2] = static_cast<qint32>(f) ^ rec.K[1];
    rec.K[3] = a32;
    rec.K[4] = c;
    return rec;
}

TGisPoint DecodeViewRec(const TViewRec &rec)
{
    // K0 ^ K3 gives back b. Example: with a = 5, b = 7 and point (100, 200), c = -93 and d = 195,
    // so first = 7 + 93 = 100. Also K1 ^ K4 gives back d, so second = 5 + 195 = 200. 64-bit sums
    // avoid overflow.
    const qint64 first = static_cast<qint64>(rec.K[0] ^ rec.K[3]) - rec.K[4];
    const qint64 second = static_cast<qint64>(rec.K[3]) + (rec.K[1] ^ rec.K[4]);
    return MakePoint(static_cast<double>(first), static_cast<double>(second));
}

qint32 ViewRecValue(const TViewRec &rec)
{
    return rec.K[2] ^ rec.K[1];
}

TViewRec ParseViewRecText(const QString &text)
{
    TViewRec rec;
    const QStringList items = SplitViewRecItems(text);
    if (items.isEmpty() || items.first() != u"*")
        return rec;
    // Missing items leave the remaining fields 0, and items past the fifth are ignored.
    for (int i = 0; i < 5 && i + 1 < items.size(); ++i) {
        bool ok = false;
        const int number = items[i + 1].trimmed().toInt(&ok, 10);
        rec.K[static_cast<std::size_t>(i)] = ok ? number : 0;
    }
    return rec;
}

QString ViewRecText(const TViewRec &rec)
{
    QString text = QStringLiteral("*;");
    // The trailing ";" produces an empty last item, which SplitViewRecItems drops when the text is
    // parsed again.
    for (const qint32 k : rec.K)
        text += QString::number(k) + u';';
    return text;
}

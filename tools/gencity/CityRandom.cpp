#include "tools/gencity/CityRandom.h"

#include <cmath>

namespace gencity {

namespace {

// SplitMix64 step: spreads a seed over all bits before it seeds the engine.
quint64 mix(quint64 value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

} // namespace

CityRandom::CityRandom(quint64 seed) : m_seed(seed), m_engine(static_cast<std::uint32_t>(mix(seed) >> 32)) {}

CityRandom CityRandom::fork(quint32 salt) const
{
    return CityRandom(mix(m_seed ^ (static_cast<quint64>(salt) << 32 | salt)));
}

int CityRandom::uniformInt(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    const quint64 range = static_cast<quint64>(static_cast<qint64>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    const quint64 limit = (quint64(1) << 32) - ((quint64(1) << 32) % range);
    quint64 value = next();
    while (value >= limit)
        value = next();
    return static_cast<int>(lo + static_cast<qint64>(value % range));
}

double CityRandom::uniform()
{
    const quint64 high = next() >> 5; // 27 bits
    const quint64 low = next() >> 6;  // 26 bits
    return static_cast<double>(high * 67108864ULL + low) / 9007199254740992.0;
}

double CityRandom::jitter(double sigma)
{
    // The sum of four uniforms has variance 4/12; scale it to sigma.
    const double sum = uniform() + uniform() + uniform() + uniform() - 2.0;
    return sum * sigma * std::sqrt(3.0);
}

int CityRandom::weighted(const QList<double> &weights)
{
    double total = 0;
    for (const double w : weights)
        total += w;
    if (total <= 0)
        return 0;
    double x = uniform() * total;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        x -= weights[i];
        if (x < 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(weights.size() - 1);
}

} // namespace gencity

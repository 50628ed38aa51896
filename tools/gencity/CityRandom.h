#pragma once

#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <random>

namespace gencity {

// The generator's only source of chance. The engine's output sequence is fixed by the standard;
// every distribution is written out here because the standard library's are not the same on every
// library, and the city must come out identical for a seed everywhere.
class CityRandom
{
public:
    explicit CityRandom(quint64 seed);

    // An independent stream for one part of the city, so that changing one part does not shift
    // the numbers every later part draws.
    CityRandom fork(quint32 salt) const;

    quint32 next() { return static_cast<quint32>(m_engine()); }
    // lo..hi inclusive; lo when hi < lo.
    int uniformInt(int lo, int hi);
    // [0, 1) with 53 random bits.
    double uniform();
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    bool chance(double probability) { return uniform() < probability; }
    // Roughly normal (sum of four uniforms), mean 0, standard deviation about sigma.
    double jitter(double sigma);

    template <typename T> const T &pick(const QList<T> &items)
    {
        return items.at(uniformInt(0, static_cast<int>(items.size()) - 1));
    }
    // Index chosen with the given non-negative weights; 0 when all weights are 0.
    int weighted(const QList<double> &weights);

    template <typename T> void shuffle(QList<T> &items)
    {
        for (qsizetype i = items.size() - 1; i > 0; --i)
            items.swapItemsAt(i, uniformInt(0, static_cast<int>(i)));
    }

private:
    quint64 m_seed;
    std::mt19937 m_engine;
};

} // namespace gencity

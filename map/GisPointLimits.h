#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Limits on point counts that come from outside (database blobs, the clipboard, files). They lie
// far above any real city, so that a record or a text that declares more points is refused before
// anything is allocated for them, instead of costing gigabytes and minutes.

// Points of one object: a point record's count, a hexadecimal point text.
inline constexpr qint64 GisMaxObjectPoints = 4'000'000;
// Points of a whole map load, summed over the counts the records declare. Many object rows may name
// the same point slice; this keeps them from multiplying one slice's points without bound.
inline constexpr qint64 GisMaxMapPoints = 20'000'000;

// Raised when a count exceeds its limit; the message names what declared it.
class TGisPointLimitError : public std::runtime_error
{
public:
    explicit TGisPointLimitError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

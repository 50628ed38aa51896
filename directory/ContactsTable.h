#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <vector>

struct TGisResultRec;

// One entry of the contacts table (DATA record 2): an enterprise and its contact texts.
struct PFEWrec
{
    int PredCode = 0; // GIS_PRED_CODE
    QString Phone;
    QString Fax;
    QString EMail;
    QString Web;

    bool operator==(const PFEWrec &) const = default;
};

// Limits on what a contacts record may make the decoder do; the record comes from the database.
namespace ContactsLimits {
// Entries read from one record; the rest of the record is ignored.
inline constexpr qsizetype MaxEntries = 1'000'000;
// Bytes one payload may inflate to (four texts of at most 80 characters and three separators fit
// many times over); a payload that inflates to more counts as one that does not inflate.
inline constexpr qsizetype MaxPayloadText = 4096;
} // namespace ContactsLimits

// Decodes a contacts record: a 12-byte header (format byte at 4, a value of 0 meaning an empty
// table; the signed 32-bit entry count N at 5), then entries of a key K, the code xor K, the payload
// length xor K and the payload (a deflate stream without its zlib header; the inflated text holds
// phone, fax, e-mail and web site separated by the byte 0x01, in Windows-1251).
//
// The entries come in record order. Damaged records give what can be trusted:
// - a record shorter than its header, or with a format byte of 0: no entries;
// - at most N entries: entries beyond the count are not part of the table and are ignored; a
//   count that is negative means no entries; fewer entries than N give a shorter table;
// - an entry whose head or payload runs past the end of the record ends the table before it
//   (nothing after it can be found again);
// - a payload that does not inflate to the end of its stream, or inflates to more than
//   ContactsLimits::MaxPayloadText bytes, keeps its code with four empty texts;
// - a text of more than four fields keeps the first four.
std::vector<PFEWrec> DecodeContactsTable(QByteArrayView record);

// The contacts table in memory with an index by enterprise code.
class TContactsTable
{
public:
    TContactsTable() = default;
    explicit TContactsTable(std::vector<PFEWrec> entries);

    const std::vector<PFEWrec> &Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }

    // The first entry in table order whose code is predCode; null when there is none.
    const PFEWrec *Find(int predCode) const;

    // Copies the four texts of the enterprise's entry into the row (by its PredCode); a row without
    // an entry keeps its texts. True when an entry was found.
    bool ContactOf(TGisResultRec &row) const;

private:
    std::vector<PFEWrec> m_entries;
    QHash<int, qsizetype> m_firstByCode;
};

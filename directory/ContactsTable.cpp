/*
 * Turns a contacts record from the database into a table of enterprise codes and contact texts,
 * and looks entries up by code. DecodeContactsTable walks the record's entry heads, unmasks each
 * code and payload length with the entry's own key, and has one PayloadInflater inflate every
 * payload in turn. FillTexts splits each inflated text into the four fields. TContactsTable then
 * owns the entries and indexes the first entry of each code for Find and ContactOf.
 */
#include "directory/ContactsTable.h"

#include "base/Cp1251.h"
#include "directory/GisResultRec.h"

#include <array>
#include <cstring>
#include <memory>
#include <zlib.h>

namespace {

constexpr qsizetype HeaderSize = 12;
constexpr qsizetype EntryHeadSize = 12;

// Assembles four bytes little-endian, so the bytes 01 02 00 00 give 0x0201, which is 513.
quint32 ReadU32(const char *p)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<quint32>(static_cast<quint8>(p[i])) << (8 * i);
    return value;
}

// Inflates payloads stored without their two zlib header bytes. One stream serves every entry.
class PayloadInflater
{
public:
    PayloadInflater()
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        // When initialisation fails, every Inflate returns false, and each entry keeps its code
        // with empty texts.
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~PayloadInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    PayloadInflater(const PayloadInflater &) = delete;
    PayloadInflater &operator=(const PayloadInflater &) = delete;

    // The whole inflated text, or nothing when the stream is damaged, ends early, fails its
    // checksum or grows beyond the limit.
    bool Inflate(const char *payload, qsizetype length, QByteArray &text)
    {
        text.clear();
        // The reset makes the one stream start afresh for each payload, so nothing from the
        // previous entry carries over.
        if (!m_ready || inflateReset(&m_stream) != Z_OK)
            return false;
        static const std::array<Bytef, 2> header = {0x78, 0xDA};
        m_stream.next_out = m_out.data();
        m_stream.avail_out = static_cast<uInt>(m_out.size());
        // The header first, then the payload, without copying the payload.
        m_stream.next_in = const_cast<Bytef *>(header.data());
        m_stream.avail_in = static_cast<uInt>(header.size());
        int rc = inflate(&m_stream, Z_NO_FLUSH);
        // The header alone is not a whole stream, so any result other than these two stops the
        // payload here.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return false;
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(payload));
        m_stream.avail_in = static_cast<uInt>(length);
        // Z_FINISH with the fixed buffer means the whole text must come out in this one call. A
        // text that outgrows the buffer never reaches Z_STREAM_END.
        rc = inflate(&m_stream, Z_FINISH);
        if (rc != Z_STREAM_END)
            return false; // damaged, cut short, or more than the buffer holds
        const auto produced = static_cast<qsizetype>(m_out.size() - m_stream.avail_out);
        if (produced > ContactsLimits::MaxPayloadText)
            return false;
        text = QByteArray(reinterpret_cast<const char *>(m_out.data()), produced);
        return true;
    }

private:
    z_stream m_stream;
    bool m_ready = false;
    // One byte more than the limit, so that a text of exactly the limit still ends its stream.
    std::array<Bytef, ContactsLimits::MaxPayloadText + 1> m_out{};
};

// Fields without a separator before them keep their previous, empty value. For example, "a\x01b"
// sets Phone "a" and Fax "b" and leaves EMail and Web empty. Text after a fourth separator is
// dropped.
void FillTexts(PFEWrec &entry, const QByteArray &text)
{
    QString *fields[] = {&entry.Phone, &entry.Fax, &entry.EMail, &entry.Web};
    qsizetype start = 0;
    for (QString *field : fields) {
        const qsizetype end = text.indexOf('\x01', start);
        *field = DecodeCp1251(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            return;
        start = end + 1;
    }
}

} // namespace

std::vector<PFEWrec> DecodeContactsTable(QByteArrayView record)
{
    std::vector<PFEWrec> entries;
    if (record.size() < HeaderSize)
        return entries;
    const char *bytes = record.data();
    // A format byte of 0 gives the empty table that the header describes.
    if (static_cast<quint8>(bytes[4]) < 1)
        return entries;
    // The count is read as signed, so a top bit set makes it negative and it yields no entries.
    const auto declared = static_cast<qint32>(ReadU32(bytes + 5));
    if (declared <= 0)
        return entries;
    // No more entries than the count, the limit, or the record could hold (12 bytes each at least).
    const qsizetype capacity = (record.size() - HeaderSize) / EntryHeadSize;
    // Example: a 40-byte record declaring 5 entries has room for (40 - 12) / 12 = 2 entry heads,
    // so at most 2 entries are read.
    const qsizetype wanted = std::min<qsizetype>({declared, ContactsLimits::MaxEntries, capacity});
    entries.reserve(static_cast<std::size_t>(wanted));

    // The inflater carries its MaxPayloadText + 1 byte output buffer. It is made once per record
    // on the heap and reused for every entry.
    auto inflater = std::make_unique<PayloadInflater>();
    QByteArray text;
    qsizetype pos = HeaderSize;
    while (pos < record.size() && static_cast<qsizetype>(entries.size()) < wanted) {
        if (record.size() - pos < EntryHeadSize)
            break;
        const quint32 key = ReadU32(bytes + pos);
        const quint32 code = ReadU32(bytes + pos + 4) ^ key;
        const quint32 length = ReadU32(bytes + pos + 8) ^ key;
        pos += EntryHeadSize;
        // The comparison is made in 64 bits, so a large unmasked length cannot wrap around. A
        // payload that runs past the record ends the table before this entry.
        if (static_cast<quint64>(length) > static_cast<quint64>(record.size() - pos))
            break;
        PFEWrec entry;
        entry.PredCode = static_cast<qint32>(code);
        // An entry whose payload fails to inflate is still added, with its code and four empty
        // texts.
        if (inflater->Inflate(bytes + pos, static_cast<qsizetype>(length), text))
            FillTexts(entry, text);
        entries.push_back(std::move(entry));
        pos += static_cast<qsizetype>(length);
    }
    return entries;
}

// Only the first entry of each code is indexed, so later duplicates stay in Entries() but Find
// never returns them.
TContactsTable::TContactsTable(std::vector<PFEWrec> entries) : m_entries(std::move(entries))
{
    m_firstByCode.reserve(static_cast<qsizetype>(m_entries.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_entries.size()); ++i) {
        const int code = m_entries[static_cast<std::size_t>(i)].PredCode;
        if (!m_firstByCode.contains(code))
            m_firstByCode.insert(code, i);
    }
}

const PFEWrec *TContactsTable::Find(int predCode) const
{
    const auto it = m_firstByCode.constFind(predCode);
    // The pointer points into m_entries and stays valid as long as this table is neither changed
    // nor destroyed.
    return it == m_firstByCode.constEnd() ? nullptr : &m_entries[static_cast<std::size_t>(*it)];
}

bool TContactsTable::ContactOf(TGisResultRec &row) const
{
    const PFEWrec *entry = Find(row.PredCode);
    if (!entry)
        return false;
    row.Phone = entry->Phone;
    row.Fax = entry->Fax;
    row.EMail = entry->EMail;
    row.Web = entry->Web;
    return true;
}

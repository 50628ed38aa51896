// Feeds arbitrary bytes to the contacts table decoder, either as a record as it stands or as entries
// that the target encodes into a well-formed record itself (so that fuzzed texts get through zlib),
// and checks what comes out against what the bytes can hold.
//
// Input: one mode byte, then the rest. Mode bit 0 clear: the rest is a record. Bit 0 set: the rest
// is a declared count byte, a cut byte, then entries of a 4-byte key, a 4-byte code, a length byte
// and that many text bytes; the target writes the record (bit 1: cut it after cut × 7 bytes; bit 2:
// format byte 0) and expects the entries back up to the count and the cut.

#include "base/Cp1251.h"
#include "directory/ContactsTable.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

quint32 ReadU32(const std::uint8_t *p)
{
    quint32 value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void PutU32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray DeflateWithoutHeader(const QByteArray &text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(text.constData()), static_cast<uLong>(text.size()),
                  Z_BEST_SPEED) != Z_OK)
        std::abort();
    return out.mid(2, static_cast<qsizetype>(size) - 2);
}

// What the decoder must make of a text.
PFEWrec Expected(qint32 code, const QByteArray &text)
{
    PFEWrec entry;
    entry.PredCode = code;
    const QList<QByteArray> pieces = text.split('\x01');
    QString *fields[] = {&entry.Phone, &entry.Fax, &entry.EMail, &entry.Web};
    for (qsizetype i = 0; i < std::min<qsizetype>(4, pieces.size()); ++i)
        *fields[i] = DecodeCp1251(pieces[i]);
    return entry;
}

void CheckTable(const std::vector<PFEWrec> &entries)
{
    const TContactsTable table(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PFEWrec *found = table.Find(entries[i].PredCode);
        // The first entry with the code, as a search from the start finds it.
        const auto first = std::find_if(entries.begin(), entries.end(),
                                        [&](const PFEWrec &e) { return e.PredCode == entries[i].PredCode; });
        if (!found || found - table.Entries().data() != first - entries.begin())
            std::abort();
    }
}

void RawRecord(const std::uint8_t *data, std::size_t size)
{
    const QByteArray record(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::vector<PFEWrec> entries = DecodeContactsTable(record);
    if (record.size() < 12 || record.at(4) == 0) {
        if (!entries.empty())
            std::abort();
        return;
    }
    const auto declared = static_cast<qint32>(ReadU32(data + 5));
    // Never more entries than declared, than the record's bytes could hold, or than the limit.
    if (static_cast<qint64>(entries.size()) > std::max<qint64>(declared, 0) ||
        static_cast<qsizetype>(entries.size()) > (record.size() - 12) / 12 ||
        static_cast<qsizetype>(entries.size()) > ContactsLimits::MaxEntries)
        std::abort();
    for (const PFEWrec &entry : entries) {
        const qsizetype text = entry.Phone.size() + entry.Fax.size() + entry.EMail.size() + entry.Web.size();
        if (text > ContactsLimits::MaxPayloadText)
            std::abort();
    }
    CheckTable(entries);
}

void EncodedEntries(std::uint8_t mode, const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return;
    const int declared = data[0];
    const qsizetype cut = static_cast<qsizetype>(data[1]) * 7;
    data += 2;
    size -= 2;

    QByteArray record(4, '\0');
    record.append((mode & 4) ? '\0' : '\x01');
    PutU32(record, static_cast<quint32>(declared));
    record.append(3, '\0');
    std::vector<PFEWrec> expected;
    std::vector<qsizetype> ends; // where each entry's bytes end in the record
    while (size >= 9) {
        const quint32 key = ReadU32(data);
        const auto code = static_cast<qint32>(ReadU32(data + 4));
        const std::size_t length = std::min<std::size_t>(data[8], size - 9);
        const QByteArray text(reinterpret_cast<const char *>(data + 9), static_cast<qsizetype>(length));
        data += 9 + length;
        size -= 9 + length;
        const QByteArray payload = DeflateWithoutHeader(text);
        PutU32(record, key);
        PutU32(record, static_cast<quint32>(code) ^ key);
        PutU32(record, static_cast<quint32>(payload.size()) ^ key);
        record.append(payload);
        expected.push_back(Expected(code, text));
        ends.push_back(record.size());
    }
    if ((mode & 2) && 12 + cut < record.size()) {
        record.truncate(12 + cut);
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= record.size())
            ++whole;
        expected.resize(whole);
    }
    if (mode & 4)
        expected.clear();
    if (expected.size() > static_cast<std::size_t>(declared))
        expected.resize(static_cast<std::size_t>(declared));

    const std::vector<PFEWrec> entries = DecodeContactsTable(record);
    if (entries != expected)
        std::abort();
    CheckTable(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    if (mode & 1)
        EncodedEntries(mode, data + 1, size - 1);
    else
        RawRecord(data + 1, size - 1);
    return 0;
}

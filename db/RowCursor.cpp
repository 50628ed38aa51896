/*
 * Holds the rows of an engine result set in memory, fetching them one at a time into the
 * statement's message buffer and packing each one by the column list. open() takes over an
 * IResultSet and reads one row. first, next, locate and last fetch more only when the position
 * passes the held rows, and the engine cursor is released as soon as a fetch reports the end.
 * cell() decodes one column of the current row by walking its packed bytes, while rows posted from
 * memory keep their values as a list.
 */
#include "db/RowCursor.h"

#include "db/EngineCall.h"

#include <cstring>

namespace db::detail {

namespace {

template <typename T> T readValue(const char *data)
{
    T value;
    // Copying through memcpy means the slot's offset need not be aligned for T.
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

RowCursor::RowCursor(const std::vector<Column> &columns) : m_columns(columns) {}

RowCursor::~RowCursor()
{
    releaseResultSet();
}

void RowCursor::open(Firebird::IResultSet *resultSet, char *buffer)
{
    // Old rows and any earlier engine cursor are dropped first; reading one row at once makes eof
    // true right away for an empty result.
    reset();
    m_resultSet = resultSet;
    m_buffer = buffer;
    m_active = true;
    m_allFetched = false;
    fetchOne();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void RowCursor::reset()
{
    releaseResultSet();
    m_rows.clear();
    // shrink_to_fit frees the memory a large result held, not just its size.
    m_rows.shrink_to_fit();
    // Setting allFetched stops fetchOne until the next open.
    m_allFetched = true;
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_active = false;
}

void RowCursor::releaseResultSet()
{
    if (!m_resultSet)
        return;
    try {
        Engine([&](Firebird::ThrowStatusWrapper *status) { m_resultSet->close(status); });
        m_resultSet = nullptr; // close released it
    } catch (const Error &) {
        // When close fails, the interface is handed to Release instead.
        Release(m_resultSet);
    }
}

void RowCursor::setOutputRow(const char *buffer)
{
    // The output row is packed from the message buffer in the same way as a fetched row.
    m_rows.push_back(Row{pack(buffer), nullptr});
    m_current = 0;
    m_bof = true;
    m_eof = false;
}

void RowCursor::appendPosted(const QList<QVariant> &values)
{
    // A posted row keeps no packed bytes, and cell() returns its values by column index; bof and
    // eof stay as they were.
    m_rows.push_back(Row{QByteArray(), std::make_shared<QList<QVariant>>(values)});
    m_current = int(m_rows.size()) - 1;
}

bool RowCursor::fetchOne()
{
    if (m_allFetched || !m_resultSet)
        return false;
    int rc = 0;
    Engine([&](Firebird::ThrowStatusWrapper *status) { rc = m_resultSet->fetchNext(status, m_buffer); });
    // Any result other than RESULT_OK ends fetching and releases the engine cursor at once.
    if (rc != Firebird::IStatus::RESULT_OK) {
        m_allFetched = true;
        releaseResultSet();
        return false;
    }
    // Packing copies the row out, so the buffer can take the next fetch.
    m_rows.push_back(Row{pack(m_buffer), nullptr});
    return true;
}

void RowCursor::fetchAll()
{
    while (fetchOne()) {
    }
}

bool RowCursor::first()
{
    // A row is fetched only when none is held.
    if (m_rows.empty())
        fetchOne();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    return !m_rows.empty();
}

bool RowCursor::last()
{
    fetchAll();
    m_current = int(m_rows.size()) - 1;
    m_bof = m_rows.empty();
    m_eof = true;
    return !m_rows.empty();
}

bool RowCursor::next()
{
    // Suppose three rows are held, all fetched, with current at 2: no row follows and fetchOne
    // fails, so eof becomes true and current stays at 2.
    if (m_current + 1 < int(m_rows.size()) || fetchOne()) {
        ++m_current;
        m_bof = false;
        m_eof = false;
        return true;
    }
    m_eof = true;
    return false;
}

bool RowCursor::prior()
{
    if (m_current > 0) {
        --m_current;
        m_bof = false;
        m_eof = false;
        return true;
    }
    // At row 0, or with no rows, the position stays where it is and bof is set.
    m_bof = true;
    return false;
}

int RowCursor::leaveForNewRow()
{
    m_bof = false;
    m_eof = false;
    return m_current;
}

bool RowCursor::locate(const std::function<bool()> &matches)
{
    const int saved = m_current;
    for (int r = 0;; ++r) {
        if (r >= int(m_rows.size()) && !fetchOne())
            break;
        // matches() reads the row through cell(), so the position must be set before each test.
        m_current = r;
        if (matches()) {
            m_bof = r == 0;
            m_eof = false;
            return true;
        }
    }
    // When nothing matches, the old position comes back and bof and eof are left as they were.
    m_current = saved;
    return false;
}

// A fetched row in a compact form: per column a null byte, then for text a 16-bit length and the
// bytes, for every other type the bytes of the message slot.
QByteArray RowCursor::pack(const char *buffer) const
{
    QByteArray packed;
    for (const Column &c : m_columns) {
        const auto indicator = readValue<qint16>(buffer + c.nullOffset);
        // A nonzero null indicator stores only the null byte 1, with no data after it.
        if (indicator) {
            packed.append(char(1));
            continue;
        }
        packed.append(char(0));
        const char *data = buffer + c.offset;
        // A VARYING column copies only its used length, so "ab" in a VARCHAR(100) packs as 5
        // bytes: the null byte, the length word 2, then 'a' and 'b'. A TEXT column stores its
        // fixed length as a length word too.
        if (c.type == SQL_VARYING) {
            const auto length = readValue<quint16>(data);
            packed.append(reinterpret_cast<const char *>(&length), sizeof length);
            packed.append(data + 2, length);
        } else if (c.type == SQL_TEXT) {
            const auto length = quint16(c.length);
            packed.append(reinterpret_cast<const char *>(&length), sizeof length);
            packed.append(data, length);
        } else {
            packed.append(data, c.length);
        }
    }
    return packed;
}

RowCursor::Cell RowCursor::cell(int k) const
{
    Cell cell;
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return cell;
    const Row &row = m_rows[std::size_t(m_current)];
    // Posted rows skip the packed form.
    if (row.posted) {
        cell.kind = Cell::Kind::Value;
        cell.value = (*row.posted)[k];
        return cell;
    }
    const char *p = row.packed.constData();
    // Packed cells differ in size, so column k is found by walking from column 0 past each null
    // byte, length word and data.
    for (int i = 0; i <= k; ++i) {
        const Column &c = m_columns[std::size_t(i)];
        const bool null = *p++ != 0;
        if (null) {
            if (i == k)
                return cell;
            continue;
        }
        unsigned length = c.length;
        if (c.isText()) {
            // For columns that isText() reports, the length comes from the 16-bit word that pack
            // wrote.
            length = readValue<quint16>(p);
            p += 2;
        }
        if (i == k) {
            cell.kind = Cell::Kind::Bytes;
            // data points into the stored row and is not a copy.
            cell.data = p;
            cell.size = length;
            return cell;
        }
        p += length;
    }
    return cell;
}

} // namespace db::detail

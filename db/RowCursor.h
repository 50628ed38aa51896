#pragma once

// Internal to the database layer: the rows of a result and the position in them.

#include "db/ValueConversion.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <firebird/Interface.h>
#include <functional>
#include <memory>
#include <vector>

namespace db::detail {

// The rows of an open statement, fetched from the engine only as far as the position needs them
// and kept in a compact form, together with rows written from memory (posted inserts). The
// position moves first, last, next and prior; bof and eof say whether a move ran off an end.
class RowCursor
{
public:
    // A cell of the current row: null, a value held in memory, or the bytes of the fetched message
    // slot (for text without its length word).
    struct Cell
    {
        enum class Kind { Null, Value, Bytes };
        Kind kind = Kind::Null;
        QVariant value;
        const char *data = nullptr;
        unsigned size = 0;
    };

    // The columns are the statement's; they must not change while rows are held.
    explicit RowCursor(const std::vector<Column> &columns);
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // Takes over an open engine cursor that fetches into buffer and reads its first row.
    void open(Firebird::IResultSet *resultSet, char *buffer);
    // Drops every row and ends the engine cursor.
    void reset();
    // Ends the engine cursor; rows already read stay.
    void releaseResultSet();
    bool isActive() const { return m_active; }

    // The single row of a statement without a cursor (output values), as current row.
    void setOutputRow(const char *buffer);
    // A row written from memory, appended after fetching the rest, as current row.
    void appendPosted(const QList<QVariant> &values);

    bool first();
    bool last();
    bool next();
    bool prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Reads the rest of the rows from the engine.
    void fetchAll();

    int rowCount() const { return int(m_rows.size()); }
    int current() const { return m_current; }
    // Leaves the rows for a row being edited: neither end is reached. Returns the row to come back
    // to.
    int leaveForNewRow();
    void returnTo(int row) { m_current = row; }

    // Moves to the first row, from the top, for which matches() holds at the current position;
    // reads rows as far as needed. False and the position unchanged when no row matches.
    bool locate(const std::function<bool()> &matches);

    // Column k of the current row; Null as well when there is no current row.
    Cell cell(int k) const;

private:
    struct Row
    {
        QByteArray packed;                       // cells as fetched (see pack)
        std::shared_ptr<QList<QVariant>> posted; // a row written from memory: its values
    };

    bool fetchOne();
    QByteArray pack(const char *buffer) const;

    const std::vector<Column> &m_columns;
    Firebird::IResultSet *m_resultSet = nullptr;
    char *m_buffer = nullptr;
    std::vector<Row> m_rows;
    bool m_active = false;
    bool m_allFetched = true;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace db::detail

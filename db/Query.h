#pragma once

#include "db/DbError.h"
#include "db/StatementValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace db {

class Connection;
class Transaction;

// A statement with its SQL text kept as written, named parameters, and a row cursor that can move
// first, last, next and prior. Rows are fetched from the engine as the cursor needs them; last()
// fetches the rest, after which recordCount() is the number of rows.
class Query
{
public:
    Query(Connection &connection, Transaction &transaction);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Connection &connection() const;
    Transaction &transaction() const;

    QString sql() const;
    // Closes the query and takes the new text; parameters of the same name keep their values.
    // The same text again changes nothing (the statement stays prepared).
    void setSql(const QString &sql);

    void prepare(); // throws db::Error; open() and exec() prepare on demand
    bool isPrepared() const;

    QList<Param> &params();
    Param *findParam(const QString &name); // case-blind; nullptr when missing
    Param &param(const QString &name);     // throws db::Error when missing
    void setParam(const QString &name, const QString &text);
    void setParamNull(const QString &name);

    void open(); // a statement that returns rows; throws db::Error
    void close();
    bool isActive() const;
    // A statement without a cursor (insert, update, delete, DDL, "execute procedure"); output values
    // of "execute procedure" or "returning" become the current row. Returns the affected row count.
    int exec();

    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 0-based index of the current row, -1 when none

    int fieldCount() const;
    QStringList fieldNames() const;
    Field field(int index) const;
    Field fieldByName(const QString &name) const; // case-blind; throws db::Error when missing
    std::optional<Field> findField(const QString &name) const;

    // Moves to the first row whose field equals the value (compared as text after trimming, case
    // kept; numbers compare numerically). False and the cursor unchanged when there is none.
    bool locate(const QString &fieldName, const QVariant &value);

    // A new row held in memory (edit state) that post() writes with the insert statement set by
    // setInsertSql(): its parameters take the row's field values of the same name (null when the
    // row has no such field). The statement runs in the insert transaction (the query's own unless
    // set); the caller commits it. A field tied to a generator that is still null when the row is
    // posted takes the generator's next value. After post() the row stays in the result as the
    // current row; cancel() drops it.
    void setInsertSql(const QString &sql);
    void setInsertTransaction(Transaction &transaction);
    void setGeneratorField(const QString &fieldName, const QString &generator);
    void append();
    bool isEditing() const;
    void setFieldValue(const QString &name, const QVariant &value); // throws unless editing
    void post();
    void cancel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db

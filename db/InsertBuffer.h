#pragma once

// Internal to the database layer: the new row of a query, held in memory until it is posted.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {
class Connection;
class Query;
class Transaction;
} // namespace db

namespace db::detail {

// One row being inserted: a value per column of the query, written by the insert statement, whose
// parameters take the values of the columns of the same name. Columns tied to a generator take its
// next value when they are still null at posting.
class InsertBuffer
{
public:
    InsertBuffer();
    ~InsertBuffer();
    InsertBuffer(const InsertBuffer &) = delete;
    InsertBuffer &operator=(const InsertBuffer &) = delete;

    void setSql(const QString &sql) { m_sql = sql; }
    // The transaction of the insert statement (the query's own while none is set).
    void setTransaction(Transaction &transaction);
    void setGeneratorField(const QString &fieldName, const QString &generator);

    // Starts a row of columnCount null values; returnRow is the row to go back to on cancel.
    void begin(int columnCount, int returnRow);
    bool isEditing() const { return m_editing; }
    const QVariant &value(int k) const { return m_values[k]; }
    void setValue(int k, const QVariant &value) { m_values[k] = value; }

    // Runs the insert statement for the row and ends editing; returns the values written. The column
    // of a name comes from columnOf (-1: none). On an error the row stays in edit, with the
    // generator values it took.
    QList<QVariant> post(Connection &connection, Transaction &queryTransaction,
                         const std::function<int(const QString &)> &columnOf);
    // Ends editing without writing; returns the row to go back to.
    int cancel();
    // Drops the row (the result went away).
    void discard();

private:
    QString m_sql;
    Transaction *m_transaction = nullptr;
    std::unique_ptr<Query> m_insert;
    QList<QPair<QString, QString>> m_generators; // field, generator
    bool m_editing = false;
    QList<QVariant> m_values;
    int m_returnRow = -1;
};

} // namespace db::detail

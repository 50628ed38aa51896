/*
 * Holds the values of one row being inserted and writes them with a reusable insert Query. begin
 * starts a row of nulls and setValue fills it. post fetches generator values for columns still
 * null, binds each insert parameter to the column of the same name, and runs the statement. cancel
 * and discard end editing without writing.
 */
#include "db/InsertBuffer.h"

#include "db/Query.h"
#include "db/ValueConversion.h"

namespace db::detail {

InsertBuffer::InsertBuffer() = default;
InsertBuffer::~InsertBuffer() = default;

void InsertBuffer::setTransaction(Transaction &transaction)
{
    // The cached insert query was made for the old transaction, so it is dropped and rebuilt on
    // the next post.
    m_insert.reset();
    m_transaction = &transaction;
}

void InsertBuffer::setGeneratorField(const QString &fieldName, const QString &generator)
{
    // Setting a field again replaces its generator, matched case-blind, rather than adding a
    // second entry.
    for (auto &pair : m_generators) {
        if (pair.first.compare(fieldName, Qt::CaseInsensitive) == 0) {
            pair.second = generator;
            return;
        }
    }
    m_generators.append({fieldName, generator});
}

void InsertBuffer::begin(int columnCount, int returnRow)
{
    m_returnRow = returnRow;
    m_values = QList<QVariant>(qsizetype(columnCount));
    m_editing = true;
}

QList<QVariant> InsertBuffer::post(Connection &connection, Transaction &queryTransaction,
                                   const std::function<int(const QString &)> &columnOf)
{
    if (m_sql.trimmed().isEmpty())
        throw Error(QStringLiteral("The query has no insert statement"));
    Transaction &target = m_transaction ? *m_transaction : queryTransaction;
    for (const auto &[fieldName, generator] : std::as_const(m_generators)) {
        const int k = columnOf(fieldName);
        // Fields the query has no column for, and columns that already hold a value, are skipped.
        // Only a null or unset column draws a new generator value, one query per column.
        if (k < 0 || (m_values[k].isValid() && !m_values[k].isNull()))
            continue;
        Query next(connection, target);
        next.setSql(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator));
        next.open();
        m_values[k] = QVariant::fromValue<qlonglong>(next.field(0).asInt());
    }
    if (!m_insert)
        m_insert = std::make_unique<Query>(connection, target);
    Query &insert = *m_insert;
    insert.setSql(m_sql);
    for (Param &p : insert.params()) {
        const int k = columnOf(p.name());
        // A parameter with no column of that name is sent as null.
        const QVariant v = k < 0 ? QVariant() : m_values[k];
        if (!v.isValid() || v.isNull())
            p.setNull();
        else if (v.typeId() == QMetaType::QByteArray)
            p.setBytes(v.toByteArray());
        else
            p.setText(TextOfValue(v));
    }
    insert.exec();
    const QList<QVariant> written = m_values;
    m_editing = false;
    m_values.clear();
    return written;
}

int InsertBuffer::cancel()
{
    m_editing = false;
    m_values.clear();
    return m_returnRow;
}

void InsertBuffer::discard()
{
    m_editing = false;
    m_values.clear();
}

} // namespace db::detail

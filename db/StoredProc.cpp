/*
 * Builds and runs an "execute procedure" call whose input list comes from the system tables.
 * prepare looks the procedure up in rdb$procedures and rdb$procedure_parameters within the given
 * transaction and splits its parameters into inputs and outputs. It then prepares one Query with
 * ":NAME" placeholders for the inputs, and param, exec and output all go through that Query.
 * Changing the name drops the prepared call, so the next use reads the definition again.
 */
#include "db/StoredProc.h"

#include "db/Connection.h"
#include "db/Transaction.h"

namespace db {

namespace {

// The name as the engine stores it: upper case unless written in double quotes.
QString storedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Example: "Street_Add" in double quotes gives Street_Add, while street_add gives STREET_ADD,
    // matching how the catalog stores unquoted names.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed.toUpper();
}

QString quotedName(const QString &name)
{
    // Inner double quotes are doubled, so A"B becomes "A""B"; quoting keeps the stored case
    // exactly.
    QString quoted = name;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

struct StoredProc::Private
{
    Connection *connection = nullptr;
    Transaction *transaction = nullptr;
    QString procName;
    QStringList inputs;
    QStringList outputs;
    // Null until prepare completes; prepare tests it to skip the lookup.
    std::unique_ptr<Query> call;
};

StoredProc::StoredProc(Connection &connection, Transaction &transaction, const QString &procName)
    : d(std::make_unique<Private>())
{
    d->connection = &connection;
    d->transaction = &transaction;
    d->procName = procName;
}

StoredProc::~StoredProc() = default;

QString StoredProc::procName() const
{
    return d->procName;
}

void StoredProc::setProcName(const QString &name)
{
    if (name == d->procName)
        return;
    d->procName = name;
    d->call.reset();
    d->inputs.clear();
    d->outputs.clear();
}

void StoredProc::prepare()
{
    if (d->call)
        return;
    const QString name = storedName(d->procName);
    if (name.isEmpty())
        throw Error(QStringLiteral("No procedure name is set"));

    Query lookup(*d->connection, *d->transaction);
    lookup.setSql(QStringLiteral("select p.rdb$procedure_name,\n"
                                 "  (select count(*) from rdb$procedure_parameters x\n"
                                 "   where x.rdb$procedure_name = p.rdb$procedure_name\n"
                                 "     and x.rdb$package_name is null) parameter_count\n"
                                 "from rdb$procedures p\n"
                                 "where p.rdb$procedure_name = :name and p.rdb$package_name is null"));
    lookup.setParam(QStringLiteral("name"), name);
    lookup.open();
    if (lookup.isEmpty())
        throw Error(QStringLiteral("Procedure unknown: %1").arg(d->procName.trimmed()));

    lookup.setSql(QStringLiteral("select a.rdb$parameter_name, a.rdb$parameter_type\n"
                                 "from rdb$procedure_parameters a\n"
                                 "where a.rdb$procedure_name = :name and a.rdb$package_name is null\n"
                                 "order by a.rdb$parameter_type, a.rdb$parameter_number"));
    lookup.setParam(QStringLiteral("name"), name);
    lookup.open();
    QStringList inputs, outputs;
    // The order by puts every input (parameter type 0) ahead of the outputs and keeps each group
    // in declaration order, which is the order the placeholders must follow.
    for (; !lookup.eof(); lookup.next()) {
        const QString parameter = lookup.field(0).asString().trimmed();
        (lookup.field(1).asInt() == 0 ? inputs : outputs).append(parameter);
    }
    lookup.close();

    // Example: inputs NAME and CITY_ID give execute procedure "ADD_STREET"(:NAME, :CITY_ID); a
    // procedure with no inputs gets no parentheses.
    QString sql = QStringLiteral("execute procedure ") + quotedName(name);
    if (!inputs.isEmpty()) {
        QStringList placeholders;
        for (const QString &input : std::as_const(inputs))
            placeholders.append(u':' + input);
        sql += u'(' + placeholders.join(QStringLiteral(", ")) + u')';
    }
    auto call = std::make_unique<Query>(*d->connection, *d->transaction);
    call->setSql(sql);
    call->prepare();
    // The members are set only after call->prepare succeeds, so a failure leaves the object
    // unprepared and the next use retries.
    d->inputs = inputs;
    d->outputs = outputs;
    d->call = std::move(call);
}

bool StoredProc::isPrepared() const
{
    return d->call && d->call->isPrepared();
}

Param &StoredProc::param(const QString &inputName)
{
    prepare();
    return d->call->param(inputName);
}

void StoredProc::exec()
{
    prepare();
    d->call->exec();
}

Field StoredProc::output(const QString &name) const
{
    if (!d->call)
        throw Error(QStringLiteral("Procedure %1 is not prepared").arg(d->procName));
    return d->call->fieldByName(name);
}

QStringList StoredProc::inputNames() const
{
    return d->inputs;
}

QStringList StoredProc::outputNames() const
{
    return d->outputs;
}

} // namespace db

#pragma once

#include "db/Query.h"

namespace db {

// "execute procedure NAME(inputs)" with named inputs and outputs. The inputs are read from the
// database's procedure definition when the call is prepared.
class StoredProc
{
public:
    StoredProc(Connection &connection, Transaction &transaction, const QString &procName = QString());
    ~StoredProc();

    QString procName() const;
    void setProcName(const QString &name);

    void prepare(); // reads the inputs and outputs; throws db::Error for an unknown procedure
    bool isPrepared() const;
    Param &param(const QString &inputName);  // prepares on first use
    void exec();                             // runs the procedure; outputs readable afterwards
    Field output(const QString &name) const; // case-blind; throws db::Error when missing
    QStringList inputNames() const;
    QStringList outputNames() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db

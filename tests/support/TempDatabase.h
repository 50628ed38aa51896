#pragma once

#include "db/Connection.h"
#include "db/Transaction.h"
#include "tests/support/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// Points a connection at a test database file as user SYSDBA; as a handler, it fills in a data
// module's connection just before the module connects.
std::function<void(db::Connection &)> ConnectTo(const QString &fileName);

// A fresh database file with the complete schema in a temporary folder of its own, an open
// connection to it (user SYSDBA, WIN1251) and a read-write transaction ("read_committed",
// "rec_version", "nowait"). The folder and the file are removed when the object goes away.
// The schema is built once per process into a template file, which every instance copies.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    QString path() const;   // the database file
    QString folder() const; // its temporary folder

    db::Connection &connection() { return *m_connection; }
    db::Transaction &transaction() { return *m_transaction; }

    // Runs statements one by one, each in its own committed transaction (test data, DDL).
    void execute(const QString &sql);
    void execute(const QStringList &statements);

    // A database file with the schema, copied to a new path (for tests that connect on their own).
    static void CopySchemaDatabaseTo(const QString &fileName);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Transaction> m_transaction;
};

// GoogleTest fixture with one TempDatabase per test.
class DatabaseTest : public ::testing::Test
{
protected:
    TempDatabase db;
};

// The same with a data module (TData or another with a connection ibdGis and Connect()) that
// connects to the test's database, as the program's does, when the test calls Connect().
template <typename DataModule> class DataModuleTest : public DatabaseTest
{
protected:
    void Connect()
    {
        data = std::make_unique<DataModule>();
        data->ibdGis.setBeforeConnect(ConnectTo(db.path()));
        data->Connect();
    }

    std::unique_ptr<DataModule> data;
};

} // namespace test

// The program finds the embedded engine's root in the current folder first, then in its own
// folder: started from another folder (a desktop launcher does that), it opens a database that
// another process holds open.

#include "base/Cp1251.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProgramEngineRootTest : public test::DatabaseTest
{
protected:
    // Attachments to the test's database that live in the process pid.
    int AttachmentsOf(qint64 pid)
    {
        db::Transaction transaction(db.connection(),
                                    {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                     QStringLiteral("nowait"), QStringLiteral("read")});
        db::Query query(db.connection(), transaction);
        query.setSql(QStringLiteral("select count(*) as n from mon$attachments where mon$server_pid = :pid "
                                    "and mon$attachment_id <> current_connection"));
        query.setParam(QStringLiteral("pid"), QString::number(pid));
        query.open();
        const int count = static_cast<int>(query.fieldByName(QStringLiteral("n")).asInt());
        query.close();
        transaction.commit();
        return count;
    }
};

TEST_F(ProgramEngineRootTest, StartedFromAnotherFolderItOpensADatabaseThatIsOpenElsewhere)
{
    QTemporaryDir programFolder;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_TRUE(elsewhere.isValid());
    const QString program =
        test::CopyExecutable(QStringLiteral(ORIENTIR_BINARY_DIR "/app/orientir"), programFolder.path());
    ASSERT_TRUE(test::MakeEngineRoot(programFolder.path(), test::SharedEngineConf));
    QFile settings(QDir(programFolder.path()).filePath(QStringLiteral("orientir.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(EncodeCp1251(QStringLiteral("[COMMON]\nDBNAME=%1\nNOTLOADLOGOS=1\n").arg(db.path())));
    settings.close();

    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("FIREBIRD"));
    process.setProcessEnvironment(environment);
    process.start();
    ASSERT_TRUE(process.waitForStarted());

    // Once connected the program waits in its start-up window, so its attachment is what shows
    // that it opened the database; a program that failed ends by itself with the reason.
    bool attached = false;
    QElapsedTimer waited;
    waited.start();
    while (!attached && waited.elapsed() < 60000) {
        if (process.waitForFinished(200)) {
            ADD_FAILURE() << "the program ended: "
                          << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
            return;
        }
        attached = AttachmentsOf(process.processId()) > 0;
    }
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(attached) << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
}

} // namespace

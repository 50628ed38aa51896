/*
 * Tests the start-up helpers and the program's own start. Covered are the forced full-stop number
 * format, removal of info articles from the temporary folder named in the settings, the login
 * dialog hooked into a TData connection, and the line that names a failed database. Settings tests
 * point the settings file into a temporary folder and reset it with an empty path at the end, so
 * later tests never read that file. ProgramFolderTest copies the built program into a fresh
 * folder, runs it offscreen, and checks its exit code and standard error.
 */
#include "app/Startup.h"

#include "app/LoginDialog.h"
#include "base/Cp1251.h"
#include "base/Settings.h"
#include "mapdata/TData.h"
#include "tests/support/ModalWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The ASSERT inside this void helper returns only from the helper, so the calling test goes on.
// The QFile closes when it leaves scope, so the bytes are on disk before the caller uses the file.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TEST(FixNumberFormat, FullStopWhateverTheLocale)
{
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may not exist; the C locale is checked either way
    // Both the Qt default locale and the C numeric locale start out German here, so each
    // expectation below holds only if FixNumberFormat resets both.
    QLocale::setDefault(QLocale(QLocale::German));
    FixNumberFormat();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(QLocale().toDouble(QStringLiteral("1.25")), 1.25);
    char buffer[16];
    // snprintf follows LC_NUMERIC, so under a German C locale this would print "2,5".
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2.5");
}

TEST(DeleteInfoArticles, RemovesOnlyTheInfoArticles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
    // The spaces around the path test that DeleteInfoArticles trims TempPath, because the
    // deletions below only happen if the trimmed folder is found.
    WriteSetting(SettingKey::TempPath, QStringLiteral("  %1  ").arg(dir.path()));
    // The expected listing below shows which names are removed: PInfo with or without a number,
    // ending in .chm, .txt or .html. Names such as .chm.bak, .htm, .pdf and Other.* stay.
    for (const char *name : {"PInfo12.chm", "PInfo.chm", "PInfo7.txt", "PInfo8.html", "Other.chm",
                             "Other.html", "PInfo3.chm.bak", "PInfo4.htm", "PInfo5.pdf"})
        WriteFile(dir.filePath(QString::fromLatin1(name)), "x");
    // A folder whose name matches the pattern must survive, so only files are removed.
    QDir(dir.path()).mkpath(QStringLiteral("PInfoFolder.chm"));

    DeleteInfoArticles();
    SetSettingsFilePath(QString());

    // orientir.ini appears in the listing because WriteSetting created it in the same folder.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({QStringLiteral("Other.chm"), QStringLiteral("Other.html"),
                                 QStringLiteral("PInfo3.chm.bak"), QStringLiteral("PInfo4.htm"),
                                 QStringLiteral("PInfo5.pdf"), QStringLiteral("PInfoFolder.chm"),
                                 QStringLiteral("orientir.ini")}));
}

TEST(DeleteInfoArticles, MissingTemporaryFolderIsNoError)
{
    QTemporaryDir dir;
    SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
    // The folder named in TempPath does not exist, and DeleteInfoArticles must return without
    // throwing.
    WriteSetting(SettingKey::TempPath, dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_NO_THROW(DeleteInfoArticles());
    SetSettingsFilePath(QString());
}

TEST(LoginDialog, PrefilledUserAndHiddenPassword)
{
    QTemporaryDir dir;
    SetSettingsFilePath(dir.filePath(QStringLiteral("orientir.ini")));
    // The file is CP1251-encoded with a Cyrillic user name, so the prefilled user checked below is
    // right only if settings are decoded in that code page.
    WriteFile(dir.filePath(QStringLiteral("orientir.ini")),
              EncodeCp1251(QStringLiteral("[COMMON]\nLOGINPROMPT=1\nUSER=Оператор\nDBNAME=%1\n")
                               .arg(dir.filePath(QStringLiteral("none.fdb")))));
    TData data;
    bool cancelled = false;
    // After this call, data.Connect shows the login dialog and sets cancelled when the user
    // rejects it.
    InstallLoginDialog(data, &cancelled);
    {
        SCOPED_TRACE("cancel");
        // The callback is armed before Connect because Connect does not return while the modal
        // dialog is open.
        test::WhenModalShows<LoginDialog>("the login dialog", [](LoginDialog *dialog) {
            EXPECT_EQ(dialog->userEdit()->text(), QStringLiteral("Оператор"));
            EXPECT_EQ(dialog->passwordEdit()->echoMode(), QLineEdit::Password);
            dialog->reject();
        });
        EXPECT_THROW(data.Connect(), db::Error);
        EXPECT_TRUE(cancelled);
    }
    {
        SCOPED_TRACE("answered: the typed password goes to the engine, which then fails on the missing file");
        // Reset so this case proves that accepting the dialog leaves the flag false.
        cancelled = false;
        test::WhenModalShows<LoginDialog>("the login dialog", [](LoginDialog *dialog) {
            QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("masterkey"));
            EXPECT_EQ(dialog->password(), QStringLiteral("masterkey"));
            dialog->accept();
        });
        // try/catch instead of EXPECT_THROW, so the error message can be checked for the database
        // file name.
        try {
            data.Connect();
            ADD_FAILURE() << "connected to a missing file";
        } catch (const db::Error &error) {
            EXPECT_FALSE(cancelled);
            EXPECT_TRUE(error.message().contains(QStringLiteral("none.fdb")))
                << error.message().toStdString();
        }
    }
    SetSettingsFilePath(QString());
}

TEST(DatabaseFailureLine, NamesTheFileItTried)
{
    TData data;
    // A relative name with a backslash is shown as an absolute path under the current folder, with
    // forward slashes. A server-prefixed name is shown unchanged.
    data.ibdGis.setDatabaseName(QStringLiteral("intl\\vgrad_gis.fdb"));
    EXPECT_EQ(DatabaseFailureLine(data),
              QStringLiteral("База данных: \"%1\"")
                  .arg(QDir::current().absoluteFilePath(QStringLiteral("intl/vgrad_gis.fdb"))));
    data.ibdGis.setDatabaseName(QStringLiteral("server:/data/city.fdb"));
    EXPECT_EQ(DatabaseFailureLine(data), QStringLiteral("База данных: \"server:/data/city.fdb\""));
}

// The program in a folder of its own (its settings file lies beside it) with the build's engine.
class ProgramFolderTest : public ::testing::Test
{
protected:
    // The program is copied rather than run in place, so it finds the test's settings file beside
    // it. Each entry of the build's intl folder is linked into a new intl subfolder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString built = QStringLiteral(ORIENTIR_BINARY_DIR "/app/orientir");
        ASSERT_TRUE(QFileInfo::exists(built)) << built.toStdString();
        program = dir.filePath(QStringLiteral("orientir"));
        ASSERT_TRUE(QFile::copy(built, program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("intl")));
        const QDir engine(QStringLiteral(ORIENTIR_BINARY_DIR "/intl"));
        for (const QFileInfo &entry : engine.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(),
                                    dir.filePath(QStringLiteral("intl/") + entry.fileName())));
    }

    struct Run
    {
        int exitCode = -1;
        QString standardError;
    };
    Run run()
    {
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // offscreen lets the program start without a display. FIREBIRD is removed so the child
        // does not inherit it from the test's environment.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("FIREBIRD"));
        process.setProcessEnvironment(environment);
        process.start();
        Run result;
        // After 120 s the process is killed and the run recorded as failed. The returned exit code
        // stays -1 with empty standard error, so the caller's checks fail as well.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end by itself (a window is waiting?)";
            return result;
        }
        // EXPECT rather than ASSERT, so the exit code and standard error are still collected after
        // a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        result.exitCode = process.exitCode();
        result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QTemporaryDir dir;
    QString program;
};

TEST_F(ProgramFolderTest, MissingDatabaseEndsQuietlyWithTheLogOnStandardError)
{
    // A missing database with a Cyrillic name, CP1251 settings, and an info article in TEMPPATH.
    // The program must end with code 0 and write the path and its memory line to standard error.
    const QString missing = dir.filePath(QStringLiteral("data/нет_такой.fdb"));
    WriteFile(dir.filePath(QStringLiteral("orientir.ini")),
              EncodeCp1251(QStringLiteral("[COMMON]\nDBNAME=%1\nTEMPPATH=%2\n").arg(missing, dir.path())));
    WriteFile(dir.filePath(QStringLiteral("PInfo5.chm")), "x");

    const Run result = run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardError.contains(missing)) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("Памяти: всего - ")))
        << result.standardError.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("PInfo5.chm"))))
        << "an error during start-up skips the clean-up of info articles";
}

TEST_F(ProgramFolderTest, DefaultDatabaseMissingNamesTheDefaultFile)
{
    // With no settings file at all, the default database is looked up as intl/vgrad_gis.fdb
    // relative to the working folder, which run sets to the test folder.
    const Run result = run(); // no settings file at all
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.standardError.contains(dir.filePath(QStringLiteral("intl/vgrad_gis.fdb"))))
        << result.standardError.toStdString();
}

} // namespace

// orientir-cli search and list, run as built: on a small hand-made directory whose rows are known,
// and on the small demo city against the rows the directory module gives in this process.

#include "directory/ResultRowBuilders.h"
#include "directory/SearchModes.h"
#include "directory/TDM.h"
#include "tests/directory/DirectoryDatabase.h"
#include "tests/tools/CliToolRun.h"
#include "tests/tools/DemoCityFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using test::RunCli;

// Splits the tool's standard output at newlines and drops empty pieces, so a trailing newline or
// blank lines add no rows; an empty output gives an empty list.
QList<QByteArray> Lines(const QByteArray &out)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// A line that is not valid JSON is reported with its text but does not stop the test; the returned
// object is then empty, so the caller's field checks fail instead of crashing.
QJsonObject Json(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

// Fixture over the hand-made directory database that DirectoryTest sets up; every call made
// through Run points the tool at that database.
class CliSearchTest : public test::DirectoryTest
{
protected:
    void SetUp() override
    {
        // Stops the test before any database setup when the tool binary is absent, so a missing
        // build shows up as one clear message rather than as many failed runs.
        ASSERT_TRUE(QFileInfo(test::CliToolPath()).isExecutable()) << "build orientir-cli first";
        DirectoryTest::SetUp();
    }

    // The database goes right after the command, before a "--" that may end the options.
    test::CliRun Run(QStringList arguments)
    {
        // The list must hold at least the command word, since inserting at position 1 needs one
        // element before it; for example {"search", "--mode", "name", "--", "--x"} becomes
        // {"search", "--db", path, "--mode", "name", "--", "--x"}.
        arguments.insert(1, u"--db"_s);
        arguments.insert(2, db.path());
        return RunCli(arguments);
    }

    // The lines of a command that must succeed.
    QList<QByteArray> Ok(const QStringList &arguments)
    {
        // A nonzero exit fails the test with the tool's error text, but the parsed lines are still
        // returned so the caller's own checks report as well.
        const test::CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
        return Lines(run.out);
    }
};

// The output is compared byte for byte, so key order, escaping and UTF-8 text are all part of the
// format: empty strings print as "", unset flags as false rather than being left out, and rubrics
// as [code, name] pairs.
TEST_F(CliSearchTest, AnEnterpriseLineCarriesEveryFieldOfTheCard)
{
    const QList<QByteArray> lines = Ok({u"search"_s, u"--mode"_s, u"name"_s, u"кафе"_s});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines[0],
        u"{\"kind\":\"enterprise\",\"name\":\"Кафе «Ромашка»\",\"object\":201,\"code\":1,"
        u"\"address\":\"ул. Шевченко, 12\",\"phone\":\"111-11-11\",\"fax\":\"111-11-12\","
        u"\"email\":\"cafe@example.org\",\"web\":\"www.cafe.example\",\"comment\":\"Вход со двора\","
        u"\"marked\":true,\"article\":true,\"photo\":true,\"rubrics\":[[11,\"Кафе\"],[12,\"Рестораны\"]]}"_s
            .toUtf8());
    EXPECT_EQ(lines[1],
              u"{\"kind\":\"enterprise\",\"name\":\"Кафе Лесное\",\"object\":204,\"code\":8,"
              u"\"address\":\"ул. Лесная, 3\",\"phone\":\"\",\"fax\":\"\",\"email\":\"les@example.org\","
              u"\"web\":\"\",\"comment\":\"\",\"marked\":false,\"article\":false,\"photo\":false,"
              u"\"rubrics\":[[11,\"Кафе\"]]}"_s.toUtf8());
}

// Each case pairs the arguments that follow "search" with the exact lines expected, in the order
// the tool prints them.
TEST_F(CliSearchTest, EveryModePrintsItsRowsInListOrder)
{
    struct Case
    {
        QStringList arguments;
        QList<QByteArray> lines;
    };
    // "--mode=house" shows that the value may be joined with "="; "ын" matches inside a name;
    // "аптек" returns the top rubric with only its matching sub; an empty rubric text returns
    // every top rubric with all its subs, ordered by name (3, 2, 1) and not by code.
    const Case cases[] = {
        {{u"--mode"_s, u"street"_s, u"Шевч"_s},
         {"{\"kind\":\"street\",\"name\":\"ул. Шевченко (вул. Шевченка)\",\"object\":100}"_ba,
          u"{\"kind\":\"street\",\"name\":\"Шевченковская роща (Шевченківський гай)\",\"object\":300}"_s
              .toUtf8()}},
        {{u"--mode=house"_s, u"--house"_s, u"12"_s, u"Шевч"_s},
         {u"{\"kind\":\"house\",\"name\":\"ул. Шевченко, 12\",\"object\":201}"_s.toUtf8(),
          u"{\"kind\":\"house\",\"name\":\"ул. Шевченко, 12А\",\"object\":202}"_s.toUtf8()}},
        {{u"--mode"_s, u"stop"_s, u"ын"_s},
         {u"{\"kind\":\"stop\",\"name\":\"Рынок (Ринок)\",\"object\":400}"_s.toUtf8()}},
        // Quotes and backslashes of names come out escaped.
        {{u"--mode"_s, u"street"_s, u"50%"_s},
         {u"{\"kind\":\"street\",\"name\":\"Сад 'Ромашка' \\\"50%\\\" a_b --/*x*/ (б/н)\",\"object\":302}"_s
              .toUtf8()}},
        {{u"--mode"_s, u"rubric"_s, u"аптек"_s},
         {u"{\"rubric\":2,\"name\":\"Медицина\",\"subs\":[[21,\"Аптеки\"]]}"_s.toUtf8()}},
        {{u"--mode"_s, u"rubric"_s, u""_s},
         {u"{\"rubric\":3,\"name\":\"Кафедры и школы\",\"subs\":[[31,\"Школы\"]]}"_s.toUtf8(),
          u"{\"rubric\":2,\"name\":\"Медицина\",\"subs\":[[21,\"Аптеки\"],[22,\"Больницы\"]]}"_s.toUtf8(),
          u"{\"rubric\":1,\"name\":\"Питание\",\"subs\":[[11,\"Кафе\"],[12,\"Рестораны\"]]}"_s.toUtf8()}},
    };
    for (const Case &c : cases) {
        // Each failure report names the arguments of the case that produced it.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(Ok(QStringList{u"search"_s} + c.arguments), c.lines);
    }

    // Enterprise modes: the codes in list order.
    const auto codes = [this](const QStringList &arguments) {
        QList<int> result;
        for (const QByteArray &line : Ok(arguments))
            result << Json(line).value(u"code"_s).toInt();
        return result;
    };
    // The address "ул. Шевченко, 12" is found from the text "12 шевченко", and codes 2 then 1
    // follow list order, not code order.
    EXPECT_EQ(codes({u"search"_s, u"--mode"_s, u"address"_s, u"12 шевченко"_s}), (QList<int>{2, 1}));
    EXPECT_EQ(codes({u"search"_s, u"--mode"_s, u"name"_s, u"%Ромашка%"_s}), (QList<int>{1}));
    // "--" ends the options, so a text may start with "--".
    EXPECT_EQ(codes({u"search"_s, u"--mode"_s, u"name"_s, u"--"_s, u"--/*x*/"_s}), (QList<int>{6}));
}

// Each of these exits 0 with empty standard output: an unknown name, an empty street text, a name
// of spaces only and a 10000-character stop text.
TEST_F(CliSearchTest, NoHitsPrintNothing)
{
    for (const QStringList &arguments :
         {QStringList{u"--mode"_s, u"name"_s, u"нет такого"_s}, QStringList{u"--mode"_s, u"street"_s, u""_s},
          QStringList{u"--mode"_s, u"name"_s, u"   "_s},
          QStringList{u"--mode"_s, u"stop"_s, QString(10000, u'ж')}}) {
        const test::CliRun run = Run(QStringList{u"search"_s} + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// The codes helper also checks that every row printed by list is an enterprise row.
TEST_F(CliSearchTest, ListPrintsTheEnterprisesOfARubricABuildingOrTheStartList)
{
    const auto codes = [this](const QStringList &arguments) {
        QList<int> result;
        for (const QByteArray &line : Ok(QStringList{u"list"_s} + arguments)) {
            const QJsonObject row = Json(line);
            EXPECT_EQ(row.value(u"kind"_s).toString(), u"enterprise"_s);
            result << row.value(u"code"_s).toInt();
        }
        return result;
    };
    // Rubric 11 gives codes 1 and 8, building 204 gives 3 and 8, and the start list gives 2, 1, 8;
    // an unknown rubric prints nothing and still exits 0.
    EXPECT_EQ(codes({u"--rubric"_s, u"11"_s}), (QList<int>{1, 8}));
    EXPECT_EQ(codes({u"--building=204"_s}), (QList<int>{3, 8}));
    EXPECT_EQ(codes({u"--start"_s}), (QList<int>{2, 1, 8}));
    EXPECT_TRUE(codes({u"--rubric"_s, u"999"_s}).isEmpty());

    // value(0) on an empty list gives an empty line, so a missing first row fails in Json instead
    // of indexing out of range; the bank has no rubrics and prints an empty array.
    const QJsonObject bank = Json(Ok({u"list"_s, u"--building"_s, u"204"_s}).value(0));
    EXPECT_EQ(bank.value(u"name"_s).toString(), u"Банк \"Надёжный\""_s);
    EXPECT_EQ(bank.value(u"phone"_s).toString(), u"333-33-33"_s);
    EXPECT_EQ(bank.value(u"rubrics"_s).toArray(), QJsonArray());
}

// The cases cover a missing mode, an unknown mode, no text, two texts, a list option given to
// search, list without a selector, two selectors, non-numeric rubric and building values, and an
// extra word after --start; each must exit 64, print nothing to standard output and explain on
// standard error.
TEST_F(CliSearchTest, WrongArgumentsExitWith64)
{
    const QStringList cases[] = {
        {u"search"_s, u"кафе"_s},
        {u"search"_s, u"--mode"_s, u"shop"_s, u"кафе"_s},
        {u"search"_s, u"--mode"_s, u"name"_s},
        {u"search"_s, u"--mode"_s, u"name"_s, u"кафе"_s, u"бар"_s},
        {u"search"_s, u"--mode"_s, u"name"_s, u"--rubric"_s, u"1"_s, u"кафе"_s},
        {u"list"_s},
        {u"list"_s, u"--rubric"_s, u"1"_s, u"--start"_s},
        {u"list"_s, u"--rubric"_s, u"eleven"_s},
        {u"list"_s, u"--building"_s, u"12a"_s},
        {u"list"_s, u"--start"_s, u"extra"_s},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.errorText.isEmpty());
    }
}

// A file that does not exist exits 2; a database that opens but fails a query exits 1; neither
// prints rows.
TEST_F(CliSearchTest, AMissingDatabaseExitsWith2AndADatabaseErrorWith1)
{
    // RunCli is called directly instead of Run, so the only database given is the missing file
    // inside the fixture's folder.
    const test::CliRun missing =
        RunCli({u"search"_s, u"--mode"_s, u"name"_s, u"--db"_s, db.folder() + u"/none.fdb"_s, u"кафе"_s});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.out.isEmpty());

    // A database without the address procedure cannot run the enterprise search.
    dm.reset();
    data.reset();
    db.execute(u"drop procedure PRED_ADDRESS"_s);
    const test::CliRun broken = Run({u"search"_s, u"--mode"_s, u"name"_s, u"кафе"_s});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.out.isEmpty());
    // The error text must name the dropped procedure, in any letter case.
    EXPECT_TRUE(broken.errorText.contains(u"PRED_ADDRESS"_s, Qt::CaseInsensitive))
        << broken.errorText.toStdString();
    // The searches that do not need it still work.
    EXPECT_EQ(Lines(Run({u"search"_s, u"--mode"_s, u"stop"_s, u"ын"_s}).out).size(), 1);
}

// On the demo city: the tool prints the rows the directory module builds in this process.
class CliSearchDemoCityTest : public ::testing::Test
{
protected:
    // One connection and one directory module serve the whole suite, on the demo city file written
    // once per process; the file path is kept on the heap so the connect callback can read it
    // later.
    static void SetUpTestSuite()
    {
        file = new QString(test::SmallDemoCityFile());
        data = new TData;
        // The callback sets the user and the database file before each connect of the data module.
        data->ibdGis.setBeforeConnect([](db::Connection &connection) {
            connection.setParam(u"user_name"_s, u"SYSDBA"_s);
            connection.setDatabaseName(*file);
        });
        data->Connect();
        dm = new TDM(*data);
        // Contacts are loaded once, before any test builds rows to compare with the tool's output.
        dm->LoadContacts();
    }
    // Objects are deleted in reverse order of creation, the directory module first because it was
    // built on the data module.
    static void TearDownTestSuite()
    {
        delete dm;
        delete data;
        delete file;
    }

    // Compares the rows in order: every row's name and object code, and for enterprise rows also
    // code, address, phone, e-mail, both flags and the number of rubrics; fax, web, comment and
    // marked are not compared.
    static void ExpectSameRows(const QList<QByteArray> &lines, const TGisResultArray &rows)
    {
        // On a count mismatch the assertion returns from this helper, so the loop below never
        // indexes past either list.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QJsonObject line = Json(lines[static_cast<qsizetype>(i)]);
            const TGisResultRec &row = rows[i];
            EXPECT_EQ(line.value(u"name"_s).toString(), row.Name);
            EXPECT_EQ(line.value(u"object"_s).toInt(), row.ObjCode);
            if (row.Kind != rkPred)
                continue;
            EXPECT_EQ(line.value(u"code"_s).toInt(), row.PredCode);
            EXPECT_EQ(line.value(u"address"_s).toString(), row.Address);
            EXPECT_EQ(line.value(u"phone"_s).toString(), row.Phone);
            EXPECT_EQ(line.value(u"email"_s).toString(), row.EMail);
            EXPECT_EQ(line.value(u"article"_s).toBool(), row.HasInfo);
            EXPECT_EQ(line.value(u"photo"_s).toBool(), row.HasFoto);
            EXPECT_EQ(line.value(u"rubrics"_s).toArray().size(), static_cast<qsizetype>(row.Rubs.size()));
        }
    }

    // Adds "--db" and the file at the end, unlike Run, which puts them after the command; none of
    // the calls here uses "--".
    static QList<QByteArray> Cli(QStringList arguments)
    {
        arguments << u"--db"_s << *file;
        const test::CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
        return Lines(run.out);
    }

    static inline QString *file = nullptr;
    static inline TData *data = nullptr;
    static inline TDM *dm = nullptr;
};

// For each mode the rows are built in this process with SearchRows and must be non-empty, so the
// comparison with the tool's lines is never trivially empty.
TEST_F(CliSearchDemoCityTest, EverySearchModePrintsTheRowsOfTheList)
{
    struct Case
    {
        TSearchMode mode;
        const char16_t *name;
        QString text;
        QString house;
    };
    const Case cases[] = {
        {TSearchMode::Street, u"street", u"ул"_s, {}},
        {TSearchMode::House, u"house", u"Вернадского"_s, {}},
        {TSearchMode::House, u"house", u"ул"_s, u"2"_s},
        {TSearchMode::Name, u"name", u"а"_s, {}},
        {TSearchMode::Address, u"address", u"ул 2"_s, {}},
        {TSearchMode::Stop, u"stop", u"а"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TGisResultArray rows = SearchRows(*data, *dm, c.mode, c.text, c.house);
        ASSERT_FALSE(rows.empty());
        ExpectSameRows(
            Cli({u"search"_s, u"--mode"_s, QString::fromUtf16(c.name), u"--house"_s, c.house, c.text}), rows);
    }

    // Rubric rows are compared by top rubric code and by the number of subs.
    const std::vector<TRubricEntry> rubrics = SearchRubrics(*dm, u"а"_s);
    const QList<QByteArray> lines = Cli({u"search"_s, u"--mode"_s, u"rubric"_s, u"а"_s});
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(rubrics.size()));
    for (std::size_t i = 0; i < rubrics.size(); ++i) {
        const QJsonObject line = Json(lines[static_cast<qsizetype>(i)]);
        EXPECT_EQ(line.value(u"rubric"_s).toInt(), rubrics[i].Code);
        EXPECT_EQ(line.value(u"subs"_s).toArray().size(), static_cast<qsizetype>(rubrics[i].Subs.size()));
    }
}

// The start list is built in this process and compared; its first enterprise then supplies both
// the rubric and the building for the two list checks that follow.
TEST_F(CliSearchDemoCityTest, ListPrintsTheRowsOfTheList)
{
    // The start-list query is opened only for the row build and closed again before the tool runs.
    dm->ibqStList.open();
    const TGisResultArray start = BuildPredRows(dm->ibqStList, *dm);
    dm->ibqStList.close();
    ASSERT_FALSE(start.empty());
    ExpectSameRows(Cli({u"list"_s, u"--start"_s}), start);

    const TGisResultRec &first = start.front();
    ASSERT_FALSE(first.Rubs.empty());
    // OpenRubricPreds must run before BuildPredRows reads ibqRPreds, and OpenPredsByDom before the
    // read of ibqPByDSrch, since each call fills the query that is read next.
    dm->OpenRubricPreds(first.Rubs.front().RubCode);
    ExpectSameRows(Cli({u"list"_s, u"--rubric"_s, QString::number(first.Rubs.front().RubCode)}),
                   BuildPredRows(dm->ibqRPreds, *dm));
    data->OpenPredsByDom(first.ObjCode);
    ExpectSameRows(Cli({u"list"_s, u"--building"_s, QString::number(first.ObjCode)}),
                   BuildPredRows(data->ibqPByDSrch, *dm));
}

} // namespace

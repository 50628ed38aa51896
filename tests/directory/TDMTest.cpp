/*
 * Tests the data module's reads from the directory database: raw DATA records, the contact table,
 * banners, the ticker text, rubric lists and the saving of enterprise articles to the temporary
 * folder. Most tests use the fixture's database and data module and change rows before reading.
 * After a change to the tables, Connect runs again before the module reads. The article tests
 * write the settings file into a temporary folder and check which files are left in it.
 */
#include "directory/TDM.h"

#include "base/Settings.h"
#include "directory/GisResultRec.h"
#include "directory/ResultRowBuilders.h"
#include "tests/directory/DirectoryDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

class TDMTest : public test::DirectoryTest
{
};

// Keeps the row order, so comparing against a list also checks the order in which the rows are
// listed.
QStringList Names(const TGisResultArray &rows)
{
    QStringList names;
    for (const TGisResultRec &row : rows)
        names << row.Name;
    return names;
}

TEST_F(TDMTest, ReadDataBlobCopiesOneRecord)
{
    // Record 1 exists but holds a null value; record 2 is the fixture's contacts record.
    db.execute(u"insert into DATA (DA_CODE, DA_VALUE) values (1, null)"_s);
    QByteArray stream = "left over";
    // The earlier stream contents are replaced, not appended to.
    EXPECT_TRUE(dm->ReadDataBlob(stream, 2));
    EXPECT_EQ(stream, contactsRecord);
    EXPECT_TRUE(dm->ibqDa.isActive());

    // A null value counts as no data and still empties the stream.
    EXPECT_FALSE(dm->ReadDataBlob(stream, 1)); // present, but empty
    EXPECT_TRUE(stream.isEmpty());
    stream = "left over";
    EXPECT_FALSE(dm->ReadDataBlob(stream, 7)); // missing
    EXPECT_TRUE(stream.isEmpty());
}

TEST_F(TDMTest, ContactsComeFromRecordTwoAndTheFirstEntryOfACodeWins)
{
    // Four entries are expected, even though the record may hold more than one entry for a code.
    dm->LoadContacts();
    ASSERT_EQ(dm->Contacts().Entries().size(), 4u);
    TGisResultRec row;
    row.PredCode = 1;
    // ContactOf fills the contact fields of the row by its PredCode.
    dm->ContactOf(row);
    EXPECT_EQ(row.Phone, u"111-11-11"_s);
    EXPECT_EQ(row.Fax, u"111-11-12"_s);
    EXPECT_EQ(row.EMail, u"cafe@example.org"_s);
    EXPECT_EQ(row.Web, u"www.cafe.example"_s);
}

TEST_F(TDMTest, WithoutAContactsRecordTheTableIsEmpty)
{
    // With no DATA rows there is no contacts record to load.
    db.execute(u"delete from DATA"_s);
    Connect();
    dm->LoadContacts();
    EXPECT_TRUE(dm->Contacts().IsEmpty());
}

TEST_F(TDMTest, AContactsRecordWithFormatZeroGivesAnEmptyTableAndRowsWithoutContacts)
{
    // Format zero with one entry: the entry must not reach the table.
    SetContactsRecord(test::ContactsRecord(0, 1, {{0x1234, 1, test::ContactsPayload({u"111"_s})}}));
    Connect();
    dm->LoadContacts();
    EXPECT_TRUE(dm->Contacts().IsEmpty());
    dm->ibqStList.open();
    // Every enterprise row built from the street list must come out with all four contact fields
    // blank.
    for (const TGisResultRec &row : BuildPredRows(dm->ibqStList, *dm)) {
        EXPECT_TRUE(row.Phone.isEmpty() && row.Fax.isEmpty() && row.EMail.isEmpty() && row.Web.isEmpty())
            << row.Name.toStdString();
    }
}

TEST_F(TDMTest, BannerInListSizeLocatesTheBanner)
{
    // 15 is the length of the fixture banner "BM banner bytes".
    EXPECT_EQ(dm->BannerInListSize(1), 15);
    EXPECT_EQ(dm->BannerInListBytes(), QByteArrayLiteral("BM banner bytes"));
    // Asking for an enterprise without a banner clears the bytes of the earlier lookup.
    EXPECT_EQ(dm->BannerInListSize(2), 0);
    EXPECT_TRUE(dm->BannerInListBytes().isEmpty()) << "no banner of another enterprise";
    EXPECT_EQ(dm->BannerInListSize(999), 0);
    // The banner query stays open after the lookup.
    EXPECT_TRUE(dm->ibqBannerInList.isActive());
}

TEST_F(TDMTest, HurringLineTextJoinsTheTickerTexts)
{
    // Each ticker text is followed by the separator "  ***  ", the last one included.
    EXPECT_EQ(dm->HurringLineText(), u"Скидки в кафе  ***  Аптека работает круглосуточно  ***  "_s);
    // The ticker query is closed once the text is built.
    EXPECT_FALSE(dm->ibqHurring.isActive());
    // With every ticker text null, the joined text is empty.
    db.execute(u"update PRED_INFO set HURRING_LINE = null"_s);
    Connect();
    EXPECT_TRUE(dm->HurringLineText().isEmpty());
}

TEST_F(TDMTest, OpenRubricPredsListsTheEnterprisesOfOneRubric)
{
    // Rubric 11 lists two cafés, in this order.
    dm->OpenRubricPreds(11);
    EXPECT_EQ(Names(BuildPredRows(dm->ibqRPreds, *dm)), (QStringList{u"Кафе «Ромашка»"_s, u"Кафе Лесное"_s}));
    dm->OpenRubricPreds(21);
    EXPECT_EQ(Names(BuildPredRows(dm->ibqRPreds, *dm)), QStringList{u"Аптека № 5"_s});
    // Rubric 3 has no enterprises.
    dm->OpenRubricPreds(3);
    EXPECT_TRUE(BuildPredRows(dm->ibqRPreds, *dm).empty());
}

TEST_F(TDMTest, RubricsOfAnEnterpriseFollowTheCurrentEnterprise)
{
    dm->ibqPred.open();
    ASSERT_TRUE(dm->ibqPred.locate(u"gis_pred_code"_s, 1));
    // Announcing a change of the enterprise source reopens the rubric query for the located
    // enterprise.
    dm->AllDataChange(TDM::TDataSource::dsPred);
    QStringList rubrics;
    for (bool more = dm->ibqPRubs.first(); more; more = dm->ibqPRubs.next())
        rubrics << dm->ibqPRubs.fieldByName(u"rub_name"_s).asString();
    EXPECT_EQ(rubrics, (QStringList{u"Кафе"_s, u"Рестораны"_s}));

    // A changed field is no move of the current row.
    ASSERT_TRUE(dm->ibqPred.locate(u"gis_pred_code"_s, 2));
    // With a field name, the call must leave the rubric parameter at the earlier enterprise, 1.
    dm->AllDataChange(TDM::TDataSource::dsPred, u"pred_name"_s);
    EXPECT_EQ(dm->ibqPRubs.param(u"gis_pred_code"_s).asString(), u"1"_s);
}

// --- Articles ---

class InfoArticleTest : public TDMTest
{
protected:
    // The settings point TempPath at the temporary folder, so articles are written there.
    void SetUp() override
    {
        TDMTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetSettingsFilePath(folder.filePath(u"orientir.ini"_s));
        WriteSetting(SettingKey::TempPath, folder.path());
    }
    void TearDown() override { SetSettingsFilePath(QString()); }

    QStringList Files() const
    {
        // Hidden files are listed too, so a hidden leftover file would show up; the settings file
        // is excluded.
        QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        files.removeAll(u"orientir.ini"_s);
        return files;
    }

    static QByteArray Contents(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

TEST_F(InfoArticleTest, TheArticleIsSavedUnderTheExtensionOfItsContent)
{
    // The file name is PInfo, the enterprise code and the extension chosen from the content.
    const QString html = dm->SaveInfoArticle(1);
    EXPECT_EQ(html, folder.filePath(u"PInfo1.html"_s));
    EXPECT_EQ(Contents(html), test::HtmlArticle());
    const QString chm = dm->SaveInfoArticle(2);
    EXPECT_EQ(chm, folder.filePath(u"PInfo2.chm"_s));
    EXPECT_EQ(Contents(chm), test::ChmArticle());
    EXPECT_EQ(Files(), (QStringList{u"PInfo1.html"_s, u"PInfo2.chm"_s}));
    // The article query is closed after saving.
    EXPECT_FALSE(dm->ibqPInfo.isActive());
}

TEST_F(InfoArticleTest, WithoutAnArticleThePathIsEmptyAndNoFileIsLeft)
{
    // 3: an empty article; 8: extras without an article; 99: no extras at all. Files of an earlier
    // article of the same enterprise go too.
    for (const char *name : {"PInfo3.chm", "PInfo3.html", "PInfo8.txt"}) {
        // Each earlier file is created empty.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const int code : {3, 8, 99}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(dm->SaveInfoArticle(code).isEmpty());
    }
    // Even the .txt file of enterprise 8 is removed.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

TEST_F(InfoArticleTest, AnArticleOfAnotherKindReplacesTheEarlierFile)
{
    {
        // The earlier .chm file must give way to the new .html file.
        QFile old(folder.filePath(u"PInfo1.chm"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old article");
    }
    EXPECT_FALSE(dm->SaveInfoArticle(1).isEmpty());
    EXPECT_EQ(Files(), QStringList{u"PInfo1.html"_s});
}

TEST_F(InfoArticleTest, AFolderThatCannotBeWrittenGivesAnEmptyPath)
{
    // A folder that does not exist gives an empty path.
    WriteSetting(SettingKey::TempPath, folder.filePath(u"no/such/folder"_s));
    EXPECT_TRUE(dm->SaveInfoArticle(1).isEmpty());
    // A file where the folder should be.
    QFile blocker(folder.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file given as the folder must also fail.
    WriteSetting(SettingKey::TempPath, blocker.fileName());
    EXPECT_TRUE(dm->SaveInfoArticle(1).isEmpty());
    // The blocking file itself is left as it was.
    EXPECT_EQ(Files(), QStringList{u"blocker"_s});
}

// A write that fails half-way (the file size limit of the process) leaves neither the article nor
// a piece of it. Runs in a child process of its own, where the limit cannot hurt anything else.
TEST(InfoArticleFile, AWriteThatFailsHalfWayLeavesNoFile)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"PInfo5.html"_s);
    // 200000 bytes is four times the 50000-byte limit set in the child, so the write stops
    // part-way.
    const QByteArray article(200000, 'a');
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 50000;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool written = WriteInfoArticleFile(path, article);
            const bool nothingLeft =
                QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            _exit(!written && nothingLeft ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The same write without the limit succeeds, so the limit was what made it fail.
    EXPECT_TRUE(WriteInfoArticleFile(path, article));
    // Without the limit, all 200000 bytes are written.
    EXPECT_EQ(QFile(path).size(), article.size());
}

struct ExtensionCase
{
    // A label that is printed when the case fails.
    const char *what;
    QByteArray article;
    const char *extension;
};

class InfoArticleExtensionTest : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(InfoArticleExtensionTest, FitsTheContent)
{
    const ExtensionCase &c = GetParam();
    EXPECT_EQ(InfoArticleExtension(c.article), QLatin1StringView(c.extension)) << c.what;
    // Whatever extension is chosen must be one of the known article extensions.
    EXPECT_TRUE(InfoArticleExtensions().contains(InfoArticleExtension(c.article)));
}

INSTANTIATE_TEST_SUITE_P(
    Articles, InfoArticleExtensionTest,
    ::testing::Values(
        ExtensionCase{"compiled help", test::ChmArticle(), ".chm"},
        ExtensionCase{"an HTML page", test::HtmlArticle(), ".html"},
        ExtensionCase{"HTML after a byte-order mark and blanks",
                      QByteArrayLiteral("\xEF\xBB\xBF \r\n<HTML><BODY>x</BODY></HTML>"), ".html"},
        ExtensionCase{"an HTML fragment", QByteArrayLiteral("<body><p>x</p></body>"), ".html"},
        ExtensionCase{"plain text", QByteArrayLiteral("\xCF\xF0\xE8\xE2\xE5\xF2\r\nline 2\t."), ".txt"},
        ExtensionCase{"other bytes", QByteArrayLiteral("\x00\x01\x02 PK zip"), ".chm"}));

} // namespace

/*
 * Checks that the city generator is reproducible. A small city from one seed is written into a
 * fresh temporary database, and each table is reduced to a SHA-256 digest over its rows in a fixed
 * order, so two runs with equal seeds must give equal maps of digests. A different seed must
 * change the seed-dependent tables while leaving LAYERS and RUB_SPR unchanged. A second group
 * writes one generated city twice into the same database and checks that the failing second write
 * leaves the row counts, and the state of the indexes, as the first write left them.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"
#include "tools/gencity/CityGenerator.h"
#include "tools/gencity/DatabaseWriter.h"

#include <QCryptographicHash>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Every table of the city database with an order that makes its rows' sequence unique.
const std::pair<const char *, const char *> kTables[] = {
    {"LAYERS", "1"},          {"TAGS", "1"},        {"OBJECTS", "1"},  {"OBJ_TAGS", "1, 2, 3"},
    {"OBJ_LINKS", "1"},       {"OBJ_ADRS", "1, 2"}, {"ULT_SPR", "1"},  {"UL_SPR", "1"},
    {"AGENT_SPR", "1"},       {"SOURCE_SPR", "1"},  {"PRED_SPR", "1"}, {"RUB_SPR", "1"},
    {"PRED_RUBS", "1, 2, 3"}, {"PRED_INFO", "1"},   {"DATA", "1"},
};

// A digest of every table's contents (blobs included) of a small city of one seed.
QMap<QString, QByteArray> tableDigests(quint64 seed)
{
    // Seed and size alone decide the model; a fresh TempDatabase per call keeps the runs being
    // compared from sharing any rows.
    const gencity::CityModel city = gencity::generateCity(gencity::CitySize::Small, seed);
    test::TempDatabase database;
    gencity::DatabaseWriter(city).write(database.connection());
    QMap<QString, QByteArray> digests;
    for (const auto &[table, order] : kTables) {
        db::Query query(database.connection(), database.transaction());
        // The order columns are given by position, so each table is sorted by its first one, two
        // or three columns as listed in kTables; without an order the row sequence, and so the
        // digest, could vary between runs with equal contents.
        query.setSql(QStringLiteral("select * from %1 order by %2")
                         .arg(QString::fromLatin1(table), QString::fromLatin1(order)));
        query.open();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int rows = 0;
        for (; !query.eof(); query.next(), ++rows) {
            // Each field is hashed as its bytes followed by a one-byte separator, so fields
            // "ab","c" and "a","bc" give different digests; a null hashes as a marker, which
            // differs from an empty string.
            for (int i = 0; i < query.fieldCount(); ++i) {
                const db::Field field = query.field(i);
                hash.addData(field.isNull() ? QByteArray("<null>")
                                            : (field.isBlob() ? field.asBytes() : field.asString().toUtf8()));
                hash.addData(QByteArray("\x1f", 1));
            }
        }
        // The row count is hashed last, for example "3" for three rows, so an extra or missing row
        // also changes the digest.
        hash.addData(QByteArray::number(rows));
        digests.insert(QString::fromLatin1(table), hash.result());
    }
    // All reads ran in the database's own transaction, which is committed before the TempDatabase
    // goes out of scope.
    database.transaction().commit();
    return digests;
}

TEST(GenCityDeterminism, SameSeedGivesTheSameDatabaseAndAnotherSeedAnotherCity)
{
    // Seed 11 runs twice to test reproducibility; seed 12 is the contrast.
    const QMap<QString, QByteArray> first = tableDigests(11);
    const QMap<QString, QByteArray> again = tableDigests(11);
    const QMap<QString, QByteArray> other = tableDigests(12);
    for (const auto &[table, order] : kTables) {
        SCOPED_TRACE(table);
        // Comparing hex strings makes a failure print readable digests, and SCOPED_TRACE names the
        // table.
        EXPECT_EQ(first.value(QString::fromLatin1(table)).toHex(),
                  again.value(QString::fromLatin1(table)).toHex());
    }
    // The map and the directory both change with the seed; the fixed tables do not.
    for (const char *table :
         {"OBJECTS", "OBJ_TAGS", "OBJ_LINKS", "UL_SPR", "PRED_SPR", "PRED_INFO", "DATA"}) {
        SCOPED_TRACE(table);
        EXPECT_NE(first.value(QString::fromLatin1(table)), other.value(QString::fromLatin1(table)));
    }
    // These two tables must not depend on the seed at all.
    EXPECT_EQ(first.value(QStringLiteral("LAYERS")), other.value(QStringLiteral("LAYERS")));
    EXPECT_EQ(first.value(QStringLiteral("RUB_SPR")), other.value(QStringLiteral("RUB_SPR")));
}

TEST(GenCityDeterminism, SmallCityHasAFewHundredObjects)
{
    // Only seed 3 is checked, and the bounds are ranges rather than exact counts, so generator
    // changes within them keep this passing.
    const gencity::CityModel small = gencity::generateCity(gencity::CitySize::Small, 3);
    EXPECT_GE(small.objects.size(), 300);
    EXPECT_LE(small.objects.size(), 2000);
    EXPECT_GE(small.enterprises.size(), 100);
}

} // namespace

namespace {

// Returns the first column of the first row as an integer, which suits count(*) queries since they
// always yield one row.
qint64 scalar(test::TempDatabase &database, const QString &sql)
{
    db::Query query(database.connection(), database.transaction());
    query.setSql(sql);
    query.open();
    return query.field(0).asInt();
}

TEST(GenCityWriter, AFailedWriteLeavesTheDatabaseAsItWasWithItsIndexesOn)
{
    const gencity::CityModel city = gencity::generateCity(gencity::CitySize::Small, 2);
    test::TempDatabase database;
    gencity::DatabaseWriter(city).write(database.connection());
    // Counts are taken in the same transaction as the write, before it is committed.
    const qint64 objects = scalar(database, QStringLiteral("select count(*) from objects"));
    const qint64 tags = scalar(database, QStringLiteral("select count(*) from obj_tags"));
    database.transaction().commit();

    // The same codes again: the first duplicate key ends the write.
    EXPECT_THROW(gencity::DatabaseWriter(city).write(database.connection()), db::Error);
    // Writing the same model again repeats its object codes, so the write throws on a duplicate
    // key; equal counts show that nothing of the failed write remained.
    EXPECT_EQ(scalar(database, QStringLiteral("select count(*) from objects")), objects);
    EXPECT_EQ(scalar(database, QStringLiteral("select count(*) from obj_tags")), tags);
    // rdb$indices is Firebird's system table of indexes; a count of 0 inactive ones means the
    // failure left no index switched off.
    EXPECT_EQ(
        scalar(database, QStringLiteral("select count(*) from rdb$indices where rdb$index_inactive = 1")), 0);
}

} // namespace

/*
 * Checks DecodeContactsTable against contacts records built byte by byte, and checks
 * TContactsTable lookups built from the decoded entries. A parameterised suite pairs each record,
 * either sound or damaged in one place, with the exact list of PFEWrec the decoder must return. In
 * the damaged cases, decoding either stops at the broken entry and keeps the entries before it, or
 * keeps that entry's code with empty texts. Two plain tests then give decoded entries to
 * TContactsTable and check how ContactOf fills a TGisResultRec.
 */
#include "directory/ContactsTable.h"

#include "directory/GisResultRec.h"
#include "tests/directory/DirectoryDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using test::ContactsEntryBytes;
using test::ContactsPayload;
using test::ContactsRecord;

// Builds an expected decoded entry. Any text that is left out stays an empty QString, which is
// what the cases expect for fields a payload lacks or could not supply.
PFEWrec Entry(int code, const QString &phone = {}, const QString &fax = {}, const QString &email = {},
              const QString &web = {})
{
    return {code, phone, fax, email, web};
}

// The three entries use the keys 0x11111111, 0xFFFFFFFF and 0x00000000, so the xor of code and
// length is checked with mixed, all-set and all-clear bits. A also carries Cyrillic text through
// the Windows-1251 encoding.
const ContactsEntryBytes A{
    0x11111111, 10,
    ContactsPayload({u"+380 (612) 11-11-11"_s, u"факс 1"_s, u"a@x.org"_s, u"www.a.example"_s})};
// B stores empty fax and email fields between its phone and web, so DecodedB expects those two to
// come back empty.
const ContactsEntryBytes B{0xFFFFFFFF, 20, ContactsPayload({u"22-22"_s, u""_s, u""_s, u"b.example"_s})};
const ContactsEntryBytes C{0x00000000, 30, ContactsPayload({u"33"_s})};
const PFEWrec DecodedA = Entry(10, u"+380 (612) 11-11-11"_s, u"факс 1"_s, u"a@x.org"_s, u"www.a.example"_s);
const PFEWrec DecodedB = Entry(20, u"22-22"_s, {}, {}, u"b.example"_s);
const PFEWrec DecodedC = Entry(30, u"33"_s);

// The entry is taken by value, so each case alters a copy and the shared constants A, B and C stay
// as declared.
ContactsEntryBytes WithPayload(ContactsEntryBytes entry, const QByteArray &payload)
{
    entry.payload = payload;
    return entry;
}

// A positive delta makes the stored length claim more bytes than the payload has; see
// ContactsEntryBytes::lengthDelta.
ContactsEntryBytes WithLengthDelta(ContactsEntryBytes entry, qint64 delta)
{
    entry.lengthDelta = delta;
    return entry;
}

struct DecodeCase
{
    // Printed after a failed comparison, naming the case in the test output.
    const char *what;
    QByteArray record;
    std::vector<PFEWrec> expected;
};

class DecodeContactsTableTest : public ::testing::TestWithParam<DecodeCase>
{
};

// Each case compares the whole decoded list, so an extra, missing or reordered entry fails as well
// as a wrong text.
TEST_P(DecodeContactsTableTest, GivesTheEntriesThatCanBeTrusted)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(DecodeContactsTable(c.record), c.expected) << c.what;
}

// The valid deflated bytes of B. They serve to make a payload with its last four bytes removed,
// and to compute the delta that sets B's length to 0xFFFFFFFF.
const QByteArray ValidB = B.payload;

// ContactsRecord writes a 12-byte header, so left(11) leaves it one byte short. Each entry head
// (key, code, length) is also 12 bytes, so the 11 zero bytes after A are too few for another
// entry. A count of -1 is written as FF FF FF FF and must give no entries. With delta 0xFFFFFFFF
// minus B's size, B's length before the xor is exactly 0xFFFFFFFF. chopped(4) removes the Adler-32
// trailer that DeflateWithoutHeader keeps.
INSTANTIATE_TEST_SUITE_P(
    Records, DecodeContactsTableTest,
    ::testing::Values(
        DecodeCase{"entries in record order, keys of every bit pattern",
                   ContactsRecord(1, 3, {A, B, C}),
                   {DecodedA, DecodedB, DecodedC}},
        DecodeCase{"format byte 0 means an empty table", ContactsRecord(0, 3, {A, B, C}), {}},
        DecodeCase{"any format byte from 1 up is a table", ContactsRecord(200, 1, {A}), {DecodedA}},
        DecodeCase{"a record shorter than its header", ContactsRecord(1, 3, {}).left(11), {}},
        DecodeCase{"a header without entries", ContactsRecord(1, 0, {}), {}},
        DecodeCase{
            "entries beyond the count are ignored", ContactsRecord(1, 2, {A, B, C}), {DecodedA, DecodedB}},
        DecodeCase{"a count above the entries gives the entries there are",
                   ContactsRecord(1, 9, {A, B}),
                   {DecodedA, DecodedB}},
        DecodeCase{"a huge count allocates nothing for missing entries",
                   ContactsRecord(1, 0x7FFFFFFF, {A}),
                   {DecodedA}},
        DecodeCase{"a negative count means no entries", ContactsRecord(1, -1, {A, B}), {}},
        DecodeCase{"a length that runs past the record ends the table before its entry",
                   ContactsRecord(1, 3, {A, WithLengthDelta(B, 1000), C}),
                   {DecodedA}},
        DecodeCase{"a length of 2^32 - 1 runs past the record",
                   ContactsRecord(1, 2, {A, WithLengthDelta(B, 0xFFFFFFFFLL - ValidB.size())}),
                   {DecodedA}},
        DecodeCase{
            "a head cut short ends the table", ContactsRecord(1, 3, {A}) + QByteArray(11, '\0'), {DecodedA}},
        DecodeCase{
            "a payload that does not inflate keeps its code with empty texts",
            ContactsRecord(1, 3, {A, WithPayload(B, QByteArrayLiteral("\x01\x02\x03\x04 not deflate")), C}),
            {DecodedA, Entry(20), DecodedC}},
        DecodeCase{"a payload cut before its checksum does not inflate",
                   ContactsRecord(1, 3, {A, WithPayload(B, ValidB.chopped(4)), C}),
                   {DecodedA, Entry(20), DecodedC}},
        DecodeCase{"an empty payload does not inflate",
                   ContactsRecord(1, 2, {WithPayload(A, {}), B}),
                   {Entry(10), DecodedB}},
        DecodeCase{"a payload that inflates beyond the limit keeps its code with empty texts",
                   ContactsRecord(1, 2,
                                  {WithPayload(A, test::DeflateWithoutHeader(
                                                      QByteArray(ContactsLimits::MaxPayloadText + 1, 'x'))),
                                   B}),
                   {Entry(10), DecodedB}},
        DecodeCase{"a payload of exactly the limit is kept",
                   ContactsRecord(1, 1,
                                  {WithPayload(A, test::DeflateWithoutHeader(
                                                      QByteArray(ContactsLimits::MaxPayloadText, 'x')))}),
                   {Entry(10, QString(ContactsLimits::MaxPayloadText, u'x'))}},
        DecodeCase{"more than four fields keep the first four",
                   ContactsRecord(1, 1,
                                  {WithPayload(A, ContactsPayload({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,
                                                                   u"6"_s}))}),
                   {Entry(10, u"1"_s, u"2"_s, u"3"_s, u"4"_s)}},
        DecodeCase{"fewer fields leave the rest empty",
                   ContactsRecord(1, 1, {WithPayload(A, ContactsPayload({u"тел"_s, u"факс"_s}))}),
                   {Entry(10, u"тел"_s, u"факс"_s)}}));

// Both A and later carry code 10. Decoding keeps all three entries, but the lookup must fill the
// row from A, which comes first.
TEST(ContactsTable, TheFirstOfTwoEntriesWithOneCodeWins)
{
    const ContactsEntryBytes later{0x12345678, 10,
                                   ContactsPayload({u"later"_s, u"later"_s, u"later"_s, u"later"_s})};
    const TContactsTable table(DecodeContactsTable(ContactsRecord(1, 3, {A, B, later})));
    ASSERT_EQ(table.Entries().size(), 3u);

    // ContactOf finds the entry by the row's PredCode and writes its four texts into Phone, Fax,
    // EMail and Web.
    TGisResultRec row;
    row.PredCode = 10;
    EXPECT_TRUE(table.ContactOf(row));
    EXPECT_EQ(row.Phone, u"+380 (612) 11-11-11"_s);
    EXPECT_EQ(row.Fax, u"факс 1"_s);
    EXPECT_EQ(row.EMail, u"a@x.org"_s);
    EXPECT_EQ(row.Web, u"www.a.example"_s);
}

// No entry has code 99, so ContactOf returns false and leaves the row's texts as they were. A
// later hit with code 20 then replaces all four texts.
TEST(ContactsTable, ARowWithoutAnEntryKeepsItsTexts)
{
    const TContactsTable table(DecodeContactsTable(ContactsRecord(1, 2, {A, B})));
    TGisResultRec row;
    row.PredCode = 99;
    row.Phone = u"kept"_s;
    EXPECT_FALSE(table.ContactOf(row));
    EXPECT_EQ(row.Phone, u"kept"_s);
    EXPECT_TRUE(row.Web.isEmpty());

    // An entry without some texts empties them: the row shows exactly the table's contacts.
    row.PredCode = 20;
    EXPECT_TRUE(table.ContactOf(row));
    EXPECT_EQ(row.Phone, u"22-22"_s);
    EXPECT_TRUE(row.Fax.isEmpty());
    EXPECT_EQ(row.Web, u"b.example"_s);
}

} // namespace

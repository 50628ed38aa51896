/*
 * Builds fixture data for the directory tests. It holds byte-level helpers that encode contacts
 * records, two small article blobs, and DirectoryTest, which fills a temporary database and
 * connects the modules to it. ContactsRecord writes a header followed by ContactsEntryBytes
 * entries; each payload comes from ContactsPayload, which joins texts, encodes them as
 * Windows-1251 and deflates them through DeflateWithoutHeader. DirectoryTest::SetUp runs the
 * insert statements, writes the blobs and the contacts record through parameterised queries, and
 * only then connects TData and TDM, so both see the finished data.
 */
#pragma once

// A small hand-made directory for the tests of the directory module: streets, houses, self-named
// places, stops, enterprises with extras, rubrics and a contacts record, in a fresh database, with
// the map data module and the directory data module connected to it.

#include "base/Cp1251.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "directory/TDM.h"
#include "mapdata/TData.h"
#include "tests/support/TempDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>
#include <zlib.h>

namespace test {

using namespace Qt::StringLiterals;

// A deflate stream without its two zlib header bytes, as the contacts record stores payloads.
inline QByteArray DeflateWithoutHeader(const QByteArray &data)
{
    // compressBound gives the largest output compress2 can produce for this input, so the buffer
    // is big enough before compressing. compress2 then lowers size to the bytes actually written.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    // On any zlib failure the helper returns an empty array, which a test receives as an empty
    // payload.
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    // compress2 writes two zlib header bytes, the raw deflate data and a four-byte Adler-32
    // trailer. mid drops only the header, so the trailer stays last, and chopped(4) in the decode
    // tests removes exactly that trailer.
    return out.mid(2, static_cast<qsizetype>(size) - 2);
}

// Appends the value little-endian, lowest byte first; for example, 0x11223344 becomes the bytes 44
// 33 22 11.
inline void PutU32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One contacts entry as stored: key, code xor key, length xor key, payload.
struct ContactsEntryBytes
{
    // Xor mask for the code and length words. The key itself and the payload bytes are written
    // unmasked.
    quint32 key = 0;
    // Written as code xor key; the decoder must xor again to recover it.
    qint32 code = 0;
    // Written unchanged right after the 12-byte head.
    QByteArray payload;     // stored bytes
    // For example, a payload of 30 bytes with delta 1000 gets a stored length of 1030, so the
    // length runs past the bytes that follow.
    qint64 lengthDelta = 0; // added to the stored length (a length that lies)
};

// The payload of four texts joined by 0x01, in Windows-1251, deflated.
inline QByteArray ContactsPayload(const QStringList &fields)
{
    // Fields are joined, not ended, by 0x01: {"a","b"} becomes a 0x01 b, and a single field has no
    // separator. Any number of fields is written, which lets tests feed six fields or two.
    QByteArray text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += '\x01';
        text += EncodeCp1251(fields[i]);
    }
    // Even an empty list yields a non-empty deflate stream, because compressing empty text still
    // produces deflate data and the trailer.
    return DeflateWithoutHeader(text);
}

inline QByteArray ContactsRecord(quint8 format, qint32 count, const std::vector<ContactsEntryBytes> &entries)
{
    // The header is four 0x7F filler bytes, the format byte at offset 4, the count at offsets 5 to
    // 8 and three more filler bytes: 12 bytes before the first entry.
    QByteArray out(4, '\x7f');
    out.append(static_cast<char>(format));
    // The cast keeps the bit pattern, so a negative count such as -1 is written as FF FF FF FF.
    PutU32(out, static_cast<quint32>(count));
    out.append(3, '\x7f');
    // Entries are written as given, whatever count says, so a record can hold more or fewer
    // entries than its header claims.
    for (const ContactsEntryBytes &entry : entries) {
        PutU32(out, entry.key);
        PutU32(out, static_cast<quint32>(entry.code) ^ entry.key);
        // The sum is formed in 64 bits and the cast keeps only the low 32. A delta of 0xFFFFFFFF
        // minus the payload size therefore stores exactly 0xFFFFFFFF before the xor.
        PutU32(out, static_cast<quint32>(entry.payload.size() + entry.lengthDelta) ^ entry.key);
        out.append(entry.payload);
    }
    return out;
}

inline const QByteArray &HtmlArticle()
{
    // The function-local static is built once, on first call, and the returned reference stays
    // valid for the whole run.
    static const QByteArray article =
        QByteArrayLiteral("<!DOCTYPE html>\n<html><head><meta "
                          "charset=\"utf-8\"><title>A</title></head><body>Статья</body></html>\n");
    return article;
}

inline const QByteArray &ChmArticle()
{
    // QByteArrayLiteral keeps the embedded zero bytes, so the blob has its full length rather than
    // ending at the first zero.
    static const QByteArray article =
        QByteArrayLiteral("ITSF\x03\x00\x00\x00`\x00\x00\x00\x01\x00\x00\x00rest");
    return article;
}

// The directory in a fresh database, with TData and TDM connected to it (LoadContacts not run).
class DirectoryTest : public DatabaseTest
{
protected:
    // Data goes in before Connect, so TData and TDM open against a database that already holds
    // every row and blob.
    void SetUp() override
    {
        db.execute(Statements());
        InsertBlobs();
        Connect();
    }

    void Connect()
    {
        // dm is destroyed before data is replaced, so no TDM outlives the TData it was built over.
        // Connect can therefore be called again to reconnect after changing the data.
        dm.reset();
        data = std::make_unique<TData>();
        // The hook captures this and runs before each connection, pointing the map data module at
        // this fixture's temporary database file under the given user name.
        data->ibdGis.setBeforeConnect([this](db::Connection &connection) {
            connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
            connection.setDatabaseName(db.path());
        });
        data->Connect();
        dm = std::make_unique<TDM>(*data);
    }

    // Runs one statement with byte parameters (each named parameter takes the bytes) and commits.
    void ExecWithBytes(const QString &sql, const QList<std::pair<QString, QByteArray>> &params)
    {
        // The change is committed before returning, so a connection opened later sees the written
        // bytes.
        db::Transaction transaction(db.connection(),
                                    {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                     QStringLiteral("nowait"), QStringLiteral("write")});
        db::Query query(db.connection(), transaction);
        query.setSql(sql);
        // Names are given without the colon used in the SQL, and each parameter is bound as bytes
        // rather than text.
        for (const auto &[name, bytes] : params)
            query.param(name).setBytes(bytes);
        query.exec();
        transaction.commit();
    }

    void SetContactsRecord(const QByteArray &record)
    {
        // A copy of the written bytes is kept, so tests can decode the same record that the
        // database holds.
        contactsRecord = record;
        // Deleting first leaves exactly one DATA row with code 2, even when the record is set more
        // than once.
        db.execute(QStringLiteral("delete from DATA where DA_CODE = 2"));
        ExecWithBytes(QStringLiteral("insert into DATA (DA_CODE, DA_VALUE) values (2, :v)"),
                      {{QStringLiteral("v"), record}});
    }

    static QStringList Statements()
    {
        return {
            // Street kinds and streets; 9 has no Ukrainian name.
            u"insert into ULT_SPR (ULT_CODE, ULT_NAME, ULT_NAME_UKR, ULT_SHORT, ULT_SHORT_UKR) "
            u"values (1, 'улица', 'вулиця', 'ул.', 'вул.')"_s,
            u"insert into ULT_SPR (ULT_CODE, ULT_NAME, ULT_NAME_UKR, ULT_SHORT, ULT_SHORT_UKR) "
            u"values (2, 'проспект', 'проспект', 'просп.', 'просп.')"_s,
            u"insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (5, 'Шевченко', 'Шевченка', 1)"_s,
            u"insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (6, 'Лесная', 'Лісова', 1)"_s,
            u"insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (7, 'Мира', 'Миру', 2)"_s,
            u"insert into UL_SPR (UL_CODE, UL_NAME, UL_NAME_UKR, ULT_CODE) values (9, 'Тестовая', null, 1)"_s,
            // Street objects.
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (100, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (100, 5)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (101, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (101, 6)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (102, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (102, 7)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (103, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (103, 9)"_s,
            // Houses: 12, 12А, 120 and 14 on Шевченко, 3 on Лесная.
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (201, 30)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (202, 30)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (203, 31)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (204, 30)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (205, 30)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (201, 12, '12')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (202, 12, '12А')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (203, 12, '14')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (204, 12, '3')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (205, 12, '120')"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (201, 5)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (202, 5)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (203, 5)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (204, 6)"_s,
            u"insert into OBJ_ADRS (OBJ_CODE, UL_CODE) values (205, 5)"_s,
            // Self-named places: names that differ, equal names, a name with quotes and signs.
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (300, 38)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (300, 15, 'Шевченківський гай')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (300, 21, 'Шевченковская роща')"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (301, 38)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (301, 15, 'Парк Дружба')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (301, 21, 'Парк Дружба')"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (302, 38)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (302, 21, "
            u"'Сад ''Ромашка'' \"50%\" a_b --/*x*/')"_s,
            // Stops: two names, no names at all, a name with signs.
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (400, 37)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (400, 15, 'Ринок')"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (400, 21, 'Рынок')"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (401, 37)"_s,
            u"insert into OBJECTS (OBJ_CODE, LA_CODE) values (402, 37)"_s,
            u"insert into OBJ_TAGS (OBJ_CODE, TA_CODE, TA_VALUE) values (402, 21, 'Завод 50%_1')"_s,
            // Enterprises.
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (1, 'Кафе «Ромашка»', 5, '12', 201)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, KORP, KV, DOM_CODE) "
            u"values (2, 'Аптека № 5', 5, '12', '2', '5', 201)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (3, 'Банк \"Надёжный\"', 6, '3', 204)"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (4, 'Паб О''Брайен', 7, '1')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, ADRESS) values (5, 'Сок 100% натуральный', "
            u"'Рынок, павильон 7')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (6, 'Магазин a_b --/*x*/', 7, '2')"_s,
            // A name of the longest length, one word.
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM) values (7, '"_s +
                QString(255, u'ж') + u"', 6, '5')"_s,
            u"insert into PRED_SPR (GIS_PRED_CODE, PRED_NAME, UL_CODE, DOM, DOM_CODE) "
            u"values (8, 'Кафе Лесное', 6, '3', 204)"_s,
            // Extras.
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, MARK_IN_LIST, COMMENT_IN_LIST, "
            u"HURRING_LINE) "
            u"values (1, 1, 1, 'Вход со двора', 'Скидки в кафе')"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, MARK_IN_LIST, HURRING_LINE) "
            u"values (2, 1, 0, 'Аптека работает круглосуточно')"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST, HURRING_LINE) values (3, 0, '')"_s,
            u"insert into PRED_INFO (GIS_PRED_CODE, IN_START_LIST) values (8, 1)"_s,
            // Rubrics: three top rubrics with their subs, and the enterprises' links.
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (1, 'Питание', null)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (11, 'Кафе', 1)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (12, 'Рестораны', 1)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (2, 'Медицина', null)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (21, 'Аптеки', 2)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (22, 'Больницы', 2)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (3, 'Кафедры и школы', null)"_s,
            u"insert into RUB_SPR (RUB_CODE, RUB_NAME, RUB_OWNER) values (31, 'Школы', 3)"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (1, 12, 2)"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (1, 11, 1)"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (2, 21, 1)"_s,
            u"insert into PRED_RUBS (GIS_PRED_CODE, RUB_CODE, RUB_POS) values (8, 11, 1)"_s,
        };
    }

    // Byte columns cannot go in the plain statements, so articles, photo and banner are bound as
    // parameters. Enterprise 3 gets blobs that exist but hold zero bytes, unlike enterprise 8,
    // whose PRED_INFO row has none set.
    void InsertBlobs()
    {
        ExecWithBytes(u"update PRED_INFO set INFO = :info, FOTO = :foto, BANNER_IN_LIST = :banner "
                      u"where GIS_PRED_CODE = 1"_s,
                      {{u"info"_s, HtmlArticle()},
                       {u"foto"_s, QByteArrayLiteral("\xFF\xD8\xFF\xE0 photo")},
                       {u"banner"_s, QByteArrayLiteral("BM banner bytes")}});
        ExecWithBytes(u"update PRED_INFO set INFO = :info where GIS_PRED_CODE = 2"_s,
                      {{u"info"_s, ChmArticle()}});
        // An article and a photo that exist but are empty.
        ExecWithBytes(u"update PRED_INFO set INFO = :info, FOTO = :foto where GIS_PRED_CODE = 3"_s,
                      {{u"info"_s, QByteArray()}, {u"foto"_s, QByteArray()}});
        // The count 4 matches the four entries. Code 1 appears twice: the full entry comes first,
        // so a first-wins lookup must never show the later one. Entry 8 carries only an e-mail
        // address, and enterprises 2 and 4 to 7 have no entry.
        SetContactsRecord(
            ContactsRecord(1, 4,
                           {{0x11223344, 1,
                             ContactsPayload({u"111-11-11"_s, u"111-11-12"_s, u"cafe@example.org"_s,
                                              u"www.cafe.example"_s})},
                            {0x0BADF00D, 3, ContactsPayload({u"333-33-33"_s})},
                            {0x5EED5EED, 1, ContactsPayload({u"не тот"_s, u""_s, u""_s, u""_s})},
                            {0x01020304, 8, ContactsPayload({u""_s, u""_s, u"les@example.org"_s, u""_s})}}));
    }

    // Declared before dm, so at teardown dm is destroyed first, while the TData it refers to still
    // exists.
    std::unique_ptr<TData> data;
    std::unique_ptr<TDM> dm;
    QByteArray contactsRecord; // DATA record 2 as written
};

} // namespace test

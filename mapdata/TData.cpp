/*
 * Sets up the map data module. The constructor binds every query and procedure to the connection
 * ibdGis: the link delete runs on the write transaction ibtGisW and all the others on ibtGis. It
 * also writes their SQL and makes the first instance the process-wide one. Connect opens ibdGis,
 * and its before-connect hook fills the login values from the settings at each connect. The link
 * helpers work as a sequence: OpenLinks selects one object's links of one type, and each row
 * appended to ibqLin copies those parameters before OBJ_CODE_2 is set and the row is posted under
 * ibtGisW.
 */
#include "mapdata/TData.h"

#include "base/Settings.h"
#include "db/QueryFilter.h"
#include "db/SqlLines.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Only the first TData constructed is stored here, and it is cleared only when that same instance
// is destroyed; later instances never replace it.
TData *g_instance = nullptr;

QStringList TransactionParams()
{
    // Both transactions use the same settings: read-committed with record versions, and no
    // waiting, so a lock conflict fails at once instead of blocking.
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}

} // namespace

// Members are built in declaration order, and ibdGis is declared before the transactions and
// queries that take it, so it exists when they bind to it.
TData::TData()
    : ibtGis(ibdGis, TransactionParams()), ibtGisW(ibdGis, TransactionParams()), ibqMainObj(ibdGis, ibtGis),
      ibqObj(ibdGis, ibtGis), ibqTa(ibdGis, ibtGis), ibqObjUlName(ibdGis, ibtGis), ibqLin(ibdGis, ibtGis),
      ibqAllLinDel(ibdGis, ibtGisW), ibqUSrch(ibdGis, ibtGis), ibqDSrch(ibdGis, ibtGis),
      ibqOstSrch(ibdGis, ibtGis), ibqPByDSrch(ibdGis, ibtGis),
      ibsTagGet(ibdGis, ibtGis, QStringLiteral("TAG_GET")),
      ibsAllObjMinRect(ibdGis, ibtGis, QStringLiteral("ALL_OBJ_MIN_RECT_GEO"))
{
    SetUpQueries();
    // Sets the connection's character set, which must match the text the queries read and write.
    ibdGis.setParam(QStringLiteral("lc_ctype"), QStringLiteral("win1251"));
    ibdGis.setLoginPrompt(false);
    // The hook captures this. It runs before every open, so changed settings apply on the next
    // connect.
    ibdGis.setBeforeConnect([this](db::Connection &connection) { ibdGisBeforeConnect(connection); });
    if (!g_instance)
        g_instance = this;
}

TData::~TData()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TData *TData::instance()
{
    return g_instance;
}

void TData::Connect()
{
    ibdGis.open();
}

void TData::ibdGisBeforeConnect(db::Connection &connection)
{
    const QString user = ReadSetting(SettingKey::User);
    // An empty user setting falls back to DefaultDbUser.
    connection.setParam(QStringLiteral("user_name"), user.isEmpty() ? DefaultDbUser : user);

    // With the login prompt the dialog asks for the password; the stored one is never sent.
    const bool prompt = SettingFlag(ReadSetting(SettingKey::LoginPrompt));
    connection.setLoginPrompt(prompt);
    if (prompt)
        connection.removeParam(QStringLiteral("password"));
    else
        connection.setParam(QStringLiteral("password"), ReadSetting(SettingKey::Password));

    // A relative name is resolved by the engine against the current folder.
    const QString name = ReadSetting(SettingKey::DbName);
    connection.setDatabaseName(name.isEmpty() ? DefaultDbName : name);
}

// --- Map queries ---

namespace {

using db::SqlLines;

} // namespace

void TData::SetUpQueries()
{
    ibqMainObj.setSql(SqlLines({u"select * from objects where la_code is null"}));
    ibqObj.setSql(
        SqlLines({u"select a.*, b.gpt ", u"from OBJECTS a left outer join layers b on(b.la_code=a.la_code)",
                  u"order by b.pos, b.la_code, a.obj_code"}));
    ibqTa.setSql(SqlLines({u"select * from TAGS"}));
    ibqObjUlName.setSql(
        SqlLines({u"select first 1 u.name ta_value, u.name_ru ta_value_ru",
                  u"from obj_adrs a left outer join ul_full_name(a.ul_code) u on(u.ul_code=a.ul_code)",
                  u"where (a.obj_code=:obj_code)and a.ul_code is not null"}));
    ibqLin.setSql(SqlLines(
        {u"select * ", u"from obj_links a", u"where (a.obl_type=:obl_type)and(obj_code_1=:obj_code_1)"}));
    // Inserts go through ibtGisW while the select of the same query runs in ibtGis. OBL_CODE is
    // drawn from the generator GEN_OBJ_LINKS_ID, so the appended row never has to supply it.
    ibqLin.setInsertSql(
        SqlLines({u"insert into obj_links", u"  (OBJ_CODE_1, OBJ_CODE_2, OBJ_CODE_3, OBL_CODE, OBL_TYPE)",
                  u"values", u"  (:OBJ_CODE_1, :OBJ_CODE_2, :OBJ_CODE_3, :OBL_CODE, :OBL_TYPE)"}));
    ibqLin.setInsertTransaction(ibtGisW);
    ibqLin.setGeneratorField(QStringLiteral("OBL_CODE"), QStringLiteral("GEN_OBJ_LINKS_ID"));
    ibqAllLinDel.setSql(SqlLines({u"delete from obj_links where (obl_type=:obl_type)"}));

    // A union of two parts. The first finds objects of layer 6 whose street name or Russian name
    // contains the text. The second finds objects of layer 38 whose tags 13, 15, 16 or 21 contain
    // it in value or short form. There ta_value is tag 13 followed by tag 15, and ta_value_ru is
    // tag 16 followed by tag 21, with a missing tag read as empty.
    ibqUSrch.setSql(SqlLines({
        u"select b.obj_code, u.name ta_value, u.name_ru ta_value_ru",
        u"from objects b",
        u"left outer join obj_adrs a on(a.obj_code=b.obj_code)",
        u"left outer join ul_full_name(a.ul_code) u on(u.ul_code=a.ul_code)",
        u"where (b.la_code=6)and   -- улица",
        u"((u.name containing :srchstr)or",
        u" (u.name_ru  containing :srchstr))",
        u"group by 1,2,3",
        u"union",
        u"select o.obj_code,",
        u"  coalesce((select ot1.ta_value from obj_tags ot1",
        u"   where ot1.obj_code=o.obj_code and ot1.ta_code=13),'')||",
        u"  coalesce((select ot2.ta_value from obj_tags ot2",
        u"   where ot2.obj_code=o.obj_code and ot2.ta_code=15),'') ta_value,",
        u"",
        u"  coalesce((select ot3.ta_value from obj_tags ot3",
        u"   where ot3.obj_code=o.obj_code and ot3.ta_code=16),'')||",
        u"  coalesce((select ot4.ta_value from obj_tags ot4",
        u"   where ot4.obj_code=o.obj_code and ot4.ta_code=21),'') ta_value_ru",
        u"from",
        u"(select s.obj_code",
        u"from objects s",
        u"  left outer join obj_tags st on(st.obj_code=s.obj_code)",
        u"where (s.la_code=38)  -- самоназвание",
        u"  and (st.ta_code in (13,15,16,21))",
        u"  and ((st.ta_value containing :srchstr)or(st.ta_short containing :srchstr))",
        u"group by 1) o",
    }));
    ibqDSrch.setSql(SqlLines({u"select *", u"from search_dom(:ul_code,:usrchstr,:dsrchstr)"}));
    // Objects of layer 37 whose tag 15 or tag 21 contains the text, sorted by the tag 21 value.
    ibqOstSrch.setSql(SqlLines({
        u"select b.obj_code, c.ta_value ta_value, d.ta_value ta_value_ru",
        u"from objects b left outer join tag_get(b.obj_code, 15) c on(c.obj_code=b.obj_code)",
        u"               left outer join tag_get(b.obj_code, 21) d on(d.obj_code=b.obj_code)",
        u"where (b.la_code=37)and",
        u"      ((c.ta_value containing :srchstr)or(d.ta_value containing :srchstr))",
        u"order by d.ta_value",
    }));
    ibqPByDSrch.setSql(SqlLines({
        u"select b.*, c.address, d.*",
        u"from SEARCH_PREDS_BY_DOM(:dom_code) a ",
        u"        left outer join pred_spr b on(b.gis_pred_code=a.gis_pred_code)",
        u"        left outer join pred_address(b.gis_pred_code,null) c on(c.gis_pred_code=b.gis_pred_code)",
        u"        left outer join pred_info d on(d.gis_pred_code=b.gis_pred_code)",
        u"order by b.pred_name",
    }));
}

TGisBaseRect TData::GetBaseRect()
{
    // The procedure runs on every call, so the rectangle reflects the current objects; each output
    // is cut to 32 bits.
    ibsAllObjMinRect.exec();
    TGisBaseRect rect;
    rect.Left = static_cast<qint32>(ibsAllObjMinRect.output(QStringLiteral("m_left")).asInt());
    rect.Top = static_cast<qint32>(ibsAllObjMinRect.output(QStringLiteral("m_top")).asInt());
    rect.Right = static_cast<qint32>(ibsAllObjMinRect.output(QStringLiteral("m_right")).asInt());
    rect.Bottom = static_cast<qint32>(ibsAllObjMinRect.output(QStringLiteral("m_bottom")).asInt());
    return rect;
}

TData::TMapSize TData::GetMapSize()
{
    const TGisBaseRect rect = GetBaseRect();
    // The subtraction is done in double, so a rectangle spanning most of the 32-bit range cannot
    // overflow. Height is top minus bottom, so a larger top gives a positive height.
    return {static_cast<double>(rect.Right) - rect.Left, static_cast<double>(rect.Top) - rect.Bottom};
}

// Example: a 200 × 100 box on a 1000 × 1000 map gives dh = trunc(200 / 1000 × 1000) − 100 = 100,
// so the box becomes 200 × 200. On a 2000 × 1000 map the same box gives dh = 0.
TData::TSizeCorrection TData::FitSizeToMapAspect(int w, int h)
{
    TSizeCorrection correction;
    if (w == h)
        return correction;
    const TMapSize size = GetMapSize();
    // A map without extent has no aspect ratio to fit.
    if (size.width <= 0 || size.height <= 0)
        return correction;
    // Clamping before the cast keeps an extreme ratio inside int, where an out-of-range conversion
    // would be undefined behaviour.
    const auto whole = [](double value) {
        return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
    };
    if (h < w)
        correction.dh = whole(w / size.width * size.height) - h;
    else
        correction.dw = whole(h / size.height * size.width) - w;
    return correction;
}

QString TData::ReadTag(int objCode, int taCode, int taId, int language)
{
    if (taCode == 0) {
        taCode = TagCodeById(taId);
        if (taCode == 0)
            return QString();
    }
    // Prepared once on first use and reused for every later tag.
    if (!ibsTagGet.isPrepared())
        ibsTagGet.prepare();
    ibsTagGet.param(QStringLiteral("FOR_OBJ_CODE")).setInt(objCode);
    ibsTagGet.param(QStringLiteral("TA_CODE")).setInt(taCode);
    ibsTagGet.exec();
    if (language == 0)
        return ibsTagGet.output(QStringLiteral("ta_value")).asString();
    if (language == 1)
        return ibsTagGet.output(QStringLiteral("ta_value_ru")).asString();
    // Any language other than 0 or 1 gives an empty text, even though the procedure has already
    // run.
    return QString();
}

int TData::TagCodeById(int taId)
{
    if (!ibqTa.isActive())
        ibqTa.open();
    // locate moves ibqTa's cursor to the matching row, which fieldByName then reads.
    if (!ibqTa.locate(QStringLiteral("ta_id"), taId))
        return 0;
    return static_cast<int>(ibqTa.fieldByName(QStringLiteral("ta_code")).asInt());
}

TGisTagReader::StreetName TData::ReadStreetName(int objCode)
{
    // Closing first lets the new obj_code parameter take effect on the reopen. When the query
    // finds no row, both names stay empty.
    ibqObjUlName.close();
    ibqObjUlName.param(QStringLiteral("obj_code")).setInt(objCode);
    ibqObjUlName.open();
    StreetName name;
    if (ibqObjUlName.first()) {
        name.name = ibqObjUlName.fieldByName(QStringLiteral("TA_VALUE")).asString();
        name.nameRu = ibqObjUlName.fieldByName(QStringLiteral("TA_VALUE_RU")).asString();
    }
    return name;
}

void TData::OpenLinks(int objCode, int linkType)
{
    // Both values are passed as text; the filter's values become ibqLin's parameters, which
    // AllAfterInsert later copies into appended rows.
    const db::TQryFltRec filter = db::MakeQryFlt({QStringLiteral("obj_code_1"), QStringLiteral("obl_type")},
                                                 {QString::number(objCode), QString::number(linkType)});
    db::SetQryParams(ibqLin, filter, true);
}

void TData::DeleteLinks(int linkType)
{
    ibqAllLinDel.param(QStringLiteral("obl_type")).setInt(linkType);
    ibqAllLinDel.exec();
    // Commits only when the delete left the write transaction active.
    if (ibtGisW.isActive())
        ibtGisW.commit();
}

void TData::AllAfterInsert(db::Query &query)
{
    db::ParamsToFields(query);
}

void TData::InsertLink(int objCode2)
{
    ibqLin.append();
    AllAfterInsert(ibqLin);
    ibqLin.setFieldValue(QStringLiteral("OBJ_CODE_2"), objCode2);
    ibqLin.post();
    // Unlike the route rebuild, which commits once after all rows, every single link here is
    // committed on its own.
    if (ibtGisW.isActive())
        ibtGisW.commit();
}

void TData::OpenPredsByDom(int domCode)
{
    ibqPByDSrch.close();
    ibqPByDSrch.param(QStringLiteral("dom_code")).setInt(domCode);
    ibqPByDSrch.open();
}

int TData::SearchDoms(const QString &streetText, const QString &houseText, int ulCode)
{
    ibqDSrch.close();
    // With a street code the street text is ignored and sent as null; without one the code is null
    // and the text is searched.
    if (ulCode != 0) {
        ibqDSrch.param(QStringLiteral("ul_code")).setInt(ulCode);
        ibqDSrch.param(QStringLiteral("usrchstr")).setNull();
    } else {
        ibqDSrch.param(QStringLiteral("ul_code")).setNull();
        ibqDSrch.param(QStringLiteral("usrchstr")).setText(streetText);
    }
    ibqDSrch.param(QStringLiteral("dsrchstr")).setText(houseText);
    ibqDSrch.open();
    // Moves to the last row and back to the first; first() returning false means the result is
    // empty.
    ibqDSrch.last();
    if (!ibqDSrch.first())
        return 0;
    return static_cast<int>(ibqDSrch.fieldByName(QStringLiteral("UL_CODE")).asInt());
}

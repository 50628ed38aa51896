#include "db/Schema.h"

#include "db/Connection.h"

namespace db {

namespace {

// A table whose integer key is filled from a generator when an insert leaves it null.
QStringList keyFromGenerator(const QString &table, const QString &key, const QString &generator)
{
    return {
        QStringLiteral("create generator %1").arg(generator),
        QStringLiteral("create trigger %1_BI for %1 active before insert position 0 as\n"
                       "begin\n"
                       "  if (new.%2 is null) then new.%2 = gen_id(%3, 1);\n"
                       "end")
            .arg(table, key, generator),
    };
}

QStringList buildSchema()
{
    QStringList s;

    // --- Map tables -------------------------------------------------------------------------------
    // OBJECTS: one row per map object; the main record (LA_CODE null) holds every object's points in
    // OBJ_POINTS, and OBJ_MAX_TOP / OBJ_MAX_BOTTOM of an object are offset and length of its slice.
    s << QStringLiteral("create table OBJECTS (\n"
                        "  OBJ_CODE integer not null,\n"
                        "  OBJ_ID integer,\n"
                        "  OBJ_POINTS blob sub_type 0,\n"
                        "  LA_CODE integer,\n"
                        "  OBJ_MIN_TOP integer,\n"
                        "  OBJ_MIN_LEFT integer,\n"
                        "  OBJ_MIN_BOTTOM integer,\n"
                        "  OBJ_MIN_RIGHT integer,\n"
                        "  OBJ_MAX_TOP integer,\n"
                        "  OBJ_MAX_BOTTOM integer,\n"
                        "  constraint PK_OBJECTS primary key (OBJ_CODE))");
    s << QStringLiteral("create index IDX_OBJECTS_LA_CODE on OBJECTS (LA_CODE)");
    s << keyFromGenerator(QStringLiteral("OBJECTS"), QStringLiteral("OBJ_CODE"),
                          QStringLiteral("GEN_OBJECTS_ID"));

    s << QStringLiteral("create table LAYERS (\n"
                        "  LA_CODE integer not null,\n"
                        "  LA_ID integer,\n"
                        "  LA_NAME varchar(255),\n"
                        "  POS smallint,\n"
                        "  GPT smallint,\n"
                        "  constraint PK_LAYERS primary key (LA_CODE))");
    s << keyFromGenerator(QStringLiteral("LAYERS"), QStringLiteral("LA_CODE"),
                          QStringLiteral("GEN_LAYERS_ID"));

    s << QStringLiteral("create table TAGS (\n"
                        "  TA_CODE integer not null,\n"
                        "  TA_ID integer,\n"
                        "  TA_NAME varchar(255),\n"
                        "  constraint PK_TAGS primary key (TA_CODE))");
    s << keyFromGenerator(QStringLiteral("TAGS"), QStringLiteral("TA_CODE"), QStringLiteral("GEN_TAGS_ID"));

    s << QStringLiteral("create table OBJ_TAGS (\n"
                        "  OBJ_CODE integer not null,\n"
                        "  TA_CODE integer not null,\n"
                        "  TA_VALUE varchar(255),\n"
                        "  TA_SHORT varchar(255))");
    s << QStringLiteral("create index IDX_OBJ_TAGS_OBJ_TA on OBJ_TAGS (OBJ_CODE, TA_CODE)");
    s << QStringLiteral("create index IDX_OBJ_TAGS_TA_CODE on OBJ_TAGS (TA_CODE)");

    s << QStringLiteral("create table OBJ_LINKS (\n"
                        "  OBL_CODE integer not null,\n"
                        "  OBL_TYPE integer,\n"
                        "  OBJ_CODE_1 integer,\n"
                        "  OBJ_CODE_2 integer,\n"
                        "  OBJ_CODE_3 integer,\n"
                        "  OBL_POS integer,\n"
                        "  constraint PK_OBJ_LINKS primary key (OBL_CODE))");
    s << QStringLiteral("create index IDX_OBJ_LINKS_TYPE_OBJ1 on OBJ_LINKS (OBL_TYPE, OBJ_CODE_1)");
    s << keyFromGenerator(QStringLiteral("OBJ_LINKS"), QStringLiteral("OBL_CODE"),
                          QStringLiteral("GEN_OBJ_LINKS_ID"));

    // The street an object belongs to (several rows for a corner house).
    s << QStringLiteral("create table OBJ_ADRS (\n"
                        "  OBJ_CODE integer not null,\n"
                        "  UL_CODE integer)");
    s << QStringLiteral("create index IDX_OBJ_ADRS_OBJ_CODE on OBJ_ADRS (OBJ_CODE)");
    s << QStringLiteral("create index IDX_OBJ_ADRS_UL_CODE on OBJ_ADRS (UL_CODE)");

    // --- Directory tables -------------------------------------------------------------------------
    s << QStringLiteral("create table ULT_SPR (\n"
                        "  ULT_CODE integer not null,\n"
                        "  ULT_NAME varchar(80),\n"
                        "  ULT_NAME_UKR varchar(80),\n"
                        "  ULT_SHORT varchar(10),\n"
                        "  ULT_SHORT_UKR varchar(10),\n"
                        "  constraint PK_ULT_SPR primary key (ULT_CODE))");
    s << keyFromGenerator(QStringLiteral("ULT_SPR"), QStringLiteral("ULT_CODE"),
                          QStringLiteral("GEN_ULT_SPR_ID"));

    s << QStringLiteral("create table UL_SPR (\n"
                        "  UL_CODE integer not null,\n"
                        "  UL_NAME varchar(80),\n"
                        "  UL_NAME_UKR varchar(80),\n"
                        "  ULT_CODE integer,\n"
                        "  constraint PK_UL_SPR primary key (UL_CODE))");
    s << keyFromGenerator(QStringLiteral("UL_SPR"), QStringLiteral("UL_CODE"),
                          QStringLiteral("GEN_UL_SPR_ID"));

    s << QStringLiteral("create table AGENT_SPR (\n"
                        "  AG_CODE integer not null,\n"
                        "  AG_FIO varchar(80),\n"
                        "  constraint PK_AGENT_SPR primary key (AG_CODE))");
    s << QStringLiteral("create table SOURCE_SPR (\n"
                        "  SOU_CODE integer not null,\n"
                        "  SOU_NAME varchar(80),\n"
                        "  constraint PK_SOURCE_SPR primary key (SOU_CODE))");

    s << QStringLiteral("create table PRED_SPR (\n"
                        "  GIS_PRED_CODE integer not null,\n"
                        "  PRED_NAME varchar(255),\n"
                        "  PRED_NAME_UKR varchar(255),\n"
                        "  UL_CODE integer,\n"
                        "  DOM varchar(10),\n"
                        "  KORP varchar(10),\n"
                        "  KV varchar(10),\n"
                        "  POST_INDEX integer,\n"
                        "  ADRESS varchar(255),\n"
                        "  ADRESS_UKR varchar(255),\n"
                        "  PHONE varchar(80),\n"
                        "  FAX varchar(80),\n"
                        "  PHONE_FAX varchar(80),\n"
                        "  WEB_SITE varchar(80),\n"
                        "  E_MAIL varchar(80),\n"
                        "  RUK_FIO varchar(80),\n"
                        "  RUK_FIO_UKR varchar(80),\n"
                        "  KONT_FIO varchar(80),\n"
                        "  AG_CODE integer,\n"
                        "  SOU_CODE integer,\n"
                        "  PRED_OWNER integer,\n"
                        "  PRED_INFO blob sub_type 1,\n"
                        "  LOCK_TIME timestamp,\n"
                        "  ANKETA_NUM varchar(20),\n"
                        "  DOM_CODE integer,\n"
                        "  constraint PK_PRED_SPR primary key (GIS_PRED_CODE))");
    s << QStringLiteral("create index IDX_PRED_SPR_PRED_NAME on PRED_SPR (PRED_NAME)");
    s << QStringLiteral("create index IDX_PRED_SPR_DOM_CODE on PRED_SPR (DOM_CODE)");
    s << QStringLiteral("create index IDX_PRED_SPR_UL_CODE on PRED_SPR (UL_CODE)");
    s << keyFromGenerator(QStringLiteral("PRED_SPR"), QStringLiteral("GIS_PRED_CODE"),
                          QStringLiteral("GEN_PRED_SPR_ID"));

    s << QStringLiteral("create table RUB_SPR (\n"
                        "  RUB_CODE integer not null,\n"
                        "  RUB_NAME varchar(255),\n"
                        "  RUB_OWNER integer,\n"
                        "  constraint PK_RUB_SPR primary key (RUB_CODE))");
    s << QStringLiteral("create index IDX_RUB_SPR_RUB_OWNER on RUB_SPR (RUB_OWNER)");
    s << keyFromGenerator(QStringLiteral("RUB_SPR"), QStringLiteral("RUB_CODE"),
                          QStringLiteral("GEN_RUB_SPR_ID"));

    s << QStringLiteral("create table PRED_RUBS (\n"
                        "  GIS_PRED_CODE integer,\n"
                        "  RUB_CODE integer not null,\n"
                        "  RUB_POS integer)");
    s << QStringLiteral("create index IDX_PRED_RUBS_GIS_PRED_CODE on PRED_RUBS (GIS_PRED_CODE)");
    s << QStringLiteral("create index IDX_PRED_RUBS_RUB_CODE on PRED_RUBS (RUB_CODE)");

    s << QStringLiteral("create table PRED_INFO (\n"
                        "  GIS_PRED_CODE integer not null,\n"
                        "  IN_START_LIST smallint,\n"
                        "  MARK_IN_LIST smallint,\n"
                        "  COMMENT_IN_LIST varchar(250),\n"
                        "  HURRING_LINE varchar(250),\n"
                        "  TOP_BANNER blob sub_type 0,\n"
                        "  BANNER_IN_LIST blob sub_type 0,\n"
                        "  LOGO_ON_MAP blob sub_type 0,\n"
                        "  INFO blob sub_type 0,\n"
                        "  FOTO blob sub_type 0,\n"
                        "  constraint PK_PRED_INFO primary key (GIS_PRED_CODE))");
    s << QStringLiteral("create index IDX_PRED_INFO_IN_START_LIST on PRED_INFO (IN_START_LIST)");

    s << QStringLiteral("create table PRODUCT_SPR (\n"
                        "  PRO_CODE integer not null,\n"
                        "  PRO_NAME varchar(255),\n"
                        "  constraint PK_PRODUCT_SPR primary key (PRO_CODE))");
    s << QStringLiteral("create table PRO_VARIANTS (\n"
                        "  PROV_CODE integer not null,\n"
                        "  PROV_NAME varchar(255),\n"
                        "  PROV_INFO blob sub_type 1,\n"
                        "  PRO_CODE integer,\n"
                        "  constraint PK_PRO_VARIANTS primary key (PROV_CODE))");

    // Numbered binary records: 1 the logo table, 2 the contacts table.
    s << QStringLiteral("create table DATA (\n"
                        "  DA_CODE integer not null,\n"
                        "  DA_VALUE blob sub_type 0,\n"
                        "  constraint PK_DATA primary key (DA_CODE))");

    // --- Procedures and functions -----------------------------------------------------------------

    // The base rectangle of the map: the bounding box of every object's OBJ_MIN_* rectangle (top =
    // largest vertical, bottom = smallest, left = smallest horizontal, right = largest); the main
    // record does not count. Zeros when the map has no objects.
    s << QStringLiteral("create procedure ALL_OBJ_MIN_RECT_GEO\n"
                        "returns (M_TOP integer, M_LEFT integer, M_RIGHT integer, M_BOTTOM integer)\n"
                        "as\n"
                        "begin\n"
                        "  select coalesce(max(o.OBJ_MIN_TOP), 0), coalesce(min(o.OBJ_MIN_LEFT), 0),\n"
                        "         coalesce(max(o.OBJ_MIN_RIGHT), 0), coalesce(min(o.OBJ_MIN_BOTTOM), 0)\n"
                        "  from OBJECTS o\n"
                        "  where o.LA_CODE is not null\n"
                        "  into :M_TOP, :M_LEFT, :M_RIGHT, :M_BOTTOM;\n"
                        "  suspend;\n"
                        "end");

    // One tag of one object: no row when the object lacks the tag (then EXECUTE PROCEDURE gives
    // nulls). Both outputs carry the tag's own value: the language lies in the tag code (15
    // Ukrainian name, 21 Russian name), not in the column.
    s << QStringLiteral("create procedure TAG_GET (FOR_OBJ_CODE integer, TA_CODE integer)\n"
                        "returns (OBJ_CODE integer, TA_VALUE varchar(255), TA_VALUE_RU varchar(255))\n"
                        "as\n"
                        "begin\n"
                        "  for select first 1 t.OBJ_CODE, t.TA_VALUE\n"
                        "      from OBJ_TAGS t\n"
                        "      where t.OBJ_CODE = :FOR_OBJ_CODE and t.TA_CODE = :TA_CODE\n"
                        "      into :OBJ_CODE, :TA_VALUE\n"
                        "  do begin\n"
                        "    TA_VALUE_RU = TA_VALUE;\n"
                        "    suspend;\n"
                        "  end\n"
                        "end");

    // The full name of a street: the short form of its kind, a blank and the name, in Ukrainian
    // (NAME, "вул. Шевченка") and Russian (NAME_RU, "ул. Шевченко"). A language without a street
    // name gives an empty text; no row for an unknown street.
    s << QStringLiteral("create procedure UL_FULL_NAME (FOR_UL_CODE integer)\n"
                        "returns (UL_CODE integer, NAME varchar(255), NAME_RU varchar(255))\n"
                        "as\n"
                        "declare variable name_ukr varchar(80);\n"
                        "declare variable name_rus varchar(80);\n"
                        "declare variable short_ukr varchar(10);\n"
                        "declare variable short_rus varchar(10);\n"
                        "begin\n"
                        "  for select u.UL_CODE, trim(u.UL_NAME_UKR), trim(u.UL_NAME),\n"
                        "             trim(k.ULT_SHORT_UKR), trim(k.ULT_SHORT)\n"
                        "      from UL_SPR u left join ULT_SPR k on k.ULT_CODE = u.ULT_CODE\n"
                        "      where u.UL_CODE = :FOR_UL_CODE\n"
                        "      into :UL_CODE, :name_ukr, :name_rus, :short_ukr, :short_rus\n"
                        "  do begin\n"
                        "    NAME = '';\n"
                        "    if (coalesce(name_ukr, '') <> '') then\n"
                        "      NAME = trim(coalesce(short_ukr, '') || ' ' || name_ukr);\n"
                        "    NAME_RU = '';\n"
                        "    if (coalesce(name_rus, '') <> '') then\n"
                        "      NAME_RU = trim(coalesce(short_rus, '') || ' ' || name_rus);\n"
                        "    suspend;\n"
                        "  end\n"
                        "end");

    // A house number as it is compared: blanks dropped, upper case, a leading "№" dropped.
    s << QStringLiteral("create function HOUSE_KEY (HOUSE varchar(255))\n"
                        "returns varchar(255)\n"
                        "as\n"
                        "declare variable k varchar(255);\n"
                        "begin\n"
                        "  k = upper(replace(replace(coalesce(HOUSE, ''), ' ', ''), ascii_char(9), ''));\n"
                        "  if (k starting with '№') then\n"
                        "    k = substring(k from 2);\n"
                        "  return k;\n"
                        "end");

    // Sort order of house numbers: the leading number numerically, then the rest (2, 12, 12/2, 12А).
    s << QStringLiteral("create function HOUSE_SORT_KEY (HOUSE varchar(255))\n"
                        "returns varchar(300)\n"
                        "as\n"
                        "declare variable k varchar(255);\n"
                        "declare variable i integer = 1;\n"
                        "begin\n"
                        "  k = HOUSE_KEY(HOUSE);\n"
                        "  while (i <= char_length(k) and substring(k from i for 1) between '0' and '9') do\n"
                        "    i = i + 1;\n"
                        "  return lpad(substring(k from 1 for i - 1), 20, '0') || substring(k from i);\n"
                        "end");

    // Houses (building objects of layers 30-33 with a house number in tag 12 and an OBJ_ADRS row) of
    // one street, given by code or by a text that its full name contains in either language. The
    // house text matches as HOUSE_KEY: equal, or the number starts with it and does not go on with a
    // digit right after a digit ("12" finds 12, 12А, 12/2, not 120; "12/" finds 12/2 and 12/20); an
    // empty text finds every house.
    // FULL_ADRESS: the Russian full street name (Ukrainian when there is none), ", ", the number.
    s << QStringLiteral(
        "create procedure SEARCH_DOM (FOR_UL_CODE integer, USRCHSTR varchar(255), DSRCHSTR varchar(255))\n"
        "returns (UL_CODE integer, OBJ_CODE integer, FULL_ADRESS varchar(255))\n"
        "as\n"
        "declare variable wanted varchar(255);\n"
        "declare variable street_text varchar(255);\n"
        "declare variable street_name varchar(255);\n"
        "declare variable name_ukr varchar(255);\n"
        "declare variable name_rus varchar(255);\n"
        "declare variable house varchar(255);\n"
        "declare variable house_key varchar(255);\n"
        "declare variable address varchar(600);\n"
        "begin\n"
        "  wanted = HOUSE_KEY(DSRCHSTR);\n"
        "  street_text = coalesce(USRCHSTR, '');\n"
        "  for select u.UL_CODE, coalesce(f.NAME, ''), coalesce(f.NAME_RU, '')\n"
        "      from UL_SPR u left join UL_FULL_NAME(u.UL_CODE) f on f.UL_CODE = u.UL_CODE\n"
        "      where (:FOR_UL_CODE is not null and u.UL_CODE = :FOR_UL_CODE)\n"
        "         or (:FOR_UL_CODE is null and (f.NAME containing :street_text\n"
        "                                       or f.NAME_RU containing :street_text))\n"
        "      order by 3, 2, 1\n"
        "      into :UL_CODE, :name_ukr, :name_rus\n"
        "  do begin\n"
        "    street_name = name_rus;\n"
        "    if (street_name = '') then\n"
        "      street_name = name_ukr;\n"
        "    for select o.OBJ_CODE, trim(t.TA_VALUE)\n"
        "        from OBJ_ADRS a\n"
        "        join OBJECTS o on o.OBJ_CODE = a.OBJ_CODE\n"
        "        join OBJ_TAGS t on t.OBJ_CODE = o.OBJ_CODE and t.TA_CODE = 12\n"
        "        where a.UL_CODE = :UL_CODE and o.LA_CODE between 30 and 33\n"
        "        order by HOUSE_SORT_KEY(t.TA_VALUE), o.OBJ_CODE\n"
        "        into :OBJ_CODE, :house\n"
        "    do begin\n"
        "      house_key = HOUSE_KEY(house);\n"
        "      if (wanted = '' or house_key = wanted or\n"
        "          (house_key starting with wanted and\n"
        "           (right(wanted, 1) not between '0' and '9' or\n"
        "            substring(house_key from char_length(wanted) + 1 for 1) not between '0' and '9'))) "
        "then\n"
        "      begin\n"
        "        address = street_name;\n"
        "        if (address <> '' and house <> '') then\n"
        "          address = address || ', ';\n"
        "        address = address || coalesce(house, '');\n"
        "        FULL_ADRESS = substring(address from 1 for 255);\n"
        "        suspend;\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "end");

    // Enterprises in one building, by name.
    s << QStringLiteral("create procedure SEARCH_PREDS_BY_DOM (FOR_DOM_CODE integer)\n"
                        "returns (GIS_PRED_CODE integer)\n"
                        "as\n"
                        "begin\n"
                        "  for select p.GIS_PRED_CODE from PRED_SPR p\n"
                        "      where p.DOM_CODE = :FOR_DOM_CODE\n"
                        "      order by p.PRED_NAME, p.GIS_PRED_CODE\n"
                        "      into :GIS_PRED_CODE\n"
                        "  do suspend;\n"
                        "end");

    // The printable address of an enterprise, in Russian: full street name, house, block ("корп.")
    // and office ("оф."), parts separated by ", " and left out when empty, e.g. "ул. Шевченко, 12,
    // корп. 2, оф. 5". The Ukrainian street name stands in when the Russian one is missing; without a
    // known street the free address text (ADRESS, else ADRESS_UKR) is used. The second argument is
    // accepted and ignored.
    s << QStringLiteral("create procedure PRED_ADDRESS (FOR_PRED_CODE integer, LANG integer)\n"
                        "returns (GIS_PRED_CODE integer, ADDRESS varchar(255))\n"
                        "as\n"
                        "declare variable street_code integer;\n"
                        "declare variable dom varchar(10);\n"
                        "declare variable korp varchar(10);\n"
                        "declare variable kv varchar(10);\n"
                        "declare variable free_rus varchar(255);\n"
                        "declare variable free_ukr varchar(255);\n"
                        "declare variable street varchar(255);\n"
                        "declare variable street_ukr varchar(255);\n"
                        "declare variable printable varchar(600);\n"
                        "begin\n"
                        "  for select p.GIS_PRED_CODE, p.UL_CODE, trim(p.DOM), trim(p.KORP), trim(p.KV),\n"
                        "             trim(p.ADRESS), trim(p.ADRESS_UKR)\n"
                        "      from PRED_SPR p\n"
                        "      where p.GIS_PRED_CODE = :FOR_PRED_CODE\n"
                        "      into :GIS_PRED_CODE, :street_code, :dom, :korp, :kv, :free_rus, :free_ukr\n"
                        "  do begin\n"
                        "    street = null;\n"
                        "    street_ukr = null;\n"
                        "    if (street_code is not null) then\n"
                        "      select first 1 f.NAME_RU, f.NAME from UL_FULL_NAME(:street_code) f\n"
                        "      into :street, :street_ukr;\n"
                        "    if (coalesce(street, '') = '') then\n"
                        "      street = street_ukr;\n"
                        "    if (coalesce(street, '') = '') then\n"
                        "      printable = coalesce(nullif(free_rus, ''), free_ukr, '');\n"
                        "    else begin\n"
                        "      printable = street;\n"
                        "      if (coalesce(dom, '') <> '') then\n"
                        "        printable = printable || ', ' || dom;\n"
                        "      if (coalesce(korp, '') <> '') then\n"
                        "        printable = printable || ', корп. ' || korp;\n"
                        "      if (coalesce(kv, '') <> '') then\n"
                        "        printable = printable || ', оф. ' || kv;\n"
                        "    end\n"
                        "    ADDRESS = substring(printable from 1 for 255);\n"
                        "    suspend;\n"
                        "  end\n"
                        "end");

    return s;
}

} // namespace

const QStringList &SchemaStatements()
{
    static const QStringList statements = buildSchema();
    return statements;
}

void CreateSchema(Connection &connection)
{
    for (const QString &statement : SchemaStatements())
        connection.executeImmediate(statement);
}

void CreateDatabaseWithSchema(const QString &fileName)
{
    Connection::createDatabase(fileName);
    Connection connection;
    connection.setDatabaseName(fileName);
    connection.setParam(QStringLiteral("user_name"), QStringLiteral("SYSDBA"));
    // Without a disk flush per statement while the schema is built; a file cut short by a crash at
    // this point is useless anyway. Forced writes are switched back on at the end.
    connection.setParam(QStringLiteral("force_write"), QStringLiteral("0"));
    connection.open();
    CreateSchema(connection);
    connection.close();
    connection.setParam(QStringLiteral("force_write"), QStringLiteral("1"));
    connection.open();
    connection.close();
}

} // namespace db

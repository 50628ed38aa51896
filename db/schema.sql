-- The schema of the city database: map and directory tables, generators, triggers, procedures and
-- functions, in the order they are created. The file is built into the program and run statement by
-- statement on a new, empty database.
--
-- Statements end with the terminator, ";" at first. A statement with a PSQL body (trigger,
-- procedure, function) holds ";" itself, so it stands between "SET TERM ^ ;" and "SET TERM ; ^",
-- which switch the terminator to "^" and back, as isql does. Comments and blank lines between
-- statements are not part of them; a terminator inside a string literal, a quoted name or a comment
-- does not count.
--
-- Every table with a generator GEN_<table>_ID has a trigger <table>_BI that fills the integer key
-- from the generator when an insert leaves it null.

-- Map tables ---------------------------------------------------------------------------------

-- OBJECTS: one row per map object; the main record (LA_CODE null) holds every object's points in
-- OBJ_POINTS, and OBJ_MAX_TOP / OBJ_MAX_BOTTOM of an object are offset and length of its slice.
create table OBJECTS (
  OBJ_CODE integer not null,
  OBJ_ID integer,
  OBJ_POINTS blob sub_type 0,
  LA_CODE integer,
  OBJ_MIN_TOP integer,
  OBJ_MIN_LEFT integer,
  OBJ_MIN_BOTTOM integer,
  OBJ_MIN_RIGHT integer,
  OBJ_MAX_TOP integer,
  OBJ_MAX_BOTTOM integer,
  constraint PK_OBJECTS primary key (OBJ_CODE));
create index IDX_OBJECTS_LA_CODE on OBJECTS (LA_CODE);
create generator GEN_OBJECTS_ID;
SET TERM ^ ;
create trigger OBJECTS_BI for OBJECTS active before insert position 0 as
begin
  if (new.OBJ_CODE is null) then new.OBJ_CODE = gen_id(GEN_OBJECTS_ID, 1);
end^
SET TERM ; ^

create table LAYERS (
  LA_CODE integer not null,
  LA_ID integer,
  LA_NAME varchar(255),
  POS smallint,
  GPT smallint,
  constraint PK_LAYERS primary key (LA_CODE));
create generator GEN_LAYERS_ID;
SET TERM ^ ;
create trigger LAYERS_BI for LAYERS active before insert position 0 as
begin
  if (new.LA_CODE is null) then new.LA_CODE = gen_id(GEN_LAYERS_ID, 1);
end^
SET TERM ; ^

create table TAGS (
  TA_CODE integer not null,
  TA_ID integer,
  TA_NAME varchar(255),
  constraint PK_TAGS primary key (TA_CODE));
create generator GEN_TAGS_ID;
SET TERM ^ ;
create trigger TAGS_BI for TAGS active before insert position 0 as
begin
  if (new.TA_CODE is null) then new.TA_CODE = gen_id(GEN_TAGS_ID, 1);
end^
SET TERM ; ^

create table OBJ_TAGS (
  OBJ_CODE integer not null,
  TA_CODE integer not null,
  TA_VALUE varchar(255),
  TA_SHORT varchar(255));
create index IDX_OBJ_TAGS_OBJ_TA on OBJ_TAGS (OBJ_CODE, TA_CODE);
create index IDX_OBJ_TAGS_TA_CODE on OBJ_TAGS (TA_CODE);

create table OBJ_LINKS (
  OBL_CODE integer not null,
  OBL_TYPE integer,
  OBJ_CODE_1 integer,
  OBJ_CODE_2 integer,
  OBJ_CODE_3 integer,
  OBL_POS integer,
  constraint PK_OBJ_LINKS primary key (OBL_CODE));
create index IDX_OBJ_LINKS_TYPE_OBJ1 on OBJ_LINKS (OBL_TYPE, OBJ_CODE_1);
create generator GEN_OBJ_LINKS_ID;
SET TERM ^ ;
create trigger OBJ_LINKS_BI for OBJ_LINKS active before insert position 0 as
begin
  if (new.OBL_CODE is null) then new.OBL_CODE = gen_id(GEN_OBJ_LINKS_ID, 1);
end^
SET TERM ; ^

-- The street an object belongs to (several rows for a corner house).
create table OBJ_ADRS (
  OBJ_CODE integer not null,
  UL_CODE integer);
create index IDX_OBJ_ADRS_OBJ_CODE on OBJ_ADRS (OBJ_CODE);
create index IDX_OBJ_ADRS_UL_CODE on OBJ_ADRS (UL_CODE);

-- Directory tables ---------------------------------------------------------------------------
create table ULT_SPR (
  ULT_CODE integer not null,
  ULT_NAME varchar(80),
  ULT_NAME_UKR varchar(80),
  ULT_SHORT varchar(10),
  ULT_SHORT_UKR varchar(10),
  constraint PK_ULT_SPR primary key (ULT_CODE));
create generator GEN_ULT_SPR_ID;
SET TERM ^ ;
create trigger ULT_SPR_BI for ULT_SPR active before insert position 0 as
begin
  if (new.ULT_CODE is null) then new.ULT_CODE = gen_id(GEN_ULT_SPR_ID, 1);
end^
SET TERM ; ^

create table UL_SPR (
  UL_CODE integer not null,
  UL_NAME varchar(80),
  UL_NAME_UKR varchar(80),
  ULT_CODE integer,
  constraint PK_UL_SPR primary key (UL_CODE));
create generator GEN_UL_SPR_ID;
SET TERM ^ ;
create trigger UL_SPR_BI for UL_SPR active before insert position 0 as
begin
  if (new.UL_CODE is null) then new.UL_CODE = gen_id(GEN_UL_SPR_ID, 1);
end^
SET TERM ; ^

create table AGENT_SPR (
  AG_CODE integer not null,
  AG_FIO varchar(80),
  constraint PK_AGENT_SPR primary key (AG_CODE));

create table SOURCE_SPR (
  SOU_CODE integer not null,
  SOU_NAME varchar(80),
  constraint PK_SOURCE_SPR primary key (SOU_CODE));

create table PRED_SPR (
  GIS_PRED_CODE integer not null,
  PRED_NAME varchar(255),
  PRED_NAME_UKR varchar(255),
  UL_CODE integer,
  DOM varchar(10),
  KORP varchar(10),
  KV varchar(10),
  POST_INDEX integer,
  ADRESS varchar(255),
  ADRESS_UKR varchar(255),
  PHONE varchar(80),
  FAX varchar(80),
  PHONE_FAX varchar(80),
  WEB_SITE varchar(80),
  E_MAIL varchar(80),
  RUK_FIO varchar(80),
  RUK_FIO_UKR varchar(80),
  KONT_FIO varchar(80),
  AG_CODE integer,
  SOU_CODE integer,
  PRED_OWNER integer,
  PRED_INFO blob sub_type 1,
  LOCK_TIME timestamp,
  ANKETA_NUM varchar(20),
  DOM_CODE integer,
  constraint PK_PRED_SPR primary key (GIS_PRED_CODE));
-- Descending on purpose: the enterprise lists sort by name ascending, and an ascending index would
-- let the engine walk the whole table in name order (a page read per row) before the name or
-- address condition has thrown most rows away; with this one it scans, filters, then sorts.
create descending index IDX_PRED_SPR_PRED_NAME on PRED_SPR (PRED_NAME);
create index IDX_PRED_SPR_DOM_CODE on PRED_SPR (DOM_CODE);
create index IDX_PRED_SPR_UL_CODE on PRED_SPR (UL_CODE);
create generator GEN_PRED_SPR_ID;
SET TERM ^ ;
create trigger PRED_SPR_BI for PRED_SPR active before insert position 0 as
begin
  if (new.GIS_PRED_CODE is null) then new.GIS_PRED_CODE = gen_id(GEN_PRED_SPR_ID, 1);
end^
SET TERM ; ^

create table RUB_SPR (
  RUB_CODE integer not null,
  RUB_NAME varchar(255),
  RUB_OWNER integer,
  constraint PK_RUB_SPR primary key (RUB_CODE));
create index IDX_RUB_SPR_RUB_OWNER on RUB_SPR (RUB_OWNER);
create generator GEN_RUB_SPR_ID;
SET TERM ^ ;
create trigger RUB_SPR_BI for RUB_SPR active before insert position 0 as
begin
  if (new.RUB_CODE is null) then new.RUB_CODE = gen_id(GEN_RUB_SPR_ID, 1);
end^
SET TERM ; ^

create table PRED_RUBS (
  GIS_PRED_CODE integer,
  RUB_CODE integer not null,
  RUB_POS integer);
create index IDX_PRED_RUBS_GIS_PRED_CODE on PRED_RUBS (GIS_PRED_CODE);
create index IDX_PRED_RUBS_RUB_CODE on PRED_RUBS (RUB_CODE);

create table PRED_INFO (
  GIS_PRED_CODE integer not null,
  IN_START_LIST smallint,
  MARK_IN_LIST smallint,
  COMMENT_IN_LIST varchar(250),
  HURRING_LINE varchar(250),
  TOP_BANNER blob sub_type 0,
  BANNER_IN_LIST blob sub_type 0,
  LOGO_ON_MAP blob sub_type 0,
  INFO blob sub_type 0,
  FOTO blob sub_type 0,
  constraint PK_PRED_INFO primary key (GIS_PRED_CODE));
create index IDX_PRED_INFO_IN_START_LIST on PRED_INFO (IN_START_LIST);

create table PRODUCT_SPR (
  PRO_CODE integer not null,
  PRO_NAME varchar(255),
  constraint PK_PRODUCT_SPR primary key (PRO_CODE));

create table PRO_VARIANTS (
  PROV_CODE integer not null,
  PROV_NAME varchar(255),
  PROV_INFO blob sub_type 1,
  PRO_CODE integer,
  constraint PK_PRO_VARIANTS primary key (PROV_CODE));

-- Numbered binary records: 1 the logo table, 2 the contacts table.
create table DATA (
  DA_CODE integer not null,
  DA_VALUE blob sub_type 0,
  constraint PK_DATA primary key (DA_CODE));

-- Procedures and functions -------------------------------------------------------------------

-- The base rectangle of the map: the bounding box of every object's OBJ_MIN_* rectangle (top =
-- largest vertical, bottom = smallest, left = smallest horizontal, right = largest); the main
-- record does not count. Zeros when the map has no objects.
SET TERM ^ ;
create procedure ALL_OBJ_MIN_RECT_GEO
returns (M_TOP integer, M_LEFT integer, M_RIGHT integer, M_BOTTOM integer)
as
begin
  select coalesce(max(o.OBJ_MIN_TOP), 0), coalesce(min(o.OBJ_MIN_LEFT), 0),
         coalesce(max(o.OBJ_MIN_RIGHT), 0), coalesce(min(o.OBJ_MIN_BOTTOM), 0)
  from OBJECTS o
  where o.LA_CODE is not null
  into :M_TOP, :M_LEFT, :M_RIGHT, :M_BOTTOM;
  suspend;
end^

-- One tag of one object: no row when the object lacks the tag (then EXECUTE PROCEDURE gives
-- nulls). Both outputs carry the tag's own value: the language lies in the tag code (15
-- Ukrainian name, 21 Russian name), not in the column.
create procedure TAG_GET (FOR_OBJ_CODE integer, TA_CODE integer)
returns (OBJ_CODE integer, TA_VALUE varchar(255), TA_VALUE_RU varchar(255))
as
begin
  for select first 1 t.OBJ_CODE, t.TA_VALUE
      from OBJ_TAGS t
      where t.OBJ_CODE = :FOR_OBJ_CODE and t.TA_CODE = :TA_CODE
      into :OBJ_CODE, :TA_VALUE
  do begin
    TA_VALUE_RU = TA_VALUE;
    suspend;
  end
end^

-- The full name of a street: the short form of its kind, a blank and the name, in Ukrainian
-- (NAME, "вул. Шевченка") and Russian (NAME_RU, "ул. Шевченко"). A language without a street
-- name gives an empty text; no row for an unknown street.
create procedure UL_FULL_NAME (FOR_UL_CODE integer)
returns (UL_CODE integer, NAME varchar(255), NAME_RU varchar(255))
as
declare variable name_ukr varchar(80);
declare variable name_rus varchar(80);
declare variable short_ukr varchar(10);
declare variable short_rus varchar(10);
begin
  for select u.UL_CODE, trim(u.UL_NAME_UKR), trim(u.UL_NAME),
             trim(k.ULT_SHORT_UKR), trim(k.ULT_SHORT)
      from UL_SPR u left join ULT_SPR k on k.ULT_CODE = u.ULT_CODE
      where u.UL_CODE = :FOR_UL_CODE
      into :UL_CODE, :name_ukr, :name_rus, :short_ukr, :short_rus
  do begin
    NAME = '';
    if (coalesce(name_ukr, '') <> '') then
      NAME = trim(coalesce(short_ukr, '') || ' ' || name_ukr);
    NAME_RU = '';
    if (coalesce(name_rus, '') <> '') then
      NAME_RU = trim(coalesce(short_rus, '') || ' ' || name_rus);
    suspend;
  end
end^

-- A house number as it is compared: blanks dropped, upper case, a leading "№" dropped.
create function HOUSE_KEY (HOUSE varchar(255))
returns varchar(255)
as
declare variable k varchar(255);
begin
  k = upper(replace(replace(coalesce(HOUSE, ''), ' ', ''), ascii_char(9), ''));
  if (k starting with '№') then
    k = substring(k from 2);
  return k;
end^

-- Sort order of house numbers: the leading number numerically, then the rest (2, 12, 12/2, 12А).
create function HOUSE_SORT_KEY (HOUSE varchar(255))
returns varchar(300)
as
declare variable k varchar(255);
declare variable i integer = 1;
begin
  -- HOUSE_KEY written out: the house search sorts by this key, and a nested call per house is
  -- a good part of its time.
  k = upper(replace(replace(coalesce(HOUSE, ''), ' ', ''), ascii_char(9), ''));
  if (k starting with '№') then
    k = substring(k from 2);
  while (i <= char_length(k) and substring(k from i for 1) between '0' and '9') do
    i = i + 1;
  return lpad(substring(k from 1 for i - 1), 20, '0') || substring(k from i);
end^

-- Houses (building objects of layers 30-33 with a house number in tag 12 and an OBJ_ADRS row) of
-- one street, given by code or by a text that its full name contains in either language. The
-- house text matches as HOUSE_KEY: equal, or the number starts with it and does not go on with a
-- digit right after a digit ("12" finds 12, 12А, 12/2, not 120; "12/" finds 12/2 and 12/20); an
-- empty text finds every house.
-- FULL_ADRESS: the Russian full street name (Ukrainian when there is none), ", ", the number.
create procedure SEARCH_DOM (FOR_UL_CODE integer, USRCHSTR varchar(255), DSRCHSTR varchar(255))
returns (UL_CODE integer, OBJ_CODE integer, FULL_ADRESS varchar(255))
as
declare variable wanted varchar(255);
declare variable street_text varchar(255);
declare variable street_name varchar(255);
declare variable name_ukr varchar(255);
declare variable name_rus varchar(255);
declare variable house varchar(255);
declare variable address varchar(600);
begin
  wanted = HOUSE_KEY(DSRCHSTR);
  street_text = coalesce(USRCHSTR, '');
  -- The full names are built here as UL_FULL_NAME builds them: a procedure call per street of the
  -- city made a third of a house search.
  for select f.UL_CODE, f.NAME, f.NAME_RU
      from (select u.UL_CODE,
                   case when coalesce(trim(u.UL_NAME_UKR), '') <> ''
                        then trim(coalesce(trim(k.ULT_SHORT_UKR), '') || ' ' || trim(u.UL_NAME_UKR))
                        else '' end NAME,
                   case when coalesce(trim(u.UL_NAME), '') <> ''
                        then trim(coalesce(trim(k.ULT_SHORT), '') || ' ' || trim(u.UL_NAME))
                        else '' end NAME_RU
            from UL_SPR u left join ULT_SPR k on k.ULT_CODE = u.ULT_CODE) f
      where (:FOR_UL_CODE is not null and f.UL_CODE = :FOR_UL_CODE)
         or (:FOR_UL_CODE is null and (f.NAME containing :street_text
                                       or f.NAME_RU containing :street_text))
      order by 3, 2, 1
      into :UL_CODE, :name_ukr, :name_rus
  do begin
    street_name = name_rus;
    if (street_name = '') then
      street_name = name_ukr;
    -- The house key is HOUSE_KEY written out, and the houses are matched before they are sorted, so
    -- that no function runs for a house that is not wanted.
    for select h.OBJ_CODE, h.HOUSE
        from (select k.OBJ_CODE, k.HOUSE, k.RAW_HOUSE,
                     case when k.KEY0 starting with '№' then substring(k.KEY0 from 2) else k.KEY0 end KEY1
              from (select o.OBJ_CODE, trim(t.TA_VALUE) HOUSE, t.TA_VALUE RAW_HOUSE,
                           upper(replace(replace(coalesce(t.TA_VALUE, ''), ' ', ''), ascii_char(9), '')) KEY0
                    from OBJ_ADRS a
                    join OBJECTS o on o.OBJ_CODE = a.OBJ_CODE
                    join OBJ_TAGS t on t.OBJ_CODE = o.OBJ_CODE and t.TA_CODE = 12
                    where a.UL_CODE = :UL_CODE and o.LA_CODE between 30 and 33) k) h
        where :wanted = '' or h.KEY1 = :wanted or
              (h.KEY1 starting with :wanted and
               (right(:wanted, 1) not between '0' and '9' or
                substring(h.KEY1 from char_length(:wanted) + 1 for 1) not between '0' and '9'))
        order by HOUSE_SORT_KEY(h.RAW_HOUSE), h.OBJ_CODE
        into :OBJ_CODE, :house
    do begin
      address = street_name;
      if (address <> '' and house <> '') then
        address = address || ', ';
      address = address || coalesce(house, '');
      FULL_ADRESS = substring(address from 1 for 255);
      suspend;
    end
  end
end^

-- Enterprises in one building, by name.
create procedure SEARCH_PREDS_BY_DOM (FOR_DOM_CODE integer)
returns (GIS_PRED_CODE integer)
as
begin
  for select p.GIS_PRED_CODE from PRED_SPR p
      where p.DOM_CODE = :FOR_DOM_CODE
      order by p.PRED_NAME, p.GIS_PRED_CODE
      into :GIS_PRED_CODE
  do suspend;
end^

-- The printable address of an enterprise, in Russian: full street name, house, block ("корп.")
-- and office ("оф."), parts separated by ", " and left out when empty, e.g. "ул. Шевченко, 12,
-- корп. 2, оф. 5". The Ukrainian street name stands in when the Russian one is missing; without a
-- known street the free address text (ADRESS, else ADRESS_UKR) is used. The second argument is
-- accepted and ignored.
create procedure PRED_ADDRESS (FOR_PRED_CODE integer, LANG integer)
returns (GIS_PRED_CODE integer, ADDRESS varchar(255))
as
declare variable dom varchar(10);
declare variable korp varchar(10);
declare variable kv varchar(10);
declare variable free_rus varchar(255);
declare variable free_ukr varchar(255);
declare variable name_rus varchar(80);
declare variable name_ukr varchar(80);
declare variable short_rus varchar(10);
declare variable short_ukr varchar(10);
declare variable street varchar(255);
declare variable printable varchar(600);
begin
  -- The street's names are joined here rather than asked of UL_FULL_NAME: the address search calls
  -- this procedure once per enterprise, and a nested procedure call per row cost a third of it.
  -- The names are built as UL_FULL_NAME builds them.
  for select p.GIS_PRED_CODE, trim(p.DOM), trim(p.KORP), trim(p.KV),
             trim(p.ADRESS), trim(p.ADRESS_UKR),
             trim(u.UL_NAME), trim(u.UL_NAME_UKR), trim(k.ULT_SHORT), trim(k.ULT_SHORT_UKR)
      from PRED_SPR p
      left join UL_SPR u on u.UL_CODE = p.UL_CODE
      left join ULT_SPR k on k.ULT_CODE = u.ULT_CODE
      where p.GIS_PRED_CODE = :FOR_PRED_CODE
      into :GIS_PRED_CODE, :dom, :korp, :kv, :free_rus, :free_ukr,
           :name_rus, :name_ukr, :short_rus, :short_ukr
  do begin
    if (coalesce(name_rus, '') <> '') then
      street = trim(coalesce(short_rus, '') || ' ' || name_rus);
    else if (coalesce(name_ukr, '') <> '') then
      street = trim(coalesce(short_ukr, '') || ' ' || name_ukr);
    else
      street = '';
    if (street = '') then
      printable = coalesce(nullif(free_rus, ''), free_ukr, '');
    else begin
      printable = street;
      if (coalesce(dom, '') <> '') then
        printable = printable || ', ' || dom;
      if (coalesce(korp, '') <> '') then
        printable = printable || ', корп. ' || korp;
      if (coalesce(kv, '') <> '') then
        printable = printable || ', оф. ' || kv;
    end
    ADDRESS = substring(printable from 1 for 255);
    suspend;
  end
end^
SET TERM ; ^

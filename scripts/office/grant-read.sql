-- Read rights on a city database for the workstations' user ORIENTIR (replace the name in the two
-- statements below with yours). Run it once on the server as the database owner or SYSDBA:
--   isql-fb -user SYSDBA -password ... localhost:/srv/orientir/vgrad_gis.fdb -i grant-read.sql
-- The program reads tables and runs the directory's procedures; it writes nothing in normal use.
set term ^;
execute block as
  declare object_name varchar(63);
begin
  for select trim(rdb$relation_name) from rdb$relations
      where coalesce(rdb$system_flag, 0) = 0 into :object_name do
    execute statement 'grant select on "' || replace(object_name, '"', '""') || '" to ORIENTIR';
  for select trim(rdb$procedure_name) from rdb$procedures
      where coalesce(rdb$system_flag, 0) = 0 into :object_name do
    execute statement 'grant execute on procedure "' || replace(object_name, '"', '""') || '" to ORIENTIR';
end^
set term ;^
commit;

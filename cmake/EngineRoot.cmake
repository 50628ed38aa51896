# Script mode: cmake -DDIR=<folder> -DENGINE=<system engine folder> -P EngineRoot.cmake
# Writes an engine root for the embedded server into DIR: its own firebird.conf (SuperClassic, so
# several processes may open one database file at once) and links to the system engine's plugins,
# character sets and message file.
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/firebird.conf"
  "# Embedded engine settings of this program folder\nServerMode = SuperClassic\n")
foreach(item plugins intl firebird.msg plugins.conf)
  if(EXISTS "${ENGINE}/${item}" AND NOT EXISTS "${DIR}/${item}")
    file(CREATE_LINK "${ENGINE}/${item}" "${DIR}/${item}" SYMBOLIC)
  endif()
endforeach()

# Script mode: cmake -DDIR=<folder> -DENGINE=<system engine folder> -P EngineRoot.cmake
# Writes an engine root for the embedded server into DIR: its own firebird.conf (SuperClassic, so
# several processes may open one database file at once), links to the system engine's plugins and
# message file, and a copy of its character sets module.
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/firebird.conf"
  "# Embedded engine settings of this program folder\nServerMode = SuperClassic\n")
foreach(item plugins firebird.msg plugins.conf)
  if(EXISTS "${ENGINE}/${item}" AND NOT EXISTS "${DIR}/${item}")
    file(CREATE_LINK "${ENGINE}/${item}" "${DIR}/${item}" SYMBOLIC)
  endif()
endforeach()
# The character sets module must be a real file inside the root: through a link the engine loads
# it but then reports every character set of it (WIN1251 among them) as not defined.
if(IS_SYMLINK "${DIR}/intl")
  file(REMOVE "${DIR}/intl")
endif()
if(EXISTS "${ENGINE}/intl" AND NOT EXISTS "${DIR}/intl/libfbintl.so")
  file(COPY "${ENGINE}/intl" DESTINATION "${DIR}")
endif()

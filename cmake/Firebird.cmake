# Firebird 3 client library and the system engine whose plugins the embedded set-up links to.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY NAMES fbclient REQUIRED)
find_path(FIREBIRD_ENGINE_DIR firebird.msg
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird
  NO_DEFAULT_PATH REQUIRED)

add_library(Firebird::Client UNKNOWN IMPORTED)
set_target_properties(Firebird::Client PROPERTIES
  IMPORTED_LOCATION "${FIREBIRD_CLIENT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")
# The Firebird headers are not warning-clean; treat them as system headers.
set_property(TARGET Firebird::Client PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")

# The embedded engine root of a program folder (see EngineRoot.cmake), at configure time for the
# build tree and at install time for the program folder.
function(orientir_engine_root dir)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DDIR=${dir} -DENGINE=${FIREBIRD_ENGINE_DIR}
    -P "${CMAKE_SOURCE_DIR}/cmake/EngineRoot.cmake" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" -DDIR=\${CMAKE_INSTALL_PREFIX}/intl
  -DENGINE=${FIREBIRD_ENGINE_DIR} -P \"${CMAKE_SOURCE_DIR}/cmake/EngineRoot.cmake\")")

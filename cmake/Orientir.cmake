# Common settings of the project's own targets.
function(orientir_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS
    ORIENTIR_VERSION="${PROJECT_VERSION}")
endfunction()

# The include root of a layer folder: a folder in the build tree that holds only a link named after
# the layer, so that "layer/Header.h" is the one way in and no other layer's headers are reachable
# through it. A layer sees another layer's headers only by linking that layer.
function(orientir_layer_include_root out)
  get_filename_component(layer "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(root "${CMAKE_BINARY_DIR}/layer-include/${layer}")
  if(NOT EXISTS "${root}/${layer}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${layer}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# One static library per layer, made of the .cpp/.h files of its folder (not of subfolders).
# A layer that has no sources yet is an interface library, so that its users link it already.
function(orientir_layer target)
  cmake_parse_arguments(L "" "" "LINK;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(name IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    list(APPEND sources ${headers})
    add_library(${target} STATIC ${sources})
    orientir_layer_include_root(root)
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${L_LINK})
    orientir_target_settings(${target})
  else()
    add_library(${target} INTERFACE)
    orientir_layer_include_root(root)
    target_include_directories(${target} INTERFACE "${root}")
    target_link_libraries(${target} INTERFACE ${L_LINK})
  endif()
endfunction()

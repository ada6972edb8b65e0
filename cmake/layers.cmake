# quorvel_allow_includes(target folder/... [QT module...]): the target's files may include
# project headers, in quotes or in angle brackets, only from the folders given, and Qt
# headers by their module path (<QtGui/...>) only from the modules given (Core when none
# is named). Checked at every build, before the target compiles, so a reach up a layer or
# into another program fails the build. Each target's rule is kept in
# <build>/layers/<target>.cmake, which the check reads.
set(QUORVEL_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
set(QUORVEL_LAYER_DIR ${CMAKE_BINARY_DIR}/layers)

function(quorvel_allow_includes target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "QT")
  set(modules QtCore)
  foreach(module ${ARG_QT})
    list(APPEND modules Qt${module})
  endforeach()
  list(REMOVE_DUPLICATES modules)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${source})
  endforeach()
  set(layer_file ${QUORVEL_LAYER_DIR}/${target}.cmake)
  file(CONFIGURE OUTPUT ${layer_file} CONTENT
"set(ROOT \"${CMAKE_SOURCE_DIR}\")
set(ALLOWED \"${ARG_UNPARSED_ARGUMENTS}\")
set(QT_MODULES \"${modules}\")
set(FILES \"${files}\")
" @ONLY)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer_file} -DSTAMP=${stamp} -P ${QUORVEL_INCLUDE_CHECK}
    DEPENDS ${files} ${layer_file} ${QUORVEL_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LAYERED_TARGETS ${target})
endfunction()

# Every library and program built from the given folders must have its rule: a target
# left out would let its files include anything.
function(quorvel_require_layers)
  get_property(layered GLOBAL PROPERTY QUORVEL_LAYERED_TARGETS)
  set(missing "")
  foreach(folder ${ARGN})
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "LIBRARY$|EXECUTABLE" AND NOT target IN_LIST layered)
        list(APPEND missing ${target})
      endif()
    endforeach()
  endforeach()
  if(missing)
    message(FATAL_ERROR "No include rule (quorvel_allow_includes) for: ${missing}")
  endif()
endfunction()

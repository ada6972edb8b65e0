# quorvel_allow_includes(target folder/...): the target's files may include, in quotes, only
# headers of the folders given, and no header of a Qt module but Qt Core by its path
# (<QtGui/...>). Checked at every build, before the target compiles, so a reach up a
# layer fails the build.
set(QUORVEL_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

function(quorvel_allow_includes target)
  get_target_property(sources ${target} SOURCES)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  file(WRITE ${list_file} "${sources}")
  string(REPLACE ";" "|" allowed "${ARGN}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DALLOWED=${allowed} -DSTAMP=${stamp}
            -P ${QUORVEL_INCLUDE_CHECK}
    DEPENDS ${sources} ${list_file} ${QUORVEL_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

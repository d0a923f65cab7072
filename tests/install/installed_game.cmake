# An installed game plays from its installed assets, started from any working folder, by path or from PATH.
#
#   cmake -DBUILD=<build folder> -DSCRATCH=<scratch folder> -P installed_game.cmake
#
# Installs the build into SCRATCH/prefix, checks the installed files, plays a second from / (the program given by
# path, then found on PATH), then moves the tree and breaks its build list: the game must now fail on that file,
# which shows it read the installed assets and not the source tree it was built from.

foreach(variable BUILD SCRATCH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "installed_game.cmake: give -D${variable}=...")
  endif()
endforeach()

set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()

foreach(file bin/spook share/spook/build.json share/spook/levels/catalogue.json share/applications/spook.desktop
             share/icons/hicolor/scalable/apps/spook.svg)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

# Plays one second headless from /, with its preferences kept in the scratch folder; `expected` is the exit status.
function(play expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${SCRATCH}/home XDG_DATA_HOME=${SCRATCH}/data ${ARGN}
                          --headless --seconds 1
                  WORKING_DIRECTORY / RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "`${ARGN} --headless --seconds 1` from / exited ${status}, not ${expected}:\n${out}${err}")
  endif()
  set(played_error "${err}" PARENT_SCOPE)
endfunction()

play(0 ${prefix}/bin/spook)
play(0 PATH=${prefix}/bin:$ENV{PATH} spook)

set(moved ${SCRATCH}/moved)
file(RENAME ${prefix} ${moved})
file(WRITE ${moved}/share/spook/build.json "{ not json")
play(2 ${moved}/bin/spook)
if(NOT played_error MATCHES "build.json")
  message(FATAL_ERROR "a broken installed build list was not reported as such:\n${played_error}")
endif()

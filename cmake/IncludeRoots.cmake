# Narrow include directories that hold the layering: engine <- game <- app.
#
# A target's include directory is a folder of its own in the build tree, build/include/<target>/, holding symlinks
# to just its own sources (build/include/game/game -> <source>/game). Every `#include "engine/..."` stays as it is,
# yet a header of a layer a target does not link is on none of its include paths, so an include against the layering
# (engine/ including game/, or anything including engine/testing/ without linking engine_testing) fails to build.
#
#   spook_include_root(<target> ENTRIES <path>...)                 each path (relative to the source root) linked
#   spook_include_root(<target> ENTRIES_OF <folder> EXCEPT <path>...)   every entry of <folder> but the given ones
#
# The root is PUBLIC (INTERFACE for an interface library): what links the target sees the same folders.
function(spook_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRIES_OF" "ENTRIES;EXCEPT")
  set(entries ${arg_ENTRIES})
  if(arg_ENTRIES_OF)
    file(GLOB listed RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${arg_ENTRIES_OF}/*)
    list(REMOVE_ITEM listed ${arg_EXCEPT})
    list(APPEND entries ${listed})
  endif()

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(entry IN LISTS entries)
    set(link ${root}/${entry})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${entry} ${link} SYMBOLIC)
    endif()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
